#include "ifl/play_sequence.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace fw {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsAbsoluteName(std::string_view strName) {
    if (!strName.empty() && IsSeparator(strName[0])) return true;
    const bool bDriveLetter =
        strName.size() >= 2 && strName[1] == ':' &&
        ((strName[0] >= 'A' && strName[0] <= 'Z') || (strName[0] >= 'a' && strName[0] <= 'z'));
    return bDriveLetter;
}

// The name the file holds for a row: the title, and '.' Ext when there is one.
std::string NameOf(const Entry& entry) {
    const std::string& strTitle = entry.cells[COL_TITLE];
    const std::string& strExt = entry.cells[COL_EXT];
    std::string strName;
    strName.reserve(strTitle.size() + 1 + strExt.size());
    strName += strTitle;
    if (!strExt.empty()) strName.append(1, '.').append(strExt);
    return strName;
}

}  // namespace

PlaySequence::PlaySequence(const EntryTable& table, const std::string& strFolder) {
    const std::vector<Entry>& rows = table.Rows();
    // The last row is the End row, which a file never holds.
    const int nEntries = std::max(static_cast<int>(rows.size()) - 1, 0);
    m_items.reserve(nEntries);
    m_starts.reserve(nEntries);
    for (int i = 0; i < nEntries; ++i) {
        const Entry& entry = rows[i];
        if (entry.IsComment()) continue;
        PlayItem item;
        item.nEntry = i + 1;
        item.nHold = HoldOfMultiplier(entry.cells[COL_MULTIPLIER]);
        item.strName = NameOf(entry);
        item.strPath = ImagePathOf(item.strName, strFolder);
        m_starts.push_back(m_nFrames);
        m_nFrames += item.nHold;
        m_items.push_back(std::move(item));
    }
}

int PlaySequence::ItemAtFrame(std::int64_t nFrame) const {
    if (nFrame < 0 || nFrame >= m_nFrames) return -1;
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), nFrame);
    return static_cast<int>(after - m_starts.begin()) - 1;
}

double PlaySequence::LengthSeconds(int nRate) const {
    return nRate > 0 ? static_cast<double>(m_nFrames) / nRate : 0.0;
}

int HoldOfMultiplier(std::string_view strMultiplier) {
    if (strMultiplier.empty() || !std::all_of(strMultiplier.begin(), strMultiplier.end(),
                                              [](char c) { return c >= '0' && c <= '9'; }))
        return 1;
    int nHold = 0;
    const char* pEnd = strMultiplier.data() + strMultiplier.size();
    const auto result = std::from_chars(strMultiplier.data(), pEnd, nHold);
    if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<int>::max();
    return nHold >= 1 ? nHold : 1;
}

std::string ImagePathOf(std::string_view strName, const std::string& strFolder) {
    std::string strPath;
    if (!IsAbsoluteName(strName) && !strFolder.empty()) {
        strPath.reserve(strFolder.size() + 1 + strName.size());
        strPath += strFolder;
        if (!IsSeparator(strFolder.back())) strPath += '/';
    }
    const size_t nFrom = strPath.size();
    strPath += strName;
    std::replace(strPath.begin() + nFrom, strPath.end(), '\\', '/');
    return strPath;
}

std::string FolderOfPath(std::string_view strPathName) {
    const auto nLast = strPathName.find_last_of("/\\");
    if (nLast == std::string_view::npos) return {};
    // The root folder keeps its separator.
    return std::string(strPathName.substr(0, nLast == 0 ? 1 : nLast));
}

}  // namespace fw
