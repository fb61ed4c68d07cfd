#include "core/entry_table.h"

#include <algorithm>

namespace fw {

void EntryTable::RemoveObserver(EntryTableObserver* pObserver) {
    std::erase(m_observers, pObserver);
}

int EntryTable::InsertRow(int nIndex, std::string_view strNumber) {
    if (GetRowCount() >= m_nCapacity) return -1;
    std::vector<Entry> one;
    one.push_back(Entry::Make(strNumber));
    const int nAt = std::clamp(nIndex, 0, GetRowCount());
    InsertRows(nAt, std::move(one));
    return nAt;
}

void EntryTable::SetCell(int nRow, int nColumn, std::string_view strText) {
    if (!ValidRow(nRow) || nColumn < 0 || nColumn >= kColumnCount) return;
    m_rows[nRow].SetCell(nColumn, strText);
    NoteCells(nRow, nRow);
}

std::string EntryTable::GetCell(int nRow, int nColumn) const {
    return std::string(CellRef(nRow, nColumn));
}

std::string_view EntryTable::CellRef(int nRow, int nColumn) const {
    if (!ValidRow(nRow)) return {};
    return m_rows[nRow].Cell(nColumn);
}

void EntryTable::NumberRowsFrom(int nFirstRow) {
    int nFirst = -1, nLast = -1;
    const int nFrom = std::max(nFirstRow, 0);
    DecimalCounter number(nFrom + 1);
    for (int i = nFrom; i + 1 < GetRowCount(); ++i, number.Next()) {
        // A row that already reads its number costs one comparison.
        if (m_rows[i].Number() == i + 1) continue;
        m_rows[i].SetNumber(i + 1, number.View());
        if (nFirst < 0) nFirst = i;
        nLast = i;
    }
    if (nFirst >= 0) NoteCells(nFirst, nLast);
}

void EntryTable::DeleteRow(int nRow) {
    if (!ValidRow(nRow)) return;
    Flush();
    Notify([&](EntryTableObserver& o) { o.RowsAboutToBeRemoved(nRow, 1); });
    m_nSelectedCount -= m_rows[nRow].bSelected;
    m_rows.erase(m_rows.begin() + nRow);
    Notify([&](EntryTableObserver& o) { o.RowsRemoved(nRow, 1); });
}

void EntryTable::DeleteAllRows() {
    ReplaceAll({});
}

int EntryTable::GetNextSelected(int nAfter) const {
    for (int i = std::max(nAfter + 1, 0); i < GetRowCount(); ++i)
        if (m_rows[i].bSelected) return i;
    return -1;
}

void EntryTable::SetSelected(int nRow, bool bOn) {
    if (!ValidRow(nRow) || m_rows[nRow].bSelected == bOn) return;
    m_rows[nRow].bSelected = bOn;
    m_nSelectedCount += bOn ? 1 : -1;
    NoteSelection(nRow, nRow);
}

bool EntryTable::IsSelected(int nRow) const {
    return ValidRow(nRow) && m_rows[nRow].bSelected;
}

int EntryTable::InsertRows(int nIndex, std::vector<Entry> rows) {
    const int nRoom = std::max(m_nCapacity - GetRowCount(), 0);
    const int nCount = std::min(static_cast<int>(rows.size()), nRoom);
    if (nCount == 0) return 0;
    const int nAt = std::clamp(nIndex, 0, GetRowCount());
    Flush();
    Notify([&](EntryTableObserver& o) { o.RowsAboutToBeInserted(nAt, nCount); });
    for (int i = 0; i < nCount; ++i) {
        m_nSelectedCount += rows[i].bSelected;
    }
    m_rows.insert(m_rows.begin() + nAt, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.begin() + nCount));
    Notify([&](EntryTableObserver& o) { o.RowsInserted(nAt, nCount); });
    return nCount;
}

int EntryTable::RemoveSelectedFrom(int nFromRow) {
    const int nFrom = std::max(nFromRow, 0);
    if (nFrom >= GetRowCount()) return 0;
    auto first = std::find_if(m_rows.begin() + nFrom, m_rows.end(),
                              [](const Entry& e) { return e.bSelected; });
    if (first == m_rows.end()) return 0;
    const int nFirst = static_cast<int>(first - m_rows.begin());
    auto kept = std::remove_if(first, m_rows.end(), [](const Entry& e) { return e.bSelected; });
    const int nRemoved = static_cast<int>(m_rows.end() - kept);
    const int nOld = GetRowCount();
    // Whatever rows went, the view sees the last nRemoved rows removed and the
    // rows from the first removed one on changed: one signal each.
    Flush();
    Notify([&](EntryTableObserver& o) { o.RowsAboutToBeRemoved(nOld - nRemoved, nRemoved); });
    m_rows.erase(kept, m_rows.end());
    m_nSelectedCount -= nRemoved;
    Notify([&](EntryTableObserver& o) { o.RowsRemoved(nOld - nRemoved, nRemoved); });
    if (nFirst < GetRowCount()) NoteCells(nFirst, GetRowCount() - 1);
    return nRemoved;
}

void EntryTable::MoveRows(const std::vector<int>& rows, int nDestination) {
    if (rows.empty()) return;
    Batch batch(*this);  // the moved cells and their cleared states, in one change
    std::vector<char> moving(m_rows.size(), 0);
    for (int r : rows)
        if (ValidRow(r)) moving[r] = 1;
    const int nDest = std::clamp(nDestination, 0, GetRowCount());
    const int nLo = std::min(rows.front(), nDest);
    const int nHi = std::min(std::max(rows.back(), nDest - 1), GetRowCount() - 1);
    // Rows in [nLo, nHi] end up as: the unmoved ones before nDest, the moved
    // ones in their order, the unmoved ones from nDest on. The unmoved rows
    // close up in place towards either end; only the moved rows are set aside.
    std::vector<Entry> above, below;  // moved rows before nDest; from nDest on, last first
    above.reserve(rows.size());
    int nWrite = nLo;
    for (int i = nLo; i < nDest; ++i) {
        if (moving[i])
            above.push_back(std::move(m_rows[i]));
        else if (nWrite++ != i)
            m_rows[nWrite - 1] = std::move(m_rows[i]);
    }
    int nBack = nHi;
    for (int i = nHi; i >= nDest; --i) {
        if (moving[i])
            below.push_back(std::move(m_rows[i]));
        else if (nBack-- != i)
            m_rows[nBack + 1] = std::move(m_rows[i]);
    }
    auto place = [&](Entry& e) {
        m_nSelectedCount -= e.bSelected;
        e.bSelected = false;
        m_rows[nWrite++] = std::move(e);
    };
    for (Entry& e : above) place(e);
    for (auto it = below.rbegin(); it != below.rend(); ++it) place(*it);
    NoteCells(nLo, nHi);
    NoteSelection(nLo, nHi);
    const int nMoved = static_cast<int>(above.size() + below.size());
    Notify([&](EntryTableObserver& o) { o.RowsMoved(nWrite - nMoved, nMoved); });
}

void EntryTable::ReplaceAll(std::vector<Entry> rows) {
    Flush();
    Notify([&](EntryTableObserver& o) { o.AboutToReset(); });
    if (static_cast<int>(rows.size()) > m_nCapacity) rows.resize(m_nCapacity);
    m_rows = std::move(rows);
    m_nSelectedCount = static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Entry& e) { return e.bSelected; }));
    Notify([&](EntryTableObserver& o) { o.ResetDone(); });
}

void EntryTable::NoteCells(int nFirst, int nLast) {
    m_cellsDirty.Add(nFirst);
    m_cellsDirty.Add(nLast);
    if (m_nBatchDepth == 0) Flush();
}

void EntryTable::NoteSelection(int nFirst, int nLast) {
    m_selectionDirty.Add(nFirst);
    m_selectionDirty.Add(nLast);
    if (m_nBatchDepth == 0) Flush();
}

void EntryTable::Flush() {
    const int nLastRow = GetRowCount() - 1;
    // Both kinds of change go out in one call, so that the view repaints
    // once; a range that lies past the rows left is dropped.
    auto take = [&](Dirty& d) {
        RowRange range;
        if (d.nFirst >= 0 && d.nFirst <= nLastRow) range = {d.nFirst, std::min(d.nLast, nLastRow)};
        d = Dirty{};
        return range;
    };
    const RowRange cells = take(m_cellsDirty), selection = take(m_selectionDirty);
    if (!cells.IsEmpty() || !selection.IsEmpty())
        Notify([&](EntryTableObserver& o) { o.RowsChanged(cells, selection); });
}

}  // namespace fw
