/*
 * Keeps a number and the text of a bound edit in step. SetPos clamps and rewrites the text, while
 * GetPos adopts a typed number only if it is within the bounds. UserStep goes through both, then
 * notifies.
 */
#include "core/spin_field.h"

#include <algorithm>

#include "core/ports.h"
#include "core/whole_number.h"

namespace fw {

void SpinField::Bind(TextControl* pEdit, Notify notify) {
    m_pEdit = pEdit;
    m_notify = std::move(notify);
}

void SpinField::SetRange(int nLower, int nUpper) {
    m_nLower = nLower;
    m_nUpper = nUpper;
}

int SpinField::SetPos(std::int64_t nPos) {
    nPos = std::max<std::int64_t>(nPos, m_nLower);
    nPos = std::min<std::int64_t>(nPos, m_nUpper);
    m_nPos = static_cast<int>(nPos);
    if (m_pEdit) m_pEdit->SetText(std::to_string(m_nPos));
    return m_nPos;
}

int SpinField::GetPos() {
    if (m_pEdit) {
        // Unreadable or out-of-range text leaves the last position standing.
        if (auto v = ParseFieldInt(m_pEdit->GetText()); v && *v >= m_nLower && *v <= m_nUpper)
            m_nPos = *v;
    }
    return m_nPos;
}

bool SpinField::UserStep(int nDelta) {
    // Adding in 64 bits keeps a step near INT_MAX from overflowing.
    const std::int64_t nNext = std::int64_t{GetPos()} + nDelta;
    if (nNext < m_nLower || nNext > m_nUpper) return false;
    SetPos(nNext);
    if (m_notify) m_notify(m_nSpinId);
    return true;
}

}  // namespace fw
