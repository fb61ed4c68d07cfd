#include "core/entry_table.h"

#include <algorithm>

namespace fw {

std::string_view RowNumberText(int n) {
    // The texts of 1 .. kMaxRows back to back (about 150 KB, made once); a
    // text is found from its number of digits.
    static const std::string strTexts = [] {
        std::string s;
        for (int i = 1; i <= kMaxRows; ++i) s += DecimalText(i).View();
        return s;
    }();
    if (n < 1 || n > kMaxRows) return {};
    // Past the 9 texts of one digit, the 90 of two, ... to n's own group.
    std::size_t nOffset = 0, nDigits = 1;
    int nLow = 1;
    for (; n >= nLow * 10; nLow *= 10, ++nDigits)
        nOffset += static_cast<std::size_t>(nLow) * 9 * nDigits;
    nOffset += static_cast<std::size_t>(n - nLow) * nDigits;
    return std::string_view(strTexts).substr(nOffset, nDigits);
}

void EntryTable::RemoveObserver(EntryTableObserver* pObserver) {
    std::erase(m_observers, pObserver);
}

int EntryTable::InsertRow(int nIndex, std::string_view strNumber) {
    if (GetRowCount() >= m_nCapacity) return -1;
    const int nAt = std::clamp(nIndex, 0, GetRowCount());
    InsertMade(nAt, 1, [&](int) { return Entry::Make(strNumber); });
    AdoptNumber(nAt);
    return nAt;
}

void EntryTable::SetCell(int nRow, int nColumn, std::string_view strText) {
    if (!ValidRow(nRow) || nColumn < 0 || nColumn >= kColumnCount) return;
    Entry& e = m_rows[nRow];
    if (nColumn == COL_NUMBER) {
        m_nOwnNumbers += e.IsNumbered();
        e.SetCell(COL_NUMBER, strText);
        AdoptNumber(nRow);
    } else {
        e.SetCell(nColumn, strText);
    }
    NoteCells(nRow, nRow);
}

void EntryTable::AdoptNumber(int nRow) {
    Entry& e = m_rows[nRow];
    if (!e.IsNumbered() && e.Cell(COL_NUMBER) == HeldNumberText(nRow)) {
        e.SetNumbered();
        --m_nOwnNumbers;
    }
}

std::string_view EntryTable::HeldNumberText(int nRow) const {
    const bool bHeld = nRow >= m_nHeldFrom && nRow < m_nHeldTo;
    return RowNumberText(nRow + 1 - (bHeld ? m_nHeldShift : 0));
}

void EntryTable::HoldNumbers(int nFirstRow, int nShift) {
    if (nFirstRow >= GetRowCount()) return;
    m_nHeldFrom = nFirstRow;
    m_nHeldTo = GetRowCount();
    m_nHeldShift = nShift;
}

void EntryTable::ReleaseHold(int nFirstRow, int nReportedFrom) {
    if (m_nHeldFrom >= m_nHeldTo) return;
    const int nFrom = std::max(m_nHeldFrom, nFirstRow);
    const int nLast = std::min(m_nHeldTo, GetRowCount() - 1) - 1;  // the End row reads no number
    if (nFrom <= m_nHeldFrom) {
        m_nHeldFrom = m_nHeldTo = 0;
        m_nHeldShift = 0;
    } else {
        m_nHeldTo = std::min(m_nHeldTo, nFrom);
    }
    // The rows let go read other numbers now, unless the change to come
    // reports them itself.
    if (nFrom <= nLast && nFrom < nReportedFrom) NoteCells(nFrom, nLast);
}

std::string EntryTable::GetCell(int nRow, int nColumn) const {
    return std::string(CellRef(nRow, nColumn));
}

std::string_view EntryTable::CellRef(int nRow, int nColumn) const {
    if (!ValidRow(nRow)) return {};
    const Entry& e = m_rows[nRow];
    if (nColumn == COL_NUMBER && e.IsNumbered()) return HeldNumberText(nRow);
    return e.Cell(nColumn);
}

void EntryTable::NumberRowsFrom(int nFirstRow) {
    const int nFrom = std::max(nFirstRow, 0);
    const int nLastEntry = GetRowCount() - 2;
    ReleaseHold(nFrom);
    Dirty changed;
    // Rows with text of their own (other than the End row) are looked for
    // only while there are some.
    const bool bLastOwn = !m_rows.empty() && !m_rows.back().IsNumbered();
    for (int i = nFrom; i <= nLastEntry && m_nOwnNumbers > static_cast<int>(bLastOwn); ++i) {
        Entry& e = m_rows[i];
        if (e.IsNumbered()) continue;
        if (e.Cell(COL_NUMBER) != RowNumberText(i + 1)) changed.Add(i);
        e.SetNumbered();
        --m_nOwnNumbers;
    }
    if (!changed.IsEmpty()) NoteCells(changed.nFirst, changed.nLast);
}

void EntryTable::DeleteRow(int nRow) {
    if (!ValidRow(nRow)) return;
    ReleaseHold();
    Flush();
    Notify([&](EntryTableObserver& o) { o.RowsAboutToBeRemoved(nRow, 1); });
    m_nSelectedCount -= m_rows[nRow].bSelected;
    m_nOwnNumbers -= !m_rows[nRow].IsNumbered();
    m_rows.erase(m_rows.begin() + nRow);
    if (nRow < m_nMaySelectFirst) --m_nMaySelectFirst;
    if (nRow <= m_nMaySelectLast) --m_nMaySelectLast;
    HoldNumbers(nRow, -1);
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
    if (bOn) MaySelect(nRow);
    m_nSelectedCount += bOn ? 1 : -1;
    NoteSelection(nRow, nRow);
}

bool EntryTable::IsSelected(int nRow) const {
    return ValidRow(nRow) && m_rows[nRow].bSelected;
}

int EntryTable::BeginInsert(int& nIndex, int nCount) {
    const int nRoom = std::max(m_nCapacity - GetRowCount(), 0);
    const int nTaken = std::clamp(nCount, 0, nRoom);
    if (nTaken == 0) return 0;
    nIndex = std::clamp(nIndex, 0, GetRowCount());
    ReleaseHold();
    Flush();
    Notify([&](EntryTableObserver& o) { o.RowsAboutToBeInserted(nIndex, nTaken); });
    return nTaken;
}

void EntryTable::EndInsert(int nAt, int nCount) {
    if (nAt <= m_nMaySelectLast) m_nMaySelectLast += nCount;
    if (nAt <= m_nMaySelectFirst) m_nMaySelectFirst += nCount;
    for (int i = nAt; i < nAt + nCount; ++i) {
        m_nSelectedCount += m_rows[i].bSelected;
        if (m_rows[i].bSelected) MaySelect(i);
        m_nOwnNumbers += !m_rows[i].IsNumbered();
    }
    HoldNumbers(nAt + nCount, nCount);
    Notify([&](EntryTableObserver& o) { o.RowsInserted(nAt, nCount); });
}

int EntryTable::InsertRows(int nIndex, std::vector<Entry> rows) {
    int nAt = nIndex;
    const int nCount = BeginInsert(nAt, static_cast<int>(rows.size()));
    if (nCount == 0) return 0;
    m_rows.insert(m_rows.begin() + nAt, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.begin() + nCount));
    EndInsert(nAt, nCount);
    return nCount;
}

int EntryTable::RemoveSelectedFrom(int nFromRow) {
    const int nFrom = std::max(nFromRow, 0);
    if (nFrom >= GetRowCount()) return 0;
    auto first = std::find_if(m_rows.begin() + nFrom, m_rows.end(),
                              [](const Entry& e) { return e.bSelected; });
    if (first == m_rows.end()) return 0;
    const int nFirst = static_cast<int>(first - m_rows.begin());
    ReleaseHold(0, nFirst);  // the rows from nFirst on are reported below
    int nOwnRemoved = 0;
    auto kept = std::remove_if(first, m_rows.end(), [&](const Entry& e) {
        nOwnRemoved += e.bSelected && !e.IsNumbered();
        return e.bSelected;
    });
    const int nRemoved = static_cast<int>(m_rows.end() - kept);
    const int nOld = GetRowCount();
    // Whatever rows went, the view sees the last nRemoved rows removed and the
    // rows from the first removed one on changed: one signal each.
    Flush();
    Notify([&](EntryTableObserver& o) { o.RowsAboutToBeRemoved(nOld - nRemoved, nRemoved); });
    m_rows.erase(kept, m_rows.end());
    m_nSelectedCount -= nRemoved;
    // Every selected row from nFirst on went.
    m_nMaySelectLast = std::min(m_nMaySelectLast, nFirst - 1);
    m_nOwnNumbers -= nOwnRemoved;
    Notify([&](EntryTableObserver& o) { o.RowsRemoved(nOld - nRemoved, nRemoved); });
    if (nFirst < GetRowCount()) NoteCells(nFirst, GetRowCount() - 1);
    return nRemoved;
}

void EntryTable::MoveRows(const std::vector<int>& rows, int nDestination) {
    if (rows.empty()) return;
    Batch batch(*this);  // the moved cells and their cleared states, in one change
    ReleaseHold();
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
    // Unmoved rows, selected or not, closed up within nLo .. nHi.
    if (m_nSelectedCount > 0) {
        MaySelect(nLo);
        MaySelect(nHi);
    }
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
    m_nSelectedCount = 0;
    m_nOwnNumbers = 0;
    m_nMaySelectFirst = 0;
    m_nMaySelectLast = -1;
    for (int i = 0; i < GetRowCount(); ++i) {
        const Entry& e = m_rows[static_cast<std::size_t>(i)];
        if (e.bSelected) MaySelect(i);
        m_nSelectedCount += e.bSelected;
        m_nOwnNumbers += !e.IsNumbered();
    }
    m_nHeldFrom = m_nHeldTo = 0;
    m_nHeldShift = 0;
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
