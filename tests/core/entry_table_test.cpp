#include <gtest/gtest.h>

#include <random>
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
    void Log(std::string s) {
        EXPECT_TRUE(m_open.empty()) << s << " inside " << m_open;
        log.push_back(std::move(s));
    }
    void Open(const std::string& what, int f, int n) {
        Log(what + " " + Range(f, n));
        m_open = what + " " + Range(f, n);
    }
    void Close(const std::string& what, int f, int n) {
        EXPECT_EQ(m_open, what + " " + Range(f, n));
        m_open.clear();
    }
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

std::string Titles(const EntryTable& t) {
    std::string s;
    for (int i = 0; i < t.GetRowCount(); ++i) s += t.GetCell(i, COL_TITLE);
    return s;
}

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
    EXPECT_EQ(t.GetNextSelected(-5), 0) << "below -1 counts as -1";
    t.SetSelected(0, false);
    t.SetSelected(3, true);
    EXPECT_EQ(t.GetNextSelected(3), -1);
    t.SetSelected(2, true);
    t.DeleteRow(2);
    EXPECT_TRUE(t.IsSelected(2)) << "the former row 3 keeps its state";
    EXPECT_EQ(t.GetSelectedCount(), 1);
}

TEST(EntryTable, FullTableRefusesAndStaysUnchanged) {
    EntryTable t;
    t.SetCapacity(3);
    FillLetters(t, "AB");
    RecordingObserver obs;
    t.AddObserver(&obs);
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
    t.InsertRows(1, {Entry::Make("", "x")});
    t.RemoveObserver(&list);
    t.InsertRows(0, {Entry::Make("", "y")});
    t.RemoveObserver(&preview);
    t.InsertRows(0, {Entry::Make("", "z")});
    EXPECT_EQ(list.log, std::vector<std::string>{"insert 1:1"});
    EXPECT_EQ(preview.log, (std::vector<std::string>{"insert 1:1", "insert 0:1"}));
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
    for (int i : {1, 3, 5}) t.SetSelected(i, true);
    obs.log.clear();
    EXPECT_EQ(t.RemoveSelectedFrom(2), 2);
    EXPECT_EQ(Titles(t), "ABxCEFGH") << "rows before the start stay, selected or not";
    EXPECT_EQ(obs.log, (std::vector<std::string>{"remove 9:2", "cells 3:8"}));
    EXPECT_EQ(t.GetSelectedCount(), 1);

    obs.log.clear();
    {
        EntryTable::Batch batch(t);
        t.SetCell(4, COL_EXT, "tga");
        t.SetCell(1, COL_EXT, "tga");
        t.SetSelected(6, true);
    }
    EXPECT_EQ(obs.log, (std::vector<std::string>{"cells 1:4, selection 6:6"}));
}

struct MoveCase {
    std::vector<int> rows;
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

TEST(EntryTable, MoveWorksOnAFullTable) {
    EntryTable t;
    t.SetCapacity(5);
    FillLetters(t, "ABCD");
    t.MoveRows({0, 1}, 4);
    EXPECT_EQ(Titles(t), "CDAB");
    EXPECT_EQ(t.GetRowCount(), 5);
}

// The table next to a plain model in which every row holds its Entry # as
// text and numbering writes the texts: through random inserts, deletions,
// texts set and numberings, every row reads what the model holds, each
// numbering reports exactly the rows whose text it changed, and rows outside
// an inserted or deleted block read during the notification what they read
// before it (what a view may rely on). Removing selected rows and moving
// rows give the same texts once the rows are numbered from the first row
// they moved.
TEST(EntryTable, NumberedRowsReadWhatWrittenNumbersWould) {
    struct Contract : EntryTableObserver {
        const EntryTable* pTable = nullptr;
        std::vector<std::string> before;
        int nFirst = 0, nCount = 0;
        bool bRemove = false, bChecking = false;
        std::vector<RowRange> numbered;
        void Snapshot(int f, int n, bool bRemoving) {
            before.clear();
            for (int i = 0; i < pTable->GetRowCount(); ++i) before.push_back(pTable->GetCell(i, 0));
            nFirst = f, nCount = n, bRemove = bRemoving;
        }
        void Check() {
            if (!bChecking) return;
            // Row i now is row i before the block, row i - n or i + n after.
            for (int i = 0; i < pTable->GetRowCount(); ++i) {
                const bool bInBlock = !bRemove && i >= nFirst && i < nFirst + nCount;
                if (bInBlock) continue;
                const int nOld = i < nFirst ? i : (bRemove ? i + nCount : i - nCount);
                ASSERT_EQ(pTable->GetCell(i, 0), before[static_cast<size_t>(nOld)]) << "row " << i;
            }
        }
        void RowsAboutToBeInserted(int f, int n) override { Snapshot(f, n, false); }
        void RowsInserted(int, int) override { Check(); }
        void RowsAboutToBeRemoved(int f, int n) override { Snapshot(f, n, true); }
        void RowsRemoved(int, int) override { Check(); }
        void AboutToReset() override {}
        void ResetDone() override {}
        void RowsChanged(RowRange cells, RowRange) override { numbered.push_back(cells); }
    };
    std::mt19937 random(20);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int nRound = 0; nRound < 40; ++nRound) {
        EntryTable t;
        std::vector<std::string> model;
        FillLetters(t, "ABCDEF");
        for (int i = 0; i < t.GetRowCount(); ++i) model.push_back(t.GetCell(i, 0));
        Contract contract;
        contract.pTable = &t;
        t.AddObserver(&contract);
        auto numberFrom = [&](int nFrom, bool bCheckReport) {
            RowRange changed;
            for (int i = std::max(nFrom, 0); i + 1 < static_cast<int>(model.size()); ++i) {
                const std::string strNew = std::to_string(i + 1);
                if (model[i] == strNew) continue;
                model[i] = strNew;
                if (changed.IsEmpty()) changed.nFirst = i;
                changed.nLast = i;
            }
            contract.numbered.clear();
            t.NumberRowsFrom(nFrom);
            if (bCheckReport) {
                EXPECT_EQ(contract.numbered,
                          changed.IsEmpty() ? std::vector<RowRange>{} : std::vector{changed})
                    << "numbering from " << nFrom;
            }
        };
        for (int nStep = 0; nStep < 30; ++nStep) {
            const int nRows = t.GetRowCount(), nEntries = nRows - 1;
            const int nOperation = below(7);
            // Removing selected rows moves them before it tells of them.
            contract.bChecking = nOperation <= 2;
            switch (nOperation) {
                case 0: {  // a block of numbered rows, or of rows with texts
                    const int nAt = below(nRows), nCount = 1 + below(3);
                    std::vector<Entry> rows;
                    for (int k = 0; k < nCount; ++k) {
                        const bool bNumbered = below(2) != 0;
                        rows.push_back(bNumbered ? Entry::MakeNumbered("n")
                                                 : Entry::Make(std::to_string(below(9)), "t"));
                        model.insert(model.begin() + nAt + k,
                                     bNumbered ? std::to_string(nAt + k + 1)
                                               : std::string(rows.back().Cell(COL_NUMBER)));
                    }
                    // The same rows as a list, or made in their places.
                    if (below(2) == 0)
                        t.InsertRows(nAt, std::move(rows));
                    else
                        t.InsertMade(nAt, nCount, [&](int k) { return rows[k]; });
                    break;
                }
                case 1: {
                    const int nAt = below(nRows);
                    const std::string strText = std::to_string(nAt + below(2));
                    t.InsertRow(nAt, strText);
                    model.insert(model.begin() + nAt, strText);
                    break;
                }
                case 2:
                    if (nEntries > 0) {
                        const int nRow = below(nEntries);
                        t.DeleteRow(nRow);
                        model.erase(model.begin() + nRow);
                    }
                    break;
                case 3:
                    if (nEntries > 0) {
                        const int nRow = below(nEntries);
                        const std::string strText = std::to_string(nRow + below(3));
                        t.SetCell(nRow, COL_NUMBER, strText);
                        model[static_cast<size_t>(nRow)] = strText;
                    }
                    break;
                case 4:
                    numberFrom(below(nRows + 1) - 1, true);
                    break;
                case 5:
                    if (nEntries > 1) {
                        const int nFrom = below(nEntries);
                        for (int i = nFrom; i < nEntries; i += 2) t.SetSelected(i, true);
                        for (int i = nEntries - 1 - (nEntries - 1 - nFrom) % 2; i >= nFrom; i -= 2)
                            model.erase(model.begin() + i);
                        t.RemoveSelectedFrom(nFrom);
                        numberFrom(nFrom - below(2), false);
                    }
                    break;
                case 6:
                    if (nEntries > 2) {
                        const std::vector<int> rows{below(nEntries - 1) + 1};
                        const int nDest = below(rows[0]);
                        t.MoveRows(rows, nDest);
                        std::rotate(model.begin() + nDest, model.begin() + rows[0],
                                    model.begin() + rows[0] + 1);
                        numberFrom(nDest, false);
                    }
                    break;
            }
            ASSERT_EQ(static_cast<size_t>(t.GetRowCount()), model.size());
            for (int i = 0; i < t.GetRowCount(); ++i)
                ASSERT_EQ(t.GetCell(i, COL_NUMBER), model[static_cast<size_t>(i)])
                    << "round " << nRound << " step " << nStep << " row " << i;
        }
        t.RemoveObserver(&contract);
    }
}

}  // namespace
}  // namespace fw
