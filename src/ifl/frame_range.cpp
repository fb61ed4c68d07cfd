/*
 * Reads frame ranges typed as text, does the arithmetic on them, finds the gaps in a list of
 * frames and writes spans back as text. ParseFrameRange moves a cursor through the text, adds one
 * span an item and stops at the first thing it cannot read. A span may run downwards, and its step
 * may miss its last frame, so counting and membership rest on Low and High, the frames really
 * reached. A step must be 1 or more, since spans divide by it.
 */
#include "ifl/frame_range.h"

#include <algorithm>
#include <limits>

namespace fw {

namespace {

constexpr std::size_t kMaxDigits = 18;  // as a frame number in a name
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Quoted(std::string_view strText) {
    return "\"" + std::string(strText) + "\"";
}

// Reads a number at pos ('-' allowed when bSigned); false when none is there.
bool ReadNumber(std::string_view s, std::size_t& pos, bool bSigned, std::int64_t& nValue,
                bool& bTooLong) {
    std::size_t i = pos;
    const bool bNegative = bSigned && i < s.size() && s[i] == '-';
    if (bNegative) ++i;
    const std::size_t nBegin = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // On failure pos stays put, so the error message can quote the text from where a number was
    // expected. A lone '-' fails too.
    if (i == nBegin) return false;
    // 18 digits fit in 64 bits, so the sum below cannot overflow. The flag lets the caller
    // complain of length rather than of form.
    if (i - nBegin > kMaxDigits) {
        bTooLong = true;
        return false;
    }
    std::int64_t n = 0;
    for (std::size_t k = nBegin; k < i; ++k) n = n * 10 + (s[k] - '0');
    nValue = bNegative ? -n : n;
    pos = i;
    return true;
}

void SkipBlanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
}

}  // namespace

std::int64_t FrameSpan::Low() const {
    if (nFirst <= nLast) return nFirst;
    // Whole steps only: 10-1x4 visits 10, 6 and 2, so the low end is 10 - 9 / 4 * 4 = 2, not 1.
    return nFirst - (nFirst - nLast) / nStep * nStep;
}

std::int64_t FrameSpan::High() const {
    if (nFirst > nLast) return nFirst;
    return nFirst + (nLast - nFirst) / nStep * nStep;
}

std::int64_t FrameSpan::Count() const {
    return (High() - Low()) / nStep + 1;
}

bool FrameSpan::Contains(std::int64_t nFrame) const {
    return nFrame >= Low() && nFrame <= High() && (nFrame - Low()) % nStep == 0;
}

std::int64_t FrameRangeList::Count() const {
    std::int64_t n = 0;
    for (const FrameSpan& span : spans) {
        const std::int64_t nSpan = span.Count();
        // Overlapping spans count twice: 1-3,2-4 gives 6. The test comes before the addition, so a
        // huge total stops at the largest value instead of overflowing.
        if (n > kMax - nSpan) return kMax;
        n += nSpan;
    }
    return n;
}

bool FrameRangeList::Contains(std::int64_t nFrame) const {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const FrameSpan& span) { return span.Contains(nFrame); });
}

std::int64_t FrameRangeList::Low() const {
    // For a list without spans this stays at the largest value and High at the smallest, so Low is
    // above High.
    std::int64_t n = kMax;
    for (const FrameSpan& span : spans) n = std::min(n, span.Low());
    return n;
}

std::int64_t FrameRangeList::High() const {
    std::int64_t n = std::numeric_limits<std::int64_t>::min();
    for (const FrameSpan& span : spans) n = std::max(n, span.High());
    return n;
}

void FrameRangeList::ForEach(const std::function<bool(std::int64_t)>& visit) const {
    for (const FrameSpan& span : spans) {
        const std::int64_t nCount = span.Count();
        const std::int64_t nDirection = span.nFirst <= span.nLast ? span.nStep : -span.nStep;
        // Frames come in the order written, repeated where spans overlap; one false from visit
        // ends the whole walk, later spans included.
        for (std::int64_t k = 0; k < nCount; ++k)
            if (!visit(span.nFirst + k * nDirection)) return;
    }
}

FrameRangeParse ParseFrameRange(std::string_view strText, bool bNegativeAllowed) {
    FrameRangeParse result;
    const std::string strForms =
        " Write frames as A, A-B, A-BxN or A-B:N, separated by commas (1-100x2).";
    FrameRangeList list;
    std::size_t pos = 0;
    SkipBlanks(strText, pos);
    if (pos == strText.size()) {
        result.strError = "The frame range is empty." + strForms;
        return result;
    }
    while (true) {
        SkipBlanks(strText, pos);
        const std::size_t nItem = pos;
        FrameSpan span;
        bool bTooLong = false;
        auto Fail = [&](std::size_t nAt) {
            if (bTooLong) {
                result.strError = "The frame range " + Quoted(strText) +
                                  " holds a number of more than 18 digits.";
            } else {
                result.strError = "The frame range " + Quoted(strText) + " cannot be read at " +
                                  Quoted(strText.substr(nAt)) + "." + strForms;
            }
            return result;
        };
        if (!ReadNumber(strText, pos, true, span.nFirst, bTooLong)) return Fail(pos);
        span.nLast = span.nFirst;
        if (pos < strText.size() && strText[pos] == '-') {
            ++pos;
            if (!ReadNumber(strText, pos, true, span.nLast, bTooLong)) return Fail(pos);
            // A step needs a range before it: 5x2 stops at x2. Blanks inside an item are refused
            // as well, as in 1 - 5.
            if (pos < strText.size() && (strText[pos] == 'x' || strText[pos] == ':')) {
                ++pos;
                if (!ReadNumber(strText, pos, false, span.nStep, bTooLong)) return Fail(pos);
                if (span.nStep == 0) {
                    result.strError = "The frame range " + Quoted(strText) +
                                      " has a step of 0. A step must be 1 or more.";
                    return result;
                }
            }
        }
        if (!bNegativeAllowed && (span.nFirst < 0 || span.nLast < 0)) {
            result.strError = "The frame range " + Quoted(strText) +
                              " holds a negative frame. Frame numbers here are 0 or more.";
            return result;
        }
        list.spans.push_back(span);
        SkipBlanks(strText, pos);
        if (pos == strText.size()) break;
        if (strText[pos] != ',') return Fail(pos == nItem ? nItem : pos);
        ++pos;
    }
    // Handed over only once the whole text is read: an error in the last item returns none of the
    // spans before it.
    result.ranges = std::move(list);
    return result;
}

// The frames must be ascending, for lower_bound and for the walk; duplicates are skipped. Gaps
// come out ascending even when the span runs downwards.
std::vector<FrameSpan> MissingFrames(const FrameSpan& span, std::span<const std::int64_t> frames) {
    std::vector<FrameSpan> missing;
    const std::int64_t nLow = span.Low(), nHigh = span.High(), nStep = span.nStep;
    std::int64_t nNext = nLow;  // the first frame of the span not yet accounted for
    auto it = std::lower_bound(frames.begin(), frames.end(), nLow);
    for (; it != frames.end() && *it <= nHigh && nNext <= nHigh; ++it) {
        if ((*it - nLow) % nStep != 0 || *it < nNext) continue;
        // Span 1-10x3 with frames 1, 2 and 10: 1 moves nNext to 4, 2 is off the step, and 10
        // leaves the gap 4-7x3.
        if (*it > nNext) missing.push_back({nNext, *it - nStep, nStep});
        nNext = *it + nStep;
    }
    if (nNext <= nHigh) missing.push_back({nNext, nHigh, nStep});
    for (FrameSpan& gap : missing)
        if (gap.nFirst == gap.nLast) gap.nStep = 1;
    return missing;
}

std::string FormatFrameSpans(std::span<const FrameSpan> spans, std::size_t nMaxSpans) {
    std::string strText;
    // A limit of 0 shows them all. Five spans with a limit of 2 may read "1-9x2, 12 and 3 more".
    const std::size_t nShown = nMaxSpans == 0 ? spans.size() : std::min(spans.size(), nMaxSpans);
    for (std::size_t i = 0; i < nShown; ++i) {
        const FrameSpan& span = spans[i];
        if (i > 0) strText += ", ";
        strText += std::to_string(span.nFirst);
        if (span.nLast != span.nFirst) strText += '-' + std::to_string(span.nLast);
        if (span.nStep > 1 && span.nLast != span.nFirst)
            strText += 'x' + std::to_string(span.nStep);
    }
    if (nShown < spans.size()) strText += " and " + std::to_string(spans.size() - nShown) + " more";
    return strText;
}

}  // namespace fw
