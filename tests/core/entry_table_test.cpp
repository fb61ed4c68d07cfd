/*
 * Tests EntryTable on its own: inserting, deleting, moving, selecting and numbering rows, and what
 * its observers are told about each. FillLetters makes a table whose titles are single letters,
 * Titles joins them into a string, and so an order of rows can be compared as one word such as
 * "AEBCDF". RecordingObserver turns the notifications into a log of strings and checks their
 * pairing as they arrive. Row indexes count from 0, the texts in the number column from 1, and the
 * last row made by FillLetters is the End row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/entry_table.h"

namespace fw {
namespace {

// Records what the view would be told, and checks that every "done" call
// follows its "about to" call with the same rows.
class RecordingObserver : public EntryTableObserver {
public:
    void RowsAboutToBeInserted(int f, int n) override { Open("insert", f, n); }
    void RowsInserted(int f, int n) override { Close("insert", f, n); }
    void RowsAboutToBeRemoved(int f, int n) override { Open("remove", f, n); }
    void RowsRemoved(int f, int n) override { Close("remove", f, n); }
    void AboutToReset() override { Open("reset", 0, 0); }
    void ResetDone() override { Close("reset", 0, 0); }
    // Here the two numbers are the first and the last row, while for inserts and removals they are
    // the first row and the count: "insert 2:2" is rows 2 and 3, "cells 1:4" is rows 1 to 4. A
    // call with both ranges empty still adds an empty string, so a needless notification shows in
    // the log.
    void RowsChanged(RowRange cells, RowRange selection) override {
        std::string s;
        if (!cells.IsEmpty()) s = "cells " + Range(cells.nFirst, cells.nLast);
        if (!selection.IsEmpty())
            s +=
                (s.empty() ? "" : ", ") + ("selection " + Range(selection.nFirst, selection.nLast));
        Log(s);
    }

    std::vector<std::string> log;

private:
    static std::string Range(int f, int n) { return std::to_string(f) + ":" + std::to_string(n); }
    // Fails when a notification arrives between an "about to" call and its "done" call, since a
    // change in between would meet a view that is halfway through an update.
    void Log(std::string s) {
        EXPECT_TRUE(m_open.empty()) << s << " inside " << m_open;
        log.push_back(std::move(s));
    }
    // Logs before it sets m_open, or Log would report the call as being inside itself. Close adds
    // nothing to the log, so an insert or a removal appears there once.
    void Open(const std::string& what, int f, int n) {
        Log(what + " " + Range(f, n));
        m_open = what + " " + Range(f, n);
    }
    void Close(const std::string& what, int f, int n) {
        EXPECT_EQ(m_open, what + " " + Range(f, n));
        m_open.clear();
    }
    // The change now under way, empty between changes.
    std::string m_open;
};

// A table of entries "A", "B", ... numbered 1.. and the End row.
void FillLetters(EntryTable& t, const std::string& letters) {
    t.DeleteAllRows();
    for (char c : letters) {
        const int i = t.InsertRow(t.GetRowCount(), std::to_string(t.GetRowCount() + 1));
        t.SetCell(i, COL_TITLE, std::string(1, c));
    }
    t.InsertRow(t.GetRowCount(), "End >");
}

// The End row has a blank title and adds nothing, so a test that cares where that row stands must
// check its number cell as well.
std::string Titles(const EntryTable& t) {
    std::string s;
    for (int i = 0; i < t.GetRowCount(); ++i) s += t.GetCell(i, COL_TITLE);
    return s;
}

// An index past the end is cut back to the row count, and the return value is the index really
// used: 1 becomes 0 in an empty table, 5 becomes 1 in a table of one row.
TEST(EntryTable, InsertPastTheEndAppendsAndNewRowsAreBlankAndClear) {
    EntryTable t;
    EXPECT_EQ(t.InsertRow(1, "End >"), 0);
    EXPECT_EQ(t.InsertRow(5, "1"), 1);
    EXPECT_EQ(t.GetCell(1, COL_NUMBER), "1");
    for (int c = COL_TITLE; c <= COL_MULTIPLIER; ++c) EXPECT_EQ(t.GetCell(1, c), "");
    EXPECT_FALSE(t.IsSelected(1));
    t.SetSelected(0, true);
    t.InsertRow(0, "x");
    EXPECT_TRUE(t.IsSelected(1)) << "an insert leaves the other rows' states alone";
    EXPECT_FALSE(t.IsSelected(0));
}

TEST(EntryTable, OutsideRowsChangeNothing) {
    EntryTable t;
    FillLetters(t, "AB");
    t.SetCell(-1, COL_TITLE, "x");
    // "AB" makes rows 0 to 2, so 3 is the first index outside.
    t.SetCell(3, COL_TITLE, "x");
    t.SetSelected(-1, true);
    t.SetSelected(7, true);
    t.DeleteRow(9);
    EXPECT_EQ(Titles(t), "AB");
    EXPECT_EQ(t.GetSelectedCount(), 0);
    EXPECT_EQ(t.GetCell(42, COL_TITLE), "");
}

TEST(EntryTable, NextSelectedNeverReturnsItsArgumentAndFollowsDeletions) {
    EntryTable t;
    FillLetters(t, "ABCDEF");
    t.SetSelected(0, true);
    EXPECT_EQ(t.GetNextSelected(-1), 0);
    // The search starts at the row after the argument, so -1 begins at row 0.
    EXPECT_EQ(t.GetNextSelected(-5), 0) << "below -1 counts as -1";
    t.SetSelected(0, false);
    t.SetSelected(3, true);
    // Row 3 is itself selected and must still not be returned; otherwise a loop over the selection
    // would never end.
    EXPECT_EQ(t.GetNextSelected(3), -1);
    t.SetSelected(2, true);
    t.DeleteRow(2);
    EXPECT_TRUE(t.IsSelected(2)) << "the former row 3 keeps its state";
    EXPECT_EQ(t.GetSelectedCount(), 1);
}

TEST(EntryTable, FullTableRefusesAndStaysUnchanged) {
    EntryTable t;
    // Three rows are A, B and the End row, so the table is full from the start.
    t.SetCapacity(3);
    FillLetters(t, "AB");
    RecordingObserver obs;
    t.AddObserver(&obs);
    // InsertRow reports a refusal with -1, because 0 is a valid index; InsertRows returns the
    // number of rows it took, so 0 means none. An observer hears nothing of a refused insert.
    EXPECT_EQ(t.InsertRow(0, "9"), -1);
    std::vector<Entry> rows(2, Entry::Make("", "Z"));
    EXPECT_EQ(t.InsertRows(0, rows), 0);
    EXPECT_EQ(Titles(t), "AB");
    EXPECT_TRUE(obs.log.empty());
    t.SetCapacity(4);
    EXPECT_EQ(t.InsertRows(1, rows), 1) << "a block takes what fits";
    EXPECT_EQ(Titles(t), "AZB");
}

TEST(EntryTable, EveryObserverIsToldUntilItIsRemoved) {
    EntryTable t;
    FillLetters(t, "AB");
    RecordingObserver list, preview;
    t.AddObserver(&list);
    t.AddObserver(&preview);
    // Rows 2, 3 and 4 are where the End row stands at each call, so every new row goes in just
    // before it. The third insert is heard by neither observer.
    t.InsertRows(2, {Entry::Make("", "x")});
    t.RemoveObserver(&list);
    t.InsertRows(3, {Entry::Make("", "y")});
    t.RemoveObserver(&preview);
    t.InsertRows(4, {Entry::Make("", "z")});
    EXPECT_EQ(list.log, std::vector<std::string>{"insert 2:1"});
    EXPECT_EQ(preview.log, (std::vector<std::string>{"insert 2:1", "insert 3:1"}));
}

TEST(EntryTable, BlockOperationsNotifyOnce) {
    EntryTable t;
    FillLetters(t, "ABCDEFGH");
    RecordingObserver obs;
    t.AddObserver(&obs);

    std::vector<Entry> rows{Entry::Make("", "x"), Entry::Make("", "y")};
    t.InsertRows(2, rows);
    EXPECT_EQ(obs.log, std::vector<std::string>{"insert 2:2"});
    EXPECT_EQ(Titles(t), "ABxyCDEFGH");

    obs.log.clear();
    // The rows are now A B x y C D E F G H and End, so this selects B, y and D.
    for (int i : {1, 3, 5}) t.SetSelected(i, true);
    // Selecting notifies too; cleared so that the log holds the removal alone.
    obs.log.clear();
    EXPECT_EQ(t.RemoveSelectedFrom(2), 2);
    EXPECT_EQ(Titles(t), "ABxCEFGH") << "rows before the start stay, selected or not";
    // The removal is told as one block at the tail, whatever rows were selected: of 11 rows the
    // last two, 9 and 10, go, and then rows 3 to 8 are reported as changed, because the rows that
    // stay have closed up into them.
    EXPECT_EQ(obs.log, (std::vector<std::string>{"remove 9:2", "cells 3:8"}));
    EXPECT_EQ(t.GetSelectedCount(), 1);

    obs.log.clear();
    {
        // Inside the batch the changes are gathered, and one notification follows with a range for
        // cells and another for selection. Cells 1 and 4 widen to 1:4, so rows 2 and 3 are
        // reported though nobody touched them.
        EntryTable::Batch batch(t);
        t.SetCell(4, COL_EXT, "tga");
        t.SetCell(1, COL_EXT, "tga");
        t.SetSelected(6, true);
    }
    EXPECT_EQ(obs.log, (std::vector<std::string>{"cells 1:4, selection 6:6"}));
}

struct MoveCase {
    std::vector<int> rows;
    // Counted before the move. With rows 1, 2 and 3 going to 5, the block lands before F, the row
    // that was at 5, and A E B C D F results; 6 is the End row and so means after the last letter.
    int nDestination;
    const char* result;
    const char* changed;  // the rows the view is told of, first:last
};

TEST(EntryTable, MoveRowsPutsTheBlockBeforeTheDestinationInOrder) {
    const MoveCase cases[] = {
        {{1, 2, 3}, 5, "AEBCDF", "1:4"}, {{3, 4}, 1, "ADEBCF", "1:4"},
        {{0, 2, 4}, 6, "BDFACE", "0:5"}, {{2, 4}, 0, "CEABDF", "0:4"},
        {{0}, 6, "BCDEFA", "0:5"},       {{5}, 0, "FABCDE", "0:5"},
    };
    for (const MoveCase& c : cases) {
        EntryTable t;
        FillLetters(t, "ABCDEF");
        // The moved rows come selected, as the range selects them, and
        // arrive unselected: the selection is painted again afterwards.
        for (int r : c.rows) t.SetSelected(r, true);
        RecordingObserver obs;
        t.AddObserver(&obs);
        // Scattered rows arrive side by side in their old order: {0, 2, 4} to 6 gives BDF and then
        // ACE. The move is told as a change of cells with no insert or removal, and rows outside
        // the span are not mentioned.
        t.MoveRows(c.rows, c.nDestination);
        EXPECT_EQ(Titles(t), c.result) << "destination " << c.nDestination;
        EXPECT_EQ(t.GetCell(6, COL_NUMBER), "End >");
        // One change over the moved rows' cells and their highlight together.
        EXPECT_EQ(obs.log, (std::vector<std::string>{std::string("cells ") + c.changed +
                                                     ", selection " + c.changed}))
            << "destination " << c.nDestination;
        EXPECT_EQ(t.GetSelectedCount(), 0);
        EXPECT_EQ(t.GetNextSelected(-1), -1);
        t.RemoveObserver(&obs);
    }
}

// The move needs no spare row, so it must not be built on InsertRow, which would refuse here.
TEST(EntryTable, MoveWorksOnAFullTable) {
    EntryTable t;
    t.SetCapacity(5);
    FillLetters(t, "ABCD");
    t.MoveRows({0, 1}, 4);
    EXPECT_EQ(Titles(t), "CDAB");
    EXPECT_EQ(t.GetRowCount(), 5);
}

// Painting a selection over a range visits only that range and the rows
// that may be selected: whatever moved the selected rows before, afterwards
// exactly the painted rows are selected.
TEST(EntryTable, PaintingARangeClearsEverySelectionThatMovedAway) {
    struct Case {
        const char* name;
        std::function<void(EntryTable&)> change;
    };
    // Rows 4 and 6 start out selected. Two rows inserted above shift them to 6 and 8, a deletion
    // of row 0 to 3 and 5, and the move of rows 2 and 3 to 8 closes them up to 2 and 4. Inserted
    // and replacing rows can also bring a selection of their own.
    const Case cases[] = {
        {"rows inserted above",
         [](EntryTable& t) {
             t.InsertRows(0, {Entry::MakeNumbered("x"), Entry::MakeNumbered("y")});
         }},
        {"a selected row inserted",
         [](EntryTable& t) {
             Entry e = Entry::MakeNumbered("s");
             e.bSelected = true;
             t.InsertRows(8, {std::move(e)});
         }},
        {"row deleted above", [](EntryTable& t) { t.DeleteRow(0); }},
        {"selected rows removed from the middle", [](EntryTable& t) { t.RemoveSelectedFrom(5); }},
        {"unmoved selected row closed up by a move",
         [](EntryTable& t) {
             t.MoveRows({2, 3}, 8);
         }},
        {"rows replaced",
         [](EntryTable& t) {
             std::vector<Entry> rows;
             for (int i = 0; i < 9; ++i) {
                 rows.push_back(Entry::MakeNumbered("r"));
                 rows.back().bSelected = i % 4 == 0;
             }
             t.ReplaceAll(std::move(rows));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryTable t;
        FillLetters(t, "ABCDEFGH");
        for (int i : {4, 6}) t.SetSelected(i, true);
        c.change(t);
        // The painted range is row 7 alone, so a selected row elsewhere gets cleared only if the
        // table has kept track of where it went.
        t.PaintSelection([](int i) { return i == 7; }, 7, 7);
        for (int i = 0; i < t.GetRowCount(); ++i) EXPECT_EQ(t.IsSelected(i), i == 7) << "row " << i;
        EXPECT_EQ(t.GetSelectedCount(), 1);
    }
}

// Rows read their places once numbered, whatever changed the rows: while an
// insert or a deletion is told, the rows outside it read what they read
// before (what a view relies on), and numbering afterwards reports every row
// whose text has changed since, so that a view that repaints what it is told
// shows every row's place.
TEST(EntryTable, EveryChangeEndsWithEachRowReadingItsPlace) {
    struct Watch : EntryTableObserver {
        const EntryTable* pTable = nullptr;
        std::vector<std::string> before;
        int nFirst = 0, nCount = 0;
        bool bRemove = false;
        std::vector<RowRange> told;
        std::vector<std::string> Texts() const {
            std::vector<std::string> texts;
            for (int i = 0; i < pTable->GetRowCount(); ++i)
                texts.push_back(pTable->GetCell(i, COL_NUMBER));
            return texts;
        }
        void About(int f, int n, bool bRemoving) {
            // The texts are copied before the change, since the indexes in them are the old ones.
            before = Texts(), nFirst = f, nCount = n, bRemove = bRemoving;
        }
        void Done() {
            for (int i = 0; i < pTable->GetRowCount(); ++i) {
                // Inserted rows have no earlier text to compare with.
                if (!bRemove && i >= nFirst && i < nFirst + nCount) continue;
                // Finds where a row stood before the change. After two rows inserted at 3, row 5
                // was row 3; after one row deleted at 2, row 2 was row 3.
                const int nOld = i < nFirst ? i : (bRemove ? i + nCount : i - nCount);
                EXPECT_EQ(pTable->GetCell(i, COL_NUMBER), before[static_cast<size_t>(nOld)])
                    << "row " << i << " while the change is told";
            }
        }
        void RowsAboutToBeInserted(int f, int n) override { About(f, n, false); }
        void RowsInserted(int, int) override { Done(); }
        void RowsAboutToBeRemoved(int f, int n) override { About(f, n, true); }
        void RowsRemoved(int, int) override { Done(); }
        void AboutToReset() override {}
        void ResetDone() override {}
        // Keeps the cell ranges only; the selection has no bearing on what the number column
        // shows.
        void RowsChanged(RowRange cells, RowRange) override {
            if (!cells.IsEmpty()) told.push_back(cells);
        }
    };
    struct Case {
        const char* name;
        std::function<void(EntryTable&)> change;
        // Rows before it must already read their places. For the block inserted at 3 it is 5, so x
        // and y, made with MakeNumbered, have to read "4" and "5" without being numbered.
        int nNumberFrom;  // the row the command numbers from
    };
    const Case cases[] = {
        {"block inserted",
         [](EntryTable& t) {
             t.InsertRows(3, {Entry::MakeNumbered("x"), Entry::MakeNumbered("y")});
         },
         5},
        {"row inserted at the top", [](EntryTable& t) { t.InsertRow(0, "1"); }, 0},
        {"rows made before the End row",
         [](EntryTable& t) { t.InsertMade(8, 3, [](int) { return Entry::MakeNumbered("m"); }); },
         11},
        {"row deleted", [](EntryTable& t) { t.DeleteRow(2); }, 2},
        {"selected rows removed",
         [](EntryTable& t) {
             t.SetSelected(1, true);
             t.SetSelected(4, true);
             t.RemoveSelectedFrom(0);
         },
         1},
        {"rows moved down",
         [](EntryTable& t) {
             t.MoveRows({1, 2}, 6);
         },
         1},
        {"insert, then delete before numbering",
         [](EntryTable& t) {
             t.InsertRows(2, {Entry::MakeNumbered("x")});
             t.DeleteRow(6);
         },
         2},
        {"delete, then insert above it before numbering",
         [](EntryTable& t) {
             t.DeleteRow(6);
             t.InsertRow(1, "2");
         },
         1},
    };
    // The two cases that insert and delete check that shifts add up. With one row inserted at 2
    // and row 6 deleted, the rows now at 3 to 5 have moved by one, while those from 6 on are back
    // where they began.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryTable t;
        FillLetters(t, "ABCDEFGH");
        Watch watch;
        watch.pTable = &t;
        t.AddObserver(&watch);
        c.change(t);
        // The texts as a view would still show them once the change has been told but before the
        // numbering.
        const std::vector<std::string> after = watch.Texts();
        // Drops the ranges reported by the change itself, so that the check below counts only what
        // NumberRowsFrom tells.
        watch.told.clear();
        t.NumberRowsFrom(c.nNumberFrom);
        const int nRows = t.GetRowCount();
        for (int i = 0; i < nRows; ++i) {
            const std::string strShown = t.GetCell(i, COL_NUMBER);
            // The last row must keep "End >" and never receive a number.
            EXPECT_EQ(strShown, i + 1 < nRows ? std::to_string(i + 1) : "End >") << "row " << i;
            // A row whose text is the same as before needs no report; the others must lie inside
            // one of the ranges told.
            if (strShown == after[static_cast<size_t>(i)]) continue;
            const bool bTold = std::any_of(watch.told.begin(), watch.told.end(), [&](RowRange r) {
                return i >= r.nFirst && i <= r.nLast;
            });
            EXPECT_TRUE(bTold) << "row " << i << " changed unreported";
        }
        t.RemoveObserver(&watch);
    }
}

}  // namespace
}  // namespace fw
