/*
 * Checks how frame range text is read, what the resulting list answers, and how the frames missing
 * from a request are written out. ParseFrameRange gives either ranges or an error text, and the
 * list then serves counts, bounds and membership. MissingFrames compares one requested span with
 * the frames present, and FormatFrameSpans turns the gaps into text. Ranges of 10^18 frames are
 * among the cases, so none of this may walk frame by frame.
 */
#include "ifl/frame_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// The frames an expression holds, in the order written, at most 12.
std::string FramesOf(const FrameRangeList& list) {
    std::string str;
    int n = 0;
    // Returning false ends the walk. The twelfth frame is still added before the count stops it,
    // and without that stop the longest case would not finish.
    list.ForEach([&](std::int64_t nFrame) {
        str += (str.empty() ? "" : " ") + std::to_string(nFrame);
        return ++n < 12;
    });
    return str;
}

TEST(ParseFrameRange, ReadsTheFieldsNotations) {
    struct Case {
        const char* pszText;
        std::string strFrames;
        std::int64_t nCount;
    };
    // A step never goes past the end: "1-9x3" stops at 7 because 10 lies beyond 9. A first number
    // above the second counts down, so "10-1x4" gives 10, 6, 2. In "-5--3" the middle '-'
    // separates and the other two are signs.
    const Case cases[] = {
        {"7", "7", 1},
        {"1-5", "1 2 3 4 5", 5},
        {"1-10x3", "1 4 7 10", 4},
        {"1-9x3", "1 4 7", 3},
        {"1-9:4", "1 5 9", 3},
        {"5-1", "5 4 3 2 1", 5},
        {"10-1x4", "10 6 2", 3},
        {"1-3,10,20-24x2", "1 2 3 10 20 22 24", 7},
        {" 1-3 , 7 ", "1 2 3 7", 4},
        {"-5--3", "-5 -4 -3", 3},
        {"-2-2", "-2 -1 0 1 2", 5},
        {"0-999999999999999999", "0 1 2 3 4 5 6 7 8 9 10 11", 1000000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        const FrameRangeParse parsed = ParseFrameRange(c.pszText, true);
        ASSERT_TRUE(parsed.ranges) << parsed.strError;
        EXPECT_EQ(FramesOf(*parsed.ranges), c.strFrames);
        EXPECT_EQ(parsed.ranges->Count(), c.nCount);
    }
}

TEST(ParseFrameRange, SaysWhyARangeCannotBeRead) {
    const std::string strForms =
        " Write frames as A, A-B, A-BxN or A-B:N, separated by commas (1-100x2).";
    struct Case {
        const char* pszText;
        bool bNegativeAllowed;
        std::string strError;
    };
    // The second quoted part is the text left where reading stopped. "1,,2" stops at ",2" with the
    // first comma already taken, and "1-" stops at the very end, which leaves "".
    const Case cases[] = {
        {"", true, "The frame range is empty." + strForms},
        {"  ", true, "The frame range is empty." + strForms},
        {"1-", true, "The frame range \"1-\" cannot be read at \"\"." + strForms},
        {"1-10y2", true, "The frame range \"1-10y2\" cannot be read at \"y2\"." + strForms},
        {"1,,2", true, "The frame range \"1,,2\" cannot be read at \",2\"." + strForms},
        {"1-10x", true, "The frame range \"1-10x\" cannot be read at \"\"." + strForms},
        {"1-10x-2", true, "The frame range \"1-10x-2\" cannot be read at \"-2\"." + strForms},
        {"a", true, "The frame range \"a\" cannot be read at \"a\"." + strForms},
        {"1-10x0", true, "The frame range \"1-10x0\" has a step of 0. A step must be 1 or more."},
        {"1234567890123456789", true,
         "The frame range \"1234567890123456789\" holds a number of more than 18 digits."},
        {"-1-5", false,
         "The frame range \"-1-5\" holds a negative frame. Frame numbers here are 0 or more."},
        {"5--1", false,
         "The frame range \"5--1\" holds a negative frame. Frame numbers here are 0 or more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        const FrameRangeParse parsed = ParseFrameRange(c.pszText, c.bNegativeAllowed);
        EXPECT_FALSE(parsed.ranges);
        EXPECT_EQ(parsed.strError, c.strError);
    }
}

TEST(FrameRangeList, TellsWhatItHolds) {
    // Low is 2 and not the written 1, because the steps down from 10 are 10, 6 and 2.
    const FrameRangeList list = *ParseFrameRange("10-1x4,20-30:5", false).ranges;
    EXPECT_EQ(list.Low(), 2);
    EXPECT_EQ(list.High(), 30);
    for (std::int64_t n : {2, 6, 10, 20, 25, 30}) EXPECT_TRUE(list.Contains(n)) << n;
    // 14 would fit the step of 4 from 10 but lies outside that range; 3 and 21 lie inside a range
    // but off its step.
    for (std::int64_t n : {1, 3, 14, 21, 31}) EXPECT_FALSE(list.Contains(n)) << n;
}

// What a request finds missing grows with the gaps, not their size.
TEST(MissingFrames, AreSpansOnTheRequestsStep) {
    struct Case {
        FrameSpan span;
        std::vector<std::int64_t> frames;
        std::string strMissing;
    };
    // Only frames on the request's step matter. For 1-9 by 2 the frames 2 and 4 are ignored, and 5
    // and 7 are missing as one span, "5-7x2". The request 10-1 by 3 wants 10, 7, 4, 1; with 4 and
    // 10 there, the gaps come out in rising order as "1, 7".
    const Case cases[] = {
        {{1, 10, 1}, {1, 2, 3, 7, 8}, "4-6, 9-10"},
        {{1, 10, 1}, {}, "1-10"},
        {{1, 9, 2}, {1, 2, 3, 4, 9}, "5-7x2"},
        {{10, 1, 3}, {4, 10}, "1, 7"},
        {{1, 5, 1}, {0, 1, 2, 3, 4, 5, 6}, ""},
        {{0, 999999999999999999, 1}, {0, 999999999999999999}, "1-999999999999999998"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strMissing);
        EXPECT_EQ(FormatFrameSpans(MissingFrames(c.span, c.frames)), c.strMissing);
    }
    const std::vector<FrameSpan> spans{{1, 1, 1}, {3, 9, 2}, {20, 30, 1}};
    // The limit counts spans, not frames: two are written and the third is only counted, though it
    // holds 11 frames.
    EXPECT_EQ(FormatFrameSpans(spans, 2), "1, 3-9x2 and 1 more");
}

}  // namespace
}  // namespace fw
