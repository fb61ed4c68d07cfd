#include "core/entry.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace fw {

namespace {

bool Overlaps(std::string_view text, const char* pBegin, std::size_t nSize) {
    return !text.empty() && text.data() < pBegin + nSize && pBegin < text.data() + text.size();
}

}  // namespace

DecimalText::DecimalText(std::int64_t nValue) {
    const auto result = std::to_chars(szDigits, szDigits + sizeof szDigits, nValue);
    nLength = static_cast<std::size_t>(result.ptr - szDigits);
}

DecimalCounter::DecimalCounter(int nFirst) : m_nValue(nFirst) {
    const DecimalText text(nFirst);
    m_nLength = text.nLength;
    std::memcpy(m_szDigits + kWidth - m_nLength, text.szDigits, m_nLength);
}

Entry::Entry(const Entry& other) {
    if (!other.m_bOnHeap) {
        // Bytes in place copy as they lie.
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Entry));
        return;
    }
    bSelected = other.bSelected;
    const std::string_view cells[kColumnCount] = {other.Cell(0), other.Cell(1), other.Cell(2),
                                                  other.Cell(3)};
    Rebuild(cells);
}

Entry::Entry(Entry&& other) noexcept {
    StealFrom(other);
}

Entry& Entry::operator=(const Entry& other) {
    if (this != &other) {
        const std::string_view cells[kColumnCount] = {other.Cell(0), other.Cell(1), other.Cell(2),
                                                      other.Cell(3)};
        Rebuild(cells);
        bSelected = other.bSelected;
    }
    return *this;
}

Entry& Entry::operator=(Entry&& other) noexcept {
    if (this != &other) {
        Release();
        StealFrom(other);
    }
    return *this;
}

void Entry::Release() {
    if (m_bOnHeap) delete[] m_heap.pBytes;
    m_bOnHeap = false;
}

// Takes the other row's bytes as they lie (in place or the heap block) and
// leaves it empty.
void Entry::StealFrom(Entry& other) noexcept {
    std::memcpy(static_cast<void*>(m_inPlace), other.m_inPlace, kInPlace);
    std::memcpy(m_nEnd, other.m_nEnd, sizeof m_nEnd);
    m_nNumber = other.m_nNumber;
    bSelected = other.bSelected;
    m_bOnHeap = other.m_bOnHeap;
    other.m_bOnHeap = false;
    std::memset(other.m_nEnd, 0, sizeof other.m_nEnd);
    other.m_nNumber = 0;
}

void Entry::SetCell(int nColumn, std::string_view strText) {
    if (nColumn < 0 || nColumn >= kColumnCount) return;
    const int nSlot = SlotOf(nColumn);
    const std::uint32_t nBegin = nSlot == 0 ? 0 : m_nEnd[nSlot - 1];
    const std::uint32_t nOldEnd = m_nEnd[nSlot];
    const std::size_t nNewSize = std::size_t{Size()} - (nOldEnd - nBegin) + strText.size();
    if (nNewSize > Capacity() || Overlaps(strText, Data(), Capacity())) {
        std::string_view cells[kColumnCount] = {Cell(0), Cell(1), Cell(2), Cell(3)};
        cells[nColumn] = strText;
        Rebuild(cells);
        return;
    }
    // In place: the cells after this one slide to their new start.
    char* p = Data();
    const std::uint32_t nNewEnd = nBegin + static_cast<std::uint32_t>(strText.size());
    std::memmove(p + nNewEnd, p + nOldEnd, Size() - nOldEnd);
    if (!strText.empty()) std::memcpy(p + nBegin, strText.data(), strText.size());
    for (int s = nSlot; s < kColumnCount; ++s) m_nEnd[s] = m_nEnd[s] - nOldEnd + nNewEnd;
    if (nColumn == COL_NUMBER) NoteNumber();
}

void Entry::SetCells(std::string_view strNumber, std::string_view strTitle, std::string_view strExt,
                     std::string_view strMultiplier) {
    const std::string_view cells[kColumnCount] = {strNumber, strTitle, strExt, strMultiplier};
    Rebuild(cells);
}

void Entry::SetNumber(int nNumber) {
    if (nNumber == m_nNumber) return;
    const DecimalText text(nNumber);
    SetNumber(nNumber, text.View());
}

void Entry::OverwriteCell(int nColumn, std::size_t nOffset, std::string_view bytes) {
    const std::string_view cell = Cell(nColumn);
    if (nOffset > cell.size() || bytes.size() > cell.size() - nOffset) return;
    std::memcpy(const_cast<char*>(cell.data()) + nOffset, bytes.data(), bytes.size());
    if (nColumn == COL_NUMBER) NoteNumber();
}

bool Entry::SameCells(const Entry& other) const {
    for (int c = 0; c < kColumnCount; ++c)
        if (Cell(c) != other.Cell(c)) return false;
    return true;
}

// Lays the cells out anew, in place when they fit, else in a heap block of
// exactly their size. The texts may point into this row's own bytes.
void Entry::Rebuild(const std::string_view (&cells)[kColumnCount]) {
    std::size_t nTotal = 0;
    for (std::string_view cell : cells) nTotal += cell.size();
    if (nTotal > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("an entry's cells are too long");
    bool bAliased = false;
    for (std::string_view cell : cells) bAliased = bAliased || Overlaps(cell, Data(), Capacity());
    if (!m_bOnHeap && !bAliased && nTotal <= kInPlace) {
        // Straight into the row's own bytes.
        std::uint32_t nEnd = 0;
        for (int s = 0; s < kColumnCount; ++s) {
            const std::string_view cell = cells[ColumnOf(s)];
            if (!cell.empty()) std::memcpy(m_inPlace + nEnd, cell.data(), cell.size());
            nEnd += static_cast<std::uint32_t>(cell.size());
            m_nEnd[s] = nEnd;
        }
        NoteNumber();
        return;
    }
    char buffer[kInPlace];
    char* pTarget = buffer;
    if (nTotal > kInPlace) pTarget = new char[nTotal];
    std::uint32_t nEnd = 0;
    std::uint32_t ends[kColumnCount];
    for (int s = 0; s < kColumnCount; ++s) {
        const std::string_view cell = cells[ColumnOf(s)];
        if (!cell.empty()) std::memcpy(pTarget + nEnd, cell.data(), cell.size());
        nEnd += static_cast<std::uint32_t>(cell.size());
        ends[s] = nEnd;
    }
    Release();
    if (pTarget == buffer) {
        std::memcpy(m_inPlace, buffer, nTotal);
    } else {
        m_heap.pBytes = pTarget;
        m_heap.nCapacity = static_cast<std::uint32_t>(nTotal);
        m_bOnHeap = true;
    }
    std::memcpy(m_nEnd, ends, sizeof m_nEnd);
    NoteNumber();
}

// Keeps Number() in step with the Entry # cell's text.
void Entry::NoteNumber() {
    const std::string_view text = Cell(COL_NUMBER);
    m_nNumber = 0;
    if (text.empty() || text.size() > 10 || text[0] == '0') return;
    std::int64_t nValue = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return;
        nValue = nValue * 10 + (ch - '0');
    }
    if (nValue <= std::numeric_limits<std::int32_t>::max())
        m_nNumber = static_cast<std::int32_t>(nValue);
}

}  // namespace fw
