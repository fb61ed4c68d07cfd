#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/entry.h"
#include "core/entry_table.h"

namespace fw {
namespace {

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
        e = copy;
        e.SetCell(COL_TITLE, strLong + "y");
        EXPECT_FALSE(e.SameCells(copy));
        EXPECT_EQ(copy.Cell(COL_MULTIPLIER), strTitle) << "a copy keeps its own bytes";
        moved = std::move(e);
        EXPECT_EQ(moved.Cell(COL_TITLE), strLong + "y");
    }
}

TEST(Entry, NumberReadsOnlyPlainDecimalDigits) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"1", 1},          {"32766", 32766}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"01", 0},        {"0", 0},
        {"-3", 0},         {"End >", 0},     {"", 0},
        {"7 ", 0},         {"?", 0}};
    for (const auto& [strText, nNumber] : cases)
        EXPECT_EQ(Entry::Make(strText, "a").Number(), nNumber) << strText;
    Entry e = Entry::Make("9", "walk", "tga");
    e.SetNumber(10);
    EXPECT_EQ(e.Cell(COL_NUMBER), "10");
    EXPECT_EQ(e.Cell(COL_TITLE), "walk");
    e.SetNumber(11);
    EXPECT_EQ(CellsOf(e), (std::vector<std::string>{"11", "walk", "tga", ""}));
    e.SetCell(COL_NUMBER, "x");
    EXPECT_EQ(e.Number(), 0);
}

TEST(Entry, CountedNumbersCarryLikeDecimalText) {
    for (int nFirst : {0, 1, 9, 98, 32760}) {
        DecimalCounter counter(nFirst);
        for (int n = nFirst; n < nFirst + 1200; ++n, counter.Next()) {
            ASSERT_EQ(counter.Value(), n);
            ASSERT_EQ(counter.View(), std::to_string(n));
        }
    }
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
    t.SetCell(2, COL_NUMBER, "03");
    t.SetCell(4, COL_NUMBER, "9");
    log.changes.clear();
    t.NumberRowsFrom(1);
    EXPECT_EQ(log.changes, (std::vector<RowRange>{{2, 4}}));
    EXPECT_EQ(t.GetCell(2, COL_NUMBER), "3");
    EXPECT_EQ(t.GetCell(4, COL_NUMBER), "5");
    EXPECT_EQ(t.GetCell(6, COL_NUMBER), "End >");
    t.RemoveObserver(&log);
}

}  // namespace
}  // namespace fw
