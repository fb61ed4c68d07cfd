/*
 * Lays the rows of an entry table out on a timeline of frames. The constructor walks the rows once
 * and fills two parallel vectors, the items and their first frames, with a running total as the
 * length. Queries then only read them.
 */
#include "ifl/play_sequence.h"

#include <algorithm>

#include "ifl/entry_image.h"

namespace fw {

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
        item.nHold = HoldOf(entry);
        item.strName = ImageNameOf(entry);
        item.strPath = ImagePathOf(item.strName, strFolder);
        m_starts.push_back(m_nFrames);
        m_nFrames += item.nHold;
        m_items.push_back(std::move(item));
    }
}

int PlaySequence::ItemAtFrame(std::int64_t nFrame) const {
    if (nFrame < 0 || nFrame >= m_nFrames) return -1;
    // Holds of 3 and 2 give starts 0 and 3: for frame 2 the first later start has index 1, so item
    // 0 is shown.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), nFrame);
    return static_cast<int>(after - m_starts.begin()) - 1;
}

double PlaySequence::LengthSeconds(double dFps) const {
    return dFps > 0 ? static_cast<double>(m_nFrames) / dFps : 0.0;
}

}  // namespace fw
