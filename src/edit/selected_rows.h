#pragma once

#include <vector>

#include "core/entry_table.h"

namespace fw {

// Index of the row that shows entry number nStart, or 0 for a Start of 0 or
// less: Delete, Move and Multiplier act on the selected rows from there on.
inline int FirstRowOf(int nStart) {
    return nStart > 0 ? nStart - 1 : 0;
}

// The selected rows from nFromRow on, the End row left out: it must stay last
// whatever the selection shows.
inline std::vector<int> SelectedRowsFrom(const EntryTable& table, int nFromRow) {
    std::vector<int> rows;
    const int nEndRow = table.GetRowCount() - 1;
    for (int i = table.GetNextSelected(nFromRow - 1); i >= 0 && i < nEndRow;
         i = table.GetNextSelected(i))
        rows.push_back(i);
    return rows;
}

}  // namespace fw
