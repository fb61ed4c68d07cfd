#include "core/spin_field.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "core/ports.h"

namespace fw {

std::optional<int> ParseInt(const std::string& strText) {
    size_t i = 0, n = strText.size();
    auto blank = [&](size_t k) { return std::isspace(static_cast<unsigned char>(strText[k])); };
    while (i < n && blank(i)) ++i;
    bool bNegative = false;
    if (i < n && (strText[i] == '+' || strText[i] == '-')) bNegative = strText[i++] == '-';
    const size_t nDigitsAt = i;
    std::int64_t v = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(strText[i]))) {
        v = v * 10 + (strText[i++] - '0');
        if (v > std::int64_t{INT_MAX} + 1) return std::nullopt;
    }
    if (i == nDigitsAt) return std::nullopt;
    while (i < n && blank(i)) ++i;
    if (i != n) return std::nullopt;
    if (bNegative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return std::nullopt;
    return static_cast<int>(v);
}

int LeadingInt(const std::string& strText) {
    size_t i = 0, n = strText.size();
    while (i < n && std::isspace(static_cast<unsigned char>(strText[i]))) ++i;
    bool bNegative = false;
    if (i < n && (strText[i] == '+' || strText[i] == '-')) bNegative = strText[i++] == '-';
    std::int64_t v = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(strText[i]))) {
        v = std::min<std::int64_t>(v * 10 + (strText[i++] - '0'), std::int64_t{INT_MAX} + 1);
    }
    if (bNegative) v = -v;
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

void SpinField::Bind(TextControl* pEdit, Notify notify) {
    m_pEdit = pEdit;
    m_notify = std::move(notify);
}

void SpinField::SetRange(int nLower, int nUpper) {
    m_nLower = nLower;
    m_nUpper = nUpper;
}

void SpinField::SetPos(std::int64_t nPos) {
    nPos = std::max<std::int64_t>(nPos, m_nLower);
    nPos = std::min<std::int64_t>(nPos, m_nUpper);
    m_nPos = static_cast<int>(nPos);
    if (m_pEdit) m_pEdit->SetText(std::to_string(m_nPos));
}

int SpinField::GetPos() {
    if (m_pEdit) {
        if (auto v = ParseInt(m_pEdit->GetText()); v && *v >= m_nLower && *v <= m_nUpper)
            m_nPos = *v;
    }
    return m_nPos;
}

bool SpinField::UserStep(int nDelta) {
    const std::int64_t nNext = std::int64_t{GetPos()} + nDelta;
    if (nNext < m_nLower || nNext > m_nUpper) return false;
    SetPos(nNext);
    if (m_notify) m_notify(m_nSpinId);
    return true;
}

}  // namespace fw
