/*
 * Turns text into an int in four ways that differ in what they accept and in how they treat
 * numbers that are too large. Two return nothing for those, the other two hold the result at a
 * bound. Three accumulate digits in a wider type and cap or stop early, so long input cannot
 * overflow.
 */
#include "core/whole_number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>

namespace fw {

namespace {

bool IsBlank(char c) {
    // The cast matters: isspace is undefined for negative char values other than EOF.
    return std::isspace(static_cast<unsigned char>(c));
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c));
}

}  // namespace

std::optional<int> ParseFieldInt(std::string_view strText) {
    size_t i = 0, n = strText.size();
    while (i < n && IsBlank(strText[i])) ++i;
    bool bNegative = false;
    if (i < n && (strText[i] == '+' || strText[i] == '-')) bNegative = strText[i++] == '-';
    const size_t nDigitsAt = i;
    std::int64_t v = 0;
    while (i < n && IsDigit(strText[i])) {
        v = v * 10 + (strText[i++] - '0');
        // One past INT_MAX must survive until the sign is applied: "-2147483648" is valid, while
        // "2147483648" is refused below.
        if (v > std::int64_t{INT_MAX} + 1) return std::nullopt;
    }
    if (i == nDigitsAt) return std::nullopt;
    while (i < n && IsBlank(strText[i])) ++i;
    if (i != n) return std::nullopt;
    if (bNegative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<int> ParseExactInt(std::string_view strText) {
    int nValue = 0;
    const char* pEnd = strText.data() + strText.size();
    const auto [p, ec] = std::from_chars(strText.data(), pEnd, nValue);
    // from_chars stops at the first character it cannot use, so "12a" yields 12 with p short of
    // pEnd.
    if (strText.empty() || ec != std::errc() || p != pEnd) return std::nullopt;
    return nValue;
}

int LeadingInt(std::string_view strText) {
    size_t i = 0, n = strText.size();
    while (i < n && IsBlank(strText[i])) ++i;
    bool bNegative = false;
    if (i < n && (strText[i] == '+' || strText[i] == '-')) bNegative = strText[i++] == '-';
    std::int64_t v = 0;
    while (i < n && IsDigit(strText[i])) {
        // Capping at each digit still consumes the rest; negated, the cap is exactly INT_MIN.
        v = std::min<std::int64_t>(v * 10 + (strText[i++] - '0'), std::int64_t{INT_MAX} + 1);
    }
    if (bNegative) v = -v;
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

std::optional<int> ParseClampedInt(std::string_view strText, int nLow, int nHigh) {
    const bool bNegative = strText.starts_with('-');
    const std::string_view strDigits = strText.substr(bNegative ? 1 : 0);
    if (strDigits.empty() || strDigits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // Past the bounds' digits every number lies beyond them.
    long long nValue = 0;
    for (const char c : strDigits) {
        nValue = nValue * 10 + (c - '0');
        // Already beyond any int, so the digits left cannot change the clamped result.
        if (nValue > (1LL << 40)) break;
    }
    if (bNegative) nValue = -nValue;
    return static_cast<int>(std::clamp<long long>(nValue, nLow, nHigh));
}

}  // namespace fw
