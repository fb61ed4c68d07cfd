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

// An observer that hears of every change of the entries alike: rows
// inserted, removed or reset, and cells changed. A change of the selection
// alone is none.
class EntryChangeObserver : public EntryTableObserver {
protected:
    virtual void EntriesChanged() = 0;

private:
    void RowsAboutToBeInserted(int, int) final {}
    void RowsInserted(int, int) final { EntriesChanged(); }
    void RowsAboutToBeRemoved(int, int) final {}
    void RowsRemoved(int, int) final { EntriesChanged(); }
    void AboutToReset() final {}
    void ResetDone() final { EntriesChanged(); }
    void RowsChanged(RowRange cells, RowRange) final {
        if (!cells.IsEmpty()) EntriesChanged();
    }
};

// The document: an ordered list of rows, the last of which is the End row.
// Row and column arguments are 0-based. Bulk operations change many rows with
// one notification; cell and selection changes made inside a Batch are also
// reported once, when the outermost Batch ends.
//
// Entry numbers are not written into the rows: a numbered row (see Entry)
// reads its place, index + 1, so that rows inserted, deleted or moved above it
// renumber it without a write. Only a row given text of its own for its
// Entry # cell that differs from its place (the End row's "End >") holds that
// text, until NumberRowsFrom reaches it. While an insert or a deletion of
// one row is reported, and until the next NumberRowsFrom or change of the
// rows, the numbered rows below it read the numbers they had (a view may rely
// on rows outside a change reading what they read before it, and the message
// of an Add that filled the table is read over the numbers as they were);
// the next NumberRowsFrom reports them as changed. Removing selected rows
// and moving rows report the rows they moved as changed at once.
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
    // last numbered: the rows held since the last insert or deletion, and
    // rows with text of their own.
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
    // reporting one range over the rows whose state changed. With a range,
    // the predicate holds for no row outside nFromRow .. nToRow, and only
    // those rows and the rows that may be selected now are visited.
    template <class Pred>
    void PaintSelection(Pred isSelected) {
        PaintSelection(isSelected, 0, GetRowCount() - 1);
    }
    template <class Pred>
    void PaintSelection(Pred isSelected, int nFromRow, int nToRow);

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
    // Widens the span of rows that may be selected to take in nRow.
    void MaySelect(int nRow) {
        if (m_nMaySelectLast < m_nMaySelectFirst) m_nMaySelectFirst = m_nMaySelectLast = nRow;
        m_nMaySelectFirst = std::min(m_nMaySelectFirst, nRow);
        m_nMaySelectLast = std::max(m_nMaySelectLast, nRow);
    }
    // The steps of an insert around the rows' own: how many of nCount rows
    // fit (0: nothing happens, and the end is not called), and the place.
    int BeginInsert(int& nIndex, int nCount);
    void EndInsert(int nAt, int nCount);
    // Gives a row whose own Entry # text is what it would read numbered the
    // numbered form.
    void AdoptNumber(int nRow);
    // What a numbered row reads: its place, or while held the number it had.
    std::string_view HeldNumberText(int nRow) const;
    // Rows from nFirstRow on read their place less nShift (see above),
    // instead of any rows held before.
    void HoldNumbers(int nFirstRow, int nShift);
    // Lets the held rows from nFirstRow on go, reporting the rows that read
    // other numbers now, unless they lie from nReportedFrom on (the caller
    // reports those rows). Held rows before nFirstRow stay held.
    void ReleaseHold(int nFirstRow = 0, int nReportedFrom = kMaxRows);
    void NoteCells(int nFirst, int nLast);
    void NoteSelection(int nFirst, int nLast);
    void Flush();

    std::vector<Entry> m_rows;
    int m_nSelectedCount = 0;
    // Every selected row lies in this span (none when the last is below the
    // first); it may hold unselected rows too.
    int m_nMaySelectFirst = 0, m_nMaySelectLast = -1;
    int m_nOwnNumbers = 0;  // rows that are not numbered
    // The held rows, m_nHeldFrom up to m_nHeldTo (none when the two meet),
    // read m_nHeldShift less than their place.
    int m_nHeldFrom = 0, m_nHeldTo = 0, m_nHeldShift = 0;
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
void EntryTable::PaintSelection(Pred isSelected, int nFromRow, int nToRow) {
    int nLo = nFromRow, nHi = nToRow;
    if (m_nSelectedCount > 0 && m_nMaySelectFirst <= m_nMaySelectLast) {
        nLo = std::min(nLo, m_nMaySelectFirst);
        nHi = std::max(nHi, m_nMaySelectLast);
    }
    nLo = std::max(nLo, 0);
    nHi = std::min(nHi, GetRowCount() - 1);
    int nFirst = -1, nLast = -1, nCount = 0, nFirstOn = 0, nLastOn = -1;
    for (int i = nLo; i <= nHi; ++i) {
        const bool bOn = isSelected(i);
        if (bOn) {
            if (nCount++ == 0) nFirstOn = i;
            nLastOn = i;
        }
        if (m_rows[i].bSelected != bOn) {
            m_rows[i].bSelected = bOn;
            if (nFirst < 0) nFirst = i;
            nLast = i;
        }
    }
    m_nSelectedCount = nCount;
    m_nMaySelectFirst = nFirstOn;
    m_nMaySelectLast = nLastOn;
    if (nFirst >= 0) NoteSelection(nFirst, nLast);
}

}  // namespace fw
