/*
 * Works out what an entry's cells stand for: ImageNameOf joins title and extension, ImagePathOf
 * places such a name in a folder like the one ListFolderOf derives, and HoldOf turns the
 * multiplier text into a frame count. The functions keep no state. Names inside a list accept both
 * separators on every system, while the list's own path follows the system's rule.
 */
#include "ifl/entry_image.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace fw {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

// The size test comes first so that index 1 exists. "C:walk.tga" counts too, with no separator
// after the colon.
bool StartsWithDrive(std::string_view strName) {
    return strName.size() >= 2 && strName[1] == ':' &&
           ((strName[0] >= 'A' && strName[0] <= 'Z') || (strName[0] >= 'a' && strName[0] <= 'z'));
}

bool IsAbsoluteName(std::string_view strName) {
    return (!strName.empty() && IsSeparator(strName[0])) || StartsWithDrive(strName);
}

std::string ImageNameOf(const Entry& entry) {
    const std::string_view strTitle = entry.Cell(COL_TITLE);
    const std::string_view strExt = entry.Cell(COL_EXT);
    std::string strName;
    strName.reserve(strTitle.size() + 1 + strExt.size());
    strName += strTitle;
    if (!strExt.empty()) strName.append(1, '.').append(strExt);
    return strName;
}

// An empty text passes the first test and is turned down by the second. "007" is whole; "000" and
// "+3" are not.
bool IsWholeMultiplier(std::string_view strMultiplier) {
    return strMultiplier.find_first_not_of("0123456789") == std::string_view::npos &&
           strMultiplier.find_first_not_of('0') != std::string_view::npos;
}

int HoldOfMultiplier(std::string_view strMultiplier) {
    if (!IsWholeMultiplier(strMultiplier)) return 1;
    int nHold = 0;
    const char* pEnd = strMultiplier.data() + strMultiplier.size();
    const auto result = std::from_chars(strMultiplier.data(), pEnd, nHold);
    // from_chars leaves nHold at 0 on overflow, so "99999999999" needs this line to become
    // 2147483647. With digits alone left, no other error can occur.
    if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<int>::max();
    return nHold;
}

bool HasMultiplierCell(const Entry& entry) {
    return !entry.IsComment() && !entry.Cell(COL_EXT).empty();
}

// A multiplier of 5 on a comment row still gives 1.
int HoldOf(const Entry& entry) {
    return HasMultiplierCell(entry) ? HoldOfMultiplier(entry.Cell(COL_MULTIPLIER)) : 1;
}

std::string ImagePathOf(std::string_view strName, const std::string& strFolder) {
    std::string strPath;
    if (!IsAbsoluteName(strName) && !strFolder.empty() && strFolder != ".") {
        strPath.reserve(strFolder.size() + 1 + strName.size());
        strPath += strFolder;
        // Keeps the root folder "/" from giving "//walk.tga".
        if (!IsSeparator(strFolder.back())) strPath += '/';
    }
    // Only the name's part is converted, since a '\' in a POSIX folder is part of its name: folder
    // "/a\b" and name "x\y.tga" give "/a\b/x/y.tga".
    const size_t nFrom = strPath.size();
    strPath += strName;
    std::replace(strPath.begin() + nFrom, strPath.end(), '\\', '/');
    return strPath;
}

std::string FolderOfPath(std::string_view strPathName) {
    // The list's own path is this system's: on POSIX only '/' separates its
    // folders, on Windows '\\' and '/' both do.
#ifdef _WIN32
    const auto nLast = strPathName.find_last_of("/\\");
    if (nLast == std::string_view::npos) return {};
    // A drive's root folder keeps its separator: "C:" alone is the drive's
    // current folder.
    if (nLast == 2 && strPathName[1] == ':') return std::string(strPathName.substr(0, 3));
#else
    const auto nLast = strPathName.rfind('/');
    if (nLast == std::string_view::npos) return {};
#endif
    // The root folder keeps its separator.
    return std::string(strPathName.substr(0, nLast == 0 ? 1 : nLast));
}

// Keeps two cases apart that FolderOfPath both answers with an empty text: no file stays empty,
// "walk.ifl" becomes ".".
std::string ListFolderOf(std::string_view strPathName) {
    if (strPathName.empty()) return {};
    std::string strFolder = FolderOfPath(strPathName);
    return strFolder.empty() ? std::string(".") : strFolder;
}

}  // namespace fw
