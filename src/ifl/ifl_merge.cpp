/*
 * Clamps 1-based entry numbers into row indexes for inserting lines, and counts the room left.
 */
#include "ifl/ifl_merge.h"

#include <algorithm>
#include <iterator>

namespace fw {

int RoomForLines(int nLines, int nCapacity) {
    // Negative when nLines is already past the limit.
    return std::min(nCapacity, kMaxRows) - 1 - nLines;
}

int MergeIndexOf(int nEntry, int nLines) {
    // With 5 lines, 0 gives index 0 and 9 gives 5, an append.
    return std::clamp(nEntry, 1, nLines + 1) - 1;
}

void MergeLines(std::vector<Entry>& rows, int nEntry, std::vector<Entry> lines) {
    const int nIndex = MergeIndexOf(nEntry, static_cast<int>(rows.size()));
    rows.insert(rows.begin() + nIndex, std::make_move_iterator(lines.begin()),
                std::make_move_iterator(lines.end()));
}

}  // namespace fw
