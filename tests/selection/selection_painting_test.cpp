#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_fixture.h"

namespace fw::test {
namespace {

// What a user sees of the range: selected entry numbers and the enabled
// states, after the range fields are typed and the selection repainted.
struct PaintCase {
    int nEntries;  // R - 1
    int nStart, nEnd, nEveryNth;
    std::vector<int> selected;
    // Start edit, Delete, Move, Multiplier, Replace, Reset
    bool enabled[6];
};

class SelectionPainting : public EditorFixture {
protected:
    void Paint(const PaintCase& c) {
        Fill(c.nEntries);
        Type(IDC_START, std::to_string(c.nStart));
        Type(IDC_END, std::to_string(c.nEnd));
        Type(IDC_EVERY_NTH, std::to_string(c.nEveryNth));
        dlg.Range().ApplySelection();
    }
};

TEST_F(SelectionPainting, RangeAndCommandStates) {
    const PaintCase cases[] = {
        {0, 1, 1, 1, {1}, {0, 0, 0, 0, 0, 0}},
        {1, 1, 1, 1, {1}, {1, 1, 0, 1, 1, 1}},
        {1, 2, 2, 1, {2}, {1, 0, 0, 0, 1, 1}},
        {1, 1, 2, 1, {1, 2}, {1, 0, 0, 0, 1, 1}},
        {10, 3, 9, 3, {3, 6, 9}, {1, 1, 1, 1, 1, 1}},
        {10, 3, 11, 1, {3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 0, 0, 0, 0, 1}},
        {10, 11, 11, 1, {11}, {1, 0, 0, 0, 0, 1}},
        {10, 1, 50, 2, {1, 3, 5, 7, 9, 11}, {1, 0, 0, 0, 0, 1}},
        {10, 0, 10, 3, {3, 6, 9}, {1, 1, 1, 1, 1, 1}},
        {10, 8, 5, 1, {}, {1, 1, 1, 1, 1, 1}},
        {10, 12, 10, 1, {}, {1, 1, 1, 1, 1, 1}},             // a Start beyond R is not the End row
        {10, 2, 6, 0, {2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}},  // Every Nth 0 paints as 1
    };
    const int ids[] = {IDC_START,           IDC_EDIT_DELETE,  IDC_EDIT_MOVE,
                       IDC_EDIT_MULTIPLIER, IDC_EDIT_REPLACE, IDC_EDIT_RESET};
    for (const PaintCase& c : cases) {
        dlg.ResetDocument();
        Paint(c);
        const std::string where =
            "R=" + std::to_string(c.nEntries + 1) + " S=" + std::to_string(c.nStart) +
            " E=" + std::to_string(c.nEnd) + " N=" + std::to_string(c.nEveryNth);
        EXPECT_EQ(SelectedEntries(), c.selected) << where;
        EXPECT_EQ(dlg.Document().Table().GetSelectedCount(), static_cast<int>(c.selected.size()))
            << where;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(Enabled(ids[k]), c.enabled[k]) << where << " id " << ids[k];
    }
}

}  // namespace
}  // namespace fw::test
