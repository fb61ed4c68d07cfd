#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry.h"

namespace fw {

// The largest number of rows the table takes, End row included.
inline constexpr int kMaxRows = 32766;

// Rows [nFirst, nLast], or none when nFirst is below 0.
struct RowRange {
    int nFirst = -1, nLast = -1;
    bool IsEmpty() const { return nFirst < 0; }
    bool operator==(const RowRange&) const = default;
};

// The decimal text of n, 1 to kMaxRows; the text lives as long as the program.
std::string_view RowNumberText(int n);

// What the table tells its view. Structural changes come as an "about to"
// call before the rows change and a "done" call after; cell and selection
// changes come once, after the fact, in one call that holds the range of rows
// whose cells changed and the range whose selected state changed (either may
// be empty, never both).
class EntryTableObserver {
public:
    virtual ~EntryTableObserver() = default;
    virtual void RowsAboutToBeInserted(int nFirst, int nCount) = 0;
    virtual void RowsInserted(int nFirst, int nCount) = 0;
    virtual void RowsAboutToBeRemoved(int nFirst, int nCount) = 0;
    virtual void RowsRemoved(int nFirst, int nCount) = 0;
    virtual void AboutToReset() = 0;
    virtual void ResetDone() = 0;
    virtual void RowsChanged(RowRange cells, RowRange selection) = 0;
    // After MoveRows: where the moved rows now stand.
    virtual void RowsMoved(int /*nFirst*/, int /*nCount*/) {}
};

// The document: an ordered list of rows, the last of which is the End row.
// Row and column arguments are 0-based. Bulk operations change many rows with
// one notification; cell and selection changes made inside a Batch are also
// reported once, when the outermost Batch ends.
//
// Entry numbers are not written into the rows: a numbered row (see Entry)
// reads its index + 1, less the rows inserted above it since the rows were
// last numbered (plus those deleted one by one), so that it reads the number
// it was given until NumberRowsFrom gives it its new one, as a row holding
// its number as text would. Numbering rows below an insert is then a change
// of a few offsets, and a row takes no write. Rows that a RemoveSelectedFrom
// or a MoveRows moved read their places at once: both report those rows'
// cells as changed. A row takes the numbered form when the text given for
// its Entry # cell (InsertRow, SetCell) is the text it would read numbered,
// and every row NumberRowsFrom reaches takes it.
class EntryTable {
public:
    EntryTable() = default;
    EntryTable(const EntryTable&) = delete;
    EntryTable& operator=(const EntryTable&) = delete;

    // Observers are not owned: each one removes itself before it goes. They
    // are told of every change in the order they were added.
    void AddObserver(EntryTableObserver* pObserver) { m_observers.push_back(pObserver); }
    void RemoveObserver(EntryTableObserver* pObserver);
    // Tests lower the capacity to reach a full table quickly; it is never
    // more than kMaxRows.
    void SetCapacity(int nCapacity) { m_nCapacity = std::min(nCapacity, kMaxRows); }
    int GetCapacity() const { return m_nCapacity; }

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Inserts before index (appends when index >= row count); -1 when full.
    int InsertRow(int nIndex, std::string_view strNumber);
    void SetCell(int nRow, int nColumn, std::string_view strText);
    std::string GetCell(int nRow, int nColumn) const;
    // A cell without a copy, valid until the table changes; empty for a row
    // outside the table.
    std::string_view CellRef(int nRow, int nColumn) const;
    // Numbers each row from nFirstRow up to the row before the last, as one
    // change over the rows whose Entry # reads differently since they were
    // last numbered. A row numbered already and not shifted costs nothing.
    void NumberRowsFrom(int nFirstRow);
    void DeleteRow(int nRow);
    void DeleteAllRows();
    // Smallest selected index greater than nAfter (an nAfter below -1 counts
    // as -1), or -1.
    int GetNextSelected(int nAfter) const;
    void SetSelected(int nRow, bool bOn);
    bool IsSelected(int nRow) const;
    int GetSelectedCount() const { return m_nSelectedCount; }
    // The rows as the table holds them: a numbered row's own Entry # cell
    // reads empty there (CellRef reads its number).
    const std::vector<Entry>& Rows() const { return m_rows; }

    // Inserts rows before nIndex (clamped into 0 .. row count) as one block.
    // Takes as many as fit the capacity, in order, and returns that count.
    int InsertRows(int nIndex, std::vector<Entry> rows);
    // The same for nCount rows that make(k) returns for k = 0, 1, ...: each
    // is made straight into its place, with no list of rows in between.
    template <class Make>
    int InsertMade(int nIndex, int nCount, Make make);
    // Removes every selected row whose index is nFromRow or more, in one pass;
    // returns how many were removed.
    int RemoveSelectedFrom(int nFromRow);
    // Lifts the rows listed (ascending indices) out and puts them back, in
    // their order, as one block before the row that stood at nDestination
    // (an index not in the list; the row count appends). Moved rows lose
    // their selected state.
    void MoveRows(const std::vector<int>& rows, int nDestination);
    // Replaces the whole table at once (a load).
    void ReplaceAll(std::vector<Entry> rows);
    // Sets every row's selected state from a predicate over the row index,
    // reporting one range over the rows whose state changed.
    template <class Pred>
    void PaintSelection(Pred isSelected);

    // Coalesces cell and selection notifications while alive.
    class Batch {
    public:
        explicit Batch(EntryTable& table) : m_table(table) { ++m_table.m_nBatchDepth; }
        ~Batch() {
            if (--m_table.m_nBatchDepth == 0) m_table.Flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        EntryTable& m_table;
    };

private:
    struct Dirty : RowRange {
        void Add(int nRow) {
            if (nFirst < 0 || nRow < nFirst) nFirst = nRow;
            if (nRow > nLast) nLast = nRow;
        }
    };
    bool ValidRow(int nRow) const { return nRow >= 0 && nRow < GetRowCount(); }
    // The steps of an insert around the rows' own: how many of nCount rows
    // fit (0: nothing happens, and the end is not called), and the place.
    int BeginInsert(int& nIndex, int nCount);
    void EndInsert(int nAt, int nCount);
    // Gives a row whose own Entry # text is what it would read numbered the
    // numbered form.
    void AdoptNumber(int nRow);

    // What each numbered row reads beyond its index + 1, as runs of rows:
    // from nFrom up to the next run, nOffset is added. Rows before the first
    // run add nothing; after a command there is no run at all.
    struct NumberShift {
        int nFrom, nOffset;
    };
    int OffsetAt(int nRow) const;
    // Gives rows nFrom .. nTo - 1 the offset nOffset (nTo of -1: to the end).
    void SetOffsets(int nFrom, int nTo, int nOffset);
    // The rows that stood at nOldFrom and after stand nDelta rows further
    // down now (up, for a negative nDelta) and keep reading their numbers;
    // rows new in between (an insert) read their places.
    void ShiftNumbers(int nOldFrom, int nDelta);
    // Drops runs that change nothing.
    void TidyShifts();
    void NoteCells(int nFirst, int nLast);
    void NoteSelection(int nFirst, int nLast);
    void Flush();

    std::vector<Entry> m_rows;
    int m_nSelectedCount = 0;
    int m_nOwnNumbers = 0;  // rows that are not numbered
    std::vector<NumberShift> m_shifts;
    int m_nCapacity = kMaxRows;
    int m_nBatchDepth = 0;
    Dirty m_cellsDirty, m_selectionDirty;
    std::vector<EntryTableObserver*> m_observers;

    template <class Fn>
    void Notify(Fn fn) {
        for (EntryTableObserver* p : m_observers) fn(*p);
    }
};

// The rows of InsertMade come from an iterator whose every step makes one.
template <class Make>
struct MadeRowIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Entry;
    Make* pMake;
    int k;
    Entry operator*() const { return (*pMake)(k); }
    MadeRowIterator& operator++() {
        ++k;
        return *this;
    }
    MadeRowIterator operator++(int) {
        MadeRowIterator before = *this;
        ++k;
        return before;
    }
    bool operator==(const MadeRowIterator& other) const { return k == other.k; }
};

template <class Make>
int EntryTable::InsertMade(int nIndex, int nCount, Make make) {
    const int nTaken = BeginInsert(nIndex, nCount);
    if (nTaken == 0) return 0;
    using Made = MadeRowIterator<Make>;
    m_rows.insert(m_rows.begin() + nIndex, Made{&make, 0}, Made{&make, nTaken});
    EndInsert(nIndex, nTaken);
    return nTaken;
}

template <class Pred>
void EntryTable::PaintSelection(Pred isSelected) {
    int nFirst = -1, nLast = -1, nCount = 0;
    for (int i = 0; i < GetRowCount(); ++i) {
        const bool bOn = isSelected(i);
        nCount += bOn;
        if (m_rows[i].bSelected != bOn) {
            m_rows[i].bSelected = bOn;
            if (nFirst < 0) nFirst = i;
            nLast = i;
        }
    }
    m_nSelectedCount = nCount;
    if (nFirst >= 0) NoteSelection(nFirst, nLast);
}

}  // namespace fw
