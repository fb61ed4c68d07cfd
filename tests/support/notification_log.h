#pragma once

#include <utility>
#include <vector>

#include "core/entry_table.h"

namespace fw::test {

// What the list view is told, call by call: the rows of each insertion and
// removal as (first, count), each cell and selection change as (first,
// last), how many change calls carried them, and how many resets.
struct NotificationLog : EntryTableObserver {
    using Ranges = std::vector<std::pair<int, int>>;

    void RowsAboutToBeInserted(int nFirst, int nCount) override {
        inserts.emplace_back(nFirst, nCount);
    }
    void RowsInserted(int, int) override {}
    void RowsAboutToBeRemoved(int nFirst, int nCount) override {
        removals.emplace_back(nFirst, nCount);
    }
    void RowsRemoved(int, int) override {}
    void AboutToReset() override {}
    void ResetDone() override { ++nResets; }
    void RowsChanged(RowRange changedCells, RowRange changedSelection) override {
        ++nChanges;
        if (!changedCells.IsEmpty()) cells.emplace_back(changedCells.nFirst, changedCells.nLast);
        if (!changedSelection.IsEmpty())
            selections.emplace_back(changedSelection.nFirst, changedSelection.nLast);
    }

    Ranges inserts, removals, cells, selections;
    int nChanges = 0;
    int nResets = 0;
};

}  // namespace fw::test
