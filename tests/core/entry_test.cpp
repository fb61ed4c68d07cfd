/*
 * Exercises the row type, the texts of row numbers and the numbering of a whole table. The row
 * tests write cells, copy and move the row, and compare what it reads back as plain strings. The
 * last test puts rows into an EntryTable and uses an observer to see which range a renumbering
 * reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/entry.h"
#include "core/entry_table.h"

namespace fw {
namespace {

// Each cell is copied into a string of its own, so a list taken from a row stays as it was when
// the row is changed or moved from later.
std::vector<std::string> CellsOf(const Entry& e) {
    std::vector<std::string> cells;
    for (int c = 0; c < kColumnCount; ++c) cells.emplace_back(e.Cell(c));
    return cells;
}

// Cells short enough to lie in the row, and cells that need the heap, go
// through every change a row meets: each cell alone, copies, moves, and texts
// taken from the row itself.
TEST(Entry, CellsReadBackWhateverTheirLength) {
    const std::string strLong(300, 'x'), strPath = "render/sq010/lighting/beauty_f00001";
    for (const std::string& strTitle : {std::string("walk0001"), strPath, strLong}) {
        Entry e = Entry::Make("12", strTitle, "tga", "3");
        EXPECT_EQ(CellsOf(e), (std::vector<std::string>{"12", strTitle, "tga", "3"}));
        e.SetCell(COL_EXT, "tiff");
        e.SetCell(COL_NUMBER, "12345");
        e.SetCell(COL_MULTIPLIER, "");
        EXPECT_EQ(CellsOf(e), (std::vector<std::string>{"12345", strTitle, "tiff", ""}));
        // The argument is text the row itself holds, so SetCell must not lose it while it stores
        // the new cell. The title goes to the multiplier first and is then overwritten by "tiff";
        // the multiplier must still read strTitle.
        e.SetCell(COL_MULTIPLIER, e.Cell(COL_TITLE));
        e.SetCell(COL_TITLE, e.Cell(COL_EXT));
        EXPECT_EQ(CellsOf(e), (std::vector<std::string>{"12345", "tiff", "tiff", strTitle}));

        e.bSelected = true;
        const Entry copy = e;
        Entry moved = std::move(e);
        EXPECT_EQ(CellsOf(moved), CellsOf(copy));
        EXPECT_TRUE(copy.bSelected && moved.bSelected);
        EXPECT_TRUE(moved.SameCells(copy));
        EXPECT_EQ(CellsOf(e), (std::vector<std::string>(4))) << "a moved-from row is empty";
        // Assigning to the moved-from row must make it whole again before its title is changed.
        e = copy;
        e.SetCell(COL_TITLE, strLong + "y");
        EXPECT_FALSE(e.SameCells(copy));
        EXPECT_EQ(copy.Cell(COL_MULTIPLIER), strTitle) << "a copy keeps its own bytes";
        moved = std::move(e);
        EXPECT_EQ(moved.Cell(COL_TITLE), strLong + "y");
    }
}

// A numbered row keeps no Entry # text of its own; text given to the cell
// makes it the row's own again. Copies and moves keep the form.
TEST(Entry, NumberedRowsHoldNoEntryNumberText) {
    Entry e = Entry::MakeNumbered("walk0001", "tga", "2");
    EXPECT_TRUE(e.IsNumbered());
    EXPECT_EQ(CellsOf(e), (std::vector<std::string>{"", "walk0001", "tga", "2"}));
    EXPECT_FALSE(e.SameCells(Entry::Make("", "walk0001", "tga", "2")))
        << "numbered is not the same as an empty Entry # of its own";
    const Entry copy = e;
    EXPECT_TRUE(copy.IsNumbered() && copy.SameCells(e));
    e.SetCell(COL_NUMBER, "7");
    EXPECT_FALSE(e.IsNumbered());
    EXPECT_EQ(CellsOf(e), (std::vector<std::string>{"7", "walk0001", "tga", "2"}));
    e.SetNumbered();
    // Going back to numbered drops the "7", so the row equals the copy taken before that text was
    // set.
    EXPECT_TRUE(e.SameCells(copy));
    Entry moved = std::move(e);
    EXPECT_TRUE(moved.IsNumbered());
    EXPECT_FALSE(e.IsNumbered()) << "a moved-from row is empty";
}

TEST(Entry, RowNumberTextsAreTheDecimalTexts) {
    // Most of these values sit where the text gains a digit, such as 99 and 100; the loop below
    // samples the range in steps of 97.
    for (int n : {1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 32765, kMaxRows})
        EXPECT_EQ(RowNumberText(n), std::to_string(n));
    for (int n = 1; n <= kMaxRows; n += 97) ASSERT_EQ(RowNumberText(n), std::to_string(n));
    EXPECT_EQ(RowNumberText(0), "");
    EXPECT_EQ(RowNumberText(kMaxRows + 1), "");
}

// Renumbering tells the view of the rows whose number it wrote, and of no
// other.
TEST(Entry, NumberingRowsReportsTheRowsItRewrote) {
    struct Log : EntryTableObserver {
        void RowsAboutToBeInserted(int, int) override {}
        void RowsInserted(int, int) override {}
        void RowsAboutToBeRemoved(int, int) override {}
        void RowsRemoved(int, int) override {}
        void AboutToReset() override {}
        void ResetDone() override {}
        void RowsChanged(RowRange cells, RowRange) override { changes.push_back(cells); }
        std::vector<RowRange> changes;
    } log;
    EntryTable t;
    std::vector<Entry> rows;
    for (int i = 0; i < 6; ++i) rows.push_back(Entry::Make(std::to_string(i + 1), "f"));
    rows.push_back(Entry::Make("End >"));
    t.ReplaceAll(std::move(rows));
    t.AddObserver(&log);
    t.NumberRowsFrom(0);
    EXPECT_TRUE(log.changes.empty()) << "every row already read its number";
    // "03" has the right value but is not the text "3", so the row counts as wrong and is
    // rewritten.
    t.SetCell(2, COL_NUMBER, "03");
    t.SetCell(4, COL_NUMBER, "9");
    log.changes.clear();
    t.NumberRowsFrom(1);
    // Rows count from 0 and both ends are included. Rows 2 and 4 are rewritten; row 3 already
    // reads "4" but lies between them, so the single range covers it too.
    EXPECT_EQ(log.changes, (std::vector<RowRange>{{2, 4}}));
    EXPECT_EQ(t.GetCell(2, COL_NUMBER), "3");
    EXPECT_EQ(t.GetCell(4, COL_NUMBER), "5");
    EXPECT_EQ(t.GetCell(6, COL_NUMBER), "End >");
    t.RemoveObserver(&log);
}

}  // namespace
}  // namespace fw
