#pragma once

#include <utility>
#include <vector>

#include "core/entry_table.h"

namespace fw::test {

// What the list view is told, call by call: the rows of each insertion and
// removal as (first, count), each cell and selection change as (first,
// last), and how many resets.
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
    void CellsChanged(int nFirst, int nLast) override { cells.emplace_back(nFirst, nLast); }
    void SelectionChanged(int nFirst, int nLast) override {
        selections.emplace_back(nFirst, nLast);
    }

    Ranges inserts, removals, cells, selections;
    int nResets = 0;
};

}  // namespace fw::test
