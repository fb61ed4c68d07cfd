/*
 * Packs a row's four cells back to back, either in the row itself or in a heap block it owns.
 * m_nEnd holds where each slot ends, so a slot begins where the one before it ended. SetCell edits
 * the bytes where they lie when it can and otherwise calls Rebuild, which lays out all the cells
 * afresh. Moves hand the bytes or the block over.
 */
#include "core/entry.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace fw {

namespace {

// Compares half-open ranges, so a text that starts right where the block ends does not overlap.
bool Overlaps(std::string_view text, const char* pBegin, std::size_t nSize) {
    return !text.empty() && text.data() < pBegin + nSize && pBegin < text.data() + text.size();
}

}  // namespace

DecimalText::DecimalText(std::int64_t nValue) {
    // to_chars writes no terminating zero, so nLength alone marks the end of the text.
    const auto result = std::to_chars(szDigits, szDigits + sizeof szDigits, nValue);
    nLength = static_cast<std::size_t>(result.ptr - szDigits);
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
    m_bNumbered = other.m_bNumbered;
}

Entry::Entry(Entry&& other) noexcept {
    StealFrom(other);
}

Entry& Entry::operator=(const Entry& other) {
    if (this != &other) {
        const std::string_view cells[kColumnCount] = {other.Cell(0), other.Cell(1), other.Cell(2),
                                                      other.Cell(3)};
        // Runs before the flags are set because it can throw; until it succeeds this row keeps its
        // old cells and flags.
        Rebuild(cells);
        bSelected = other.bSelected;
        m_bNumbered = other.m_bNumbered;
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
    bSelected = other.bSelected;
    m_bOnHeap = other.m_bOnHeap;
    m_bNumbered = other.m_bNumbered;
    // Only one row may free the block, so the source gives up its claim; the zeroed ends make its
    // cells read empty.
    other.m_bOnHeap = false;
    other.m_bNumbered = false;
    std::memset(other.m_nEnd, 0, sizeof other.m_nEnd);
}

void Entry::SetCell(int nColumn, std::string_view strText) {
    if (nColumn < 0 || nColumn >= kColumnCount) return;
    // The text counts as the row's own even when it equals the row's place; the table's
    // AdoptNumber may mark the row numbered again.
    if (nColumn == COL_NUMBER) m_bNumbered = false;
    const int nSlot = SlotOf(nColumn);
    const std::uint32_t nBegin = nSlot == 0 ? 0 : m_nEnd[nSlot - 1];
    const std::uint32_t nOldEnd = m_nEnd[nSlot];
    const std::size_t nNewSize = std::size_t{Size()} - (nOldEnd - nBegin) + strText.size();
    // A text lying in this row's own storage could be shifted by the move below before it is
    // copied, so it goes through Rebuild too.
    if (nNewSize > Capacity() || Overlaps(strText, Data(), Capacity())) {
        std::string_view cells[kColumnCount] = {Cell(0), Cell(1), Cell(2), Cell(3)};
        cells[nColumn] = strText;
        Rebuild(cells);
        return;
    }
    // In place: the cells after this one slide to their new start.
    char* p = Data();
    const std::uint32_t nNewEnd = nBegin + static_cast<std::uint32_t>(strText.size());
    // With ends 2, 6, 9, 9, putting 6 bytes in slot 1 gives nBegin 2, nOldEnd 6 and nNewEnd 8: the
    // 3 bytes after it move from 6 to 8, and the ends become 2, 8, 11, 11.
    std::memmove(p + nNewEnd, p + nOldEnd, Size() - nOldEnd);
    if (!strText.empty()) std::memcpy(p + nBegin, strText.data(), strText.size());
    for (int s = nSlot; s < kColumnCount; ++s) m_nEnd[s] = m_nEnd[s] - nOldEnd + nNewEnd;
}

void Entry::SetCells(std::string_view strNumber, std::string_view strTitle, std::string_view strExt,
                     std::string_view strMultiplier) {
    const std::string_view cells[kColumnCount] = {strNumber, strTitle, strExt, strMultiplier};
    Rebuild(cells);
    m_bNumbered = false;
}

void Entry::OverwriteCell(int nColumn, std::size_t nOffset, std::string_view bytes) {
    const std::string_view cell = Cell(nColumn);
    // Subtracting keeps a huge size from wrapping the check: in a 5-byte cell, offset 3 takes at
    // most 2 bytes, and more writes nothing.
    if (nOffset > cell.size() || bytes.size() > cell.size() - nOffset) return;
    std::memcpy(const_cast<char*>(cell.data()) + nOffset, bytes.data(), bytes.size());
}

bool Entry::SameCells(const Entry& other) const {
    // A numbered row differs from one with number text of its own, whatever the bytes; the
    // selected state is not compared.
    if (m_bNumbered != other.m_bNumbered) return false;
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
    // Packing straight over a source text could destroy a cell before it is read, so such texts go
    // through separate storage below.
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
    // The old block goes only now, since the cells may have been read from it and a failed
    // allocation above must leave the row untouched. A heap row whose cells now fit returns to its
    // in-place bytes.
    Release();
    if (pTarget == buffer) {
        std::memcpy(m_inPlace, buffer, nTotal);
    } else {
        m_heap.pBytes = pTarget;
        m_heap.nCapacity = static_cast<std::uint32_t>(nTotal);
        m_bOnHeap = true;
    }
    std::memcpy(m_nEnd, ends, sizeof m_nEnd);
}

}  // namespace fw
