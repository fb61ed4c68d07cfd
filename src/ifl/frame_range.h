#pragma once

// Frame-range expressions as render farms and players write them: "7",
// "1-100", "1-100x2" or "1-100:2" (every 2nd frame), "100-1" (counting
// down), and lists of these separated by commas ("1-10,20-30x5"). Pure
// functions: the CLI's gen and from-disk read them here.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One item of a range: nFirst, then every nStep-th frame towards nLast,
// never past it (1-10x4 is 1, 5, 9). nFirst above nLast counts down.
struct FrameSpan {
    std::int64_t nFirst = 0;
    std::int64_t nLast = 0;
    std::int64_t nStep = 1;  // 1 or more

    // The lowest and highest frame the span holds (both on its step).
    std::int64_t Low() const;
    std::int64_t High() const;
    std::int64_t Count() const;
    bool Contains(std::int64_t nFrame) const;
};

// The items of an expression, in the order written.
struct FrameRangeList {
    std::vector<FrameSpan> spans;

    // How many frames the items hold, repeats counted; saturates at INT64_MAX.
    std::int64_t Count() const;
    bool Contains(std::int64_t nFrame) const;
    std::int64_t Low() const;
    std::int64_t High() const;
    // Calls visit with each frame in the order written until it returns
    // false: a range of a billion frames costs only what is taken of it.
    void ForEach(const std::function<bool(std::int64_t)>& visit) const;
};

// The expression read, or the message that says why it cannot be: empty,
// a character out of place, a step of 0, a number of more than 18 digits,
// or a negative frame where bNegativeAllowed is false.
struct FrameRangeParse {
    std::optional<FrameRangeList> ranges;
    std::string strError;
};
FrameRangeParse ParseFrameRange(std::string_view strText, bool bNegativeAllowed);

// The frames of span that are not among frames (ascending), as spans of
// span's step, ascending: what a request of those frames finds missing.
std::vector<FrameSpan> MissingFrames(const FrameSpan& span, std::span<const std::int64_t> frames);

// "7, 13-20, 21-29x2": spans written as the parser reads them; after
// nMaxSpans items (0: no limit) the rest is counted ("... and 5 more").
std::string FormatFrameSpans(std::span<const FrameSpan> spans, std::size_t nMaxSpans = 0);

}  // namespace fw
