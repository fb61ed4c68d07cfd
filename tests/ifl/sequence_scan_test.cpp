/*
 * Feeds lists of file names, held only as strings, to the frame scanner and checks the sequences
 * that come back. Small helpers build the names, the scan groups them, and a one-line text of each
 * sequence is compared with an expected line, so a failed check shows the whole difference at
 * once. Further tests start from a scan's result and look up a name in it, turn it into a pattern
 * or take empty frames out of it. The splitting of a single name and the writing of frame ranges
 * are checked directly, without a scan.
 */
#include "ifl/sequence_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ifl/frame_pattern.h"

namespace fw {
namespace {

// One sequence as a line: its range pattern, frame count, step, missing and
// empty frames and whether other paddings of its name exist.
std::string Summary(const FrameSequence& s) {
    // n counts the frames still in the run, so it drops when empty ones are set aside, while the
    // pattern keeps its ends: three empty frames out of three give "[0001-0003] n=0".
    std::string str = RangePatternOf(s) + " n=" + std::to_string(s.frames.size());
    // This part and the ones below appear only when they differ from the plain case, so an
    // expected line without them also asserts step 1, no gaps, no empty frames and a single
    // padding.
    if (s.nStep != 1) str += " step=" + std::to_string(s.nStep);
    if (!s.missing.empty()) str += " missing=" + FormatFrameRanges(s.missing);
    if (!s.empty.empty()) str += " empty=" + FormatFrameRanges(s.empty);
    if (s.bMixedPadding) str += " mixed";
    return str;
}

// Builds prefix + number + tail, so the caller puts the dots into the two strings. Numbers must
// not be negative, because the zeros would go in front of the minus sign.
std::vector<std::string> Frames(const std::string& strPrefix, std::initializer_list<int> frames,
                                int nDigits, const std::string& strTail) {
    std::vector<std::string> names;
    for (int n : frames) {
        std::string s = std::to_string(n);
        // A number longer than nDigits stays as it is: 10 at one digit gives "10". Without the
        // test, nDigits - s.size() would wrap around to a huge unsigned count.
        if (static_cast<int>(s.size()) < nDigits) s.insert(0, nDigits - s.size(), '0');
        names.push_back(strPrefix + s + strTail);
    }
    return names;
}

// Both ends are included; a first frame above the last gives no names.
std::vector<std::string> Range(const std::string& strPrefix, int nFirst, int nLast, int nDigits,
                               const std::string& strTail) {
    std::vector<std::string> names;
    for (int n = nFirst; n <= nLast; ++n) {
        const std::vector<std::string> one = Frames(strPrefix, {n}, nDigits, strTail);
        names.push_back(one.front());
    }
    return names;
}

// Keeps the order of the parts, so a test can hand in take2 before take1 and see that the scan
// sorts them.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct ScanCase {
    const char* pszName;
    std::vector<std::string> names;
    std::vector<std::string> expected;  // Summary of each sequence, in order
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ScanCase& c) {
    return os << c.pszName;
}

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, GroupsNamesIntoSequences) {
    std::vector<std::string> summaries;
    for (const FrameSequence& s : ScanSequences(GetParam().names)) summaries.push_back(Summary(s));
    EXPECT_EQ(summaries, GetParam().expected);
}

// In the roll-over case 099 sets three digits and 1000 has merely outgrown them, so all four names
// are one run. Beside 001, however, 0003 has a zero in front at four digits, which makes two
// paddings. In the gaps case 13 frames are present and 1 + 1 + 9 are missing, together the 24 from
// first to last. The 19-digit number is refused although it would fit a signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Names, ScanTable,
    ::testing::Values(
        ScanCase{"padded",
                 {"walk.0003.tga", "walk.0001.tga", "walk.0002.tga"},
                 {"walk.[0001-0003].tga n=3"}},
        ScanCase{"unpadded widths differ",
                 {"walk.10.tga", "walk.8.tga", "walk.9.tga"},
                 {"walk.[8-10].tga n=3"}},
        ScanCase{"padding that rolls over is one padding",
                 {"walk.998.tga", "walk.999.tga", "walk.1000.tga", "walk.099.tga"},
                 {"walk.[099-1000].tga n=4 missing=100-997"}},
        ScanCase{"mixed padding is reported, not merged",
                 {"walk.001.tga", "walk.002.tga", "walk.0003.tga", "walk.0004.tga"},
                 {"walk.[001-002].tga n=2 mixed", "walk.[0003-0004].tga n=2 mixed"}},
        ScanCase{"a short number beside padded ones is mixed",
                 {"walk.8.tga", "walk.0009.tga", "walk.0010.tga"},
                 {"walk.[8].tga n=1 mixed", "walk.[0009-0010].tga n=2 mixed"}},
        ScanCase{
            "two takes side by side",
            Join({Range("take2_walk.", 1, 3, 4, ".tga"), Range("take1_walk.", 5, 6, 4, ".tga")}),
            {"take1_walk.[0005-0006].tga n=2", "take2_walk.[0001-0003].tga n=3"}},
        ScanCase{"dots and underscores",
                 {"walk_12.exr", "walk_13.exr", "run.5.exr"},
                 {"run.[5].exr n=1", "walk_[12-13].exr n=2"}},
        ScanCase{"digits inside the prefix",
                 {"shot010_v2.0123.dpx", "shot010_v2.0124.dpx", "shot010_v3.0123.dpx"},
                 {"shot010_v2.[0123-0124].dpx n=2", "shot010_v3.[0123].dpx n=1"}},
        ScanCase{"a four-character extension",
                 {"walk.0001.tiff", "walk.0002.tiff", "walk.0001.tif"},
                 {"walk.[0001].tif n=1", "walk.[0001-0002].tiff n=2"}},
        ScanCase{"the same name in other extensions or cases are other sequences",
                 {"walk.0001.tga", "WALK.0002.tga", "walk.0002.TGA"},
                 {"WALK.[0002].tga n=1", "walk.[0002].TGA n=1", "walk.[0001].tga n=1"}},
        ScanCase{"gaps",
                 Frames("walk.", {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 24}, 4, ".tga"),
                 {"walk.[0001-0024].tga n=13 missing=7, 13, 15-23"}},
        ScanCase{"every second frame",
                 Frames("walk.", {1, 3, 5, 9, 11}, 4, ".tga"),
                 {"walk.[0001-0011].tga n=5 step=2 missing=7"}},
        ScanCase{"two frames make no step",
                 Frames("walk.", {1, 4}, 4, ".tga"),
                 {"walk.[0001-0004].tga n=2 missing=2-3"}},
        ScanCase{"a regular step from a frame that is not on it",
                 Frames("walk.", {10, 20, 30, 40}, 4, ".tga"),
                 {"walk.[0010-0040].tga n=4 step=10"}},
        ScanCase{"text between the number and the extension",
                 {"walk0001_beauty.exr", "walk0002_beauty.exr", "walk0001_depth.exr"},
                 {"walk[0001-0002]_beauty.exr n=2", "walk[0001]_depth.exr n=1"}},
        ScanCase{"a '-' before the digits belongs to the prefix",
                 {"walk.-001.tga", "walk.-002.tga"},
                 {"walk.-[001-002].tga n=2"}},
        ScanCase{
            "natural order, case aside",
            {"shot10.1.png", "shot2.1.png", "Beta.1.png", "alpha.1.png"},
            {"alpha.[1].png n=1", "Beta.[1].png n=1", "shot2.[1].png n=1", "shot10.[1].png n=1"}},
        ScanCase{"one frame", {"walk.0007.tga"}, {"walk.[0007].tga n=1"}},
        ScanCase{"names that are no frames",
                 {"notes.txt", "walk.tga", "README", "walk0001", "walk.0001.", ".0001",
                  "line\nbreak0001.tga", "walk.1234567890123456789.tga"},
                 {}},
        ScanCase{"no names", {}, {}}));

// The padding the Digits field regenerates the names with: a zero in front
// tells it; without one, numbers of several widths are not padded (f.99 was
// written, not f.099), numbers of one width are that width's.
TEST(ScanSequences, PadsAsTheNamesWereWritten) {
    struct Case {
        std::vector<std::string> names;
        int nPadding;
    };
    // In the third case 0999 sets four digits and 10000 outgrows them, giving 4. The first has
    // widths 3 and 4 with no zero in front, giving 1.
    const Case cases[] = {
        {{"f.999.png", "f.1000.png", "f.1001.png"}, 1},
        {{"f.9999.png", "f.10000.png"}, 1},
        {{"f.0999.png", "f.1000.png", "f.10000.png"}, 4},
        {{"f.09999.png", "f.10000.png"}, 5},
        {{"f.1000.png", "f.1001.png"}, 4},
        {{"f.8.png", "f.9.png"}, 1},
        {{"f.98.png", "f.99.png", "f.100.png"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        const std::vector<FrameSequence> sequences = ScanSequences(c.names);
        // Stops the whole test, later cases included, since sequences[0] must not be read from an
        // empty result.
        ASSERT_EQ(sequences.size(), 1u);
        EXPECT_EQ(sequences[0].nPadding, c.nPadding);
        EXPECT_FALSE(sequences[0].bMixedPadding);
    }
}

TEST(SplitFrameName, TakesTheLastDigitsBeforeTheExtension) {
    // The digits in "shot010" and "v2" stay in the prefix, as does the dot before 0123; the dot
    // before the extension is in none of the parts.
    const std::optional<FrameName> name = SplitFrameName("shot010_v2.0123.dpx");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->prefix, "shot010_v2.");
    EXPECT_EQ(name->digits, "0123");
    EXPECT_EQ(name->suffix, "");
    EXPECT_EQ(name->ext, "dpx");
}

TEST(FrameSequence, FindsTheSequenceOfANameAndItsPattern) {
    const std::vector<std::string> names =
        Join({Range("walk.", 1, 3, 4, ".tga"), Range("run_", 8, 10, 1, ".exr")});
    const std::vector<FrameSequence> sequences = ScanSequences(names);
    ASSERT_EQ(sequences.size(), 2u);
    const FrameSequence* pWalk = FindSequenceOf(sequences, "walk.0002.tga");
    ASSERT_TRUE(pWalk);
    // One # stands for each digit of padding, so the unpadded run_8 to run_10 get a single #
    // although 10 has two digits.
    EXPECT_EQ(PatternOf(*pWalk), "walk.####.tga");
    EXPECT_EQ(pWalk->names, Range("walk.", 1, 3, 4, ".tga"));
    EXPECT_EQ(PatternOf(*FindSequenceOf(sequences, "run_9.exr")), "run_#.exr");
    // The name would fit walk.####.tga, but a sequence is found only for a name it holds.
    EXPECT_EQ(FindSequenceOf(sequences, "walk.0004.tga"), nullptr);
}

TEST(FormatFrameRanges, WritesRangesAndCountsWhatItLeavesOut) {
    const std::vector<FrameRange> ranges{{7, 7}, {13, 13}, {100, 180}, {200, 201}};
    EXPECT_EQ(FormatFrameRanges(ranges), "7, 13, 100-180, 200-201");
    // The limit and the rest both count ranges, not frames: "2 more" stands for 100-180 and
    // 200-201, which are 83 frames.
    EXPECT_EQ(FormatFrameRanges(ranges, 2), "7, 13 and 2 more");
    EXPECT_EQ(FormatFrameRanges({}), "");
}

// Frames of empty files set aside: the run, its step and its gaps stay
// those of every name; the empty frames are runs of their own.
TEST(SetAsideEmptyFrames, TakesEmptyFramesOutOfTheRun) {
    struct Case {
        const char* pszName;
        std::vector<std::string> names;
        std::vector<std::string> emptyNames;
        std::string strExpected;
    };
    const std::vector<std::string> steps = Frames("walk.", {1, 3, 5, 7, 9}, 4, ".tga");
    // Empty frames join into one range when they are neighbours on the step: 3 and 5 give "3-5" at
    // step 2, but "3, 5" at step 1 with frame 4 missing between them.
    const Case cases[] = {
        {"runs of empty frames", Range("walk.", 1, 10, 4, ".tga"),
         Frames("walk.", {3, 4, 5, 8}, 4, ".tga"), "walk.[0001-0010].tga n=6 empty=3-5, 8"},
        {"a missing frame parts two empty ones", Frames("walk.", {1, 2, 3, 5, 6}, 4, ".tga"),
         Frames("walk.", {3, 5}, 4, ".tga"), "walk.[0001-0006].tga n=3 missing=4 empty=3, 5"},
        {"the first and last empty keep the run's ends", Range("walk.", 1, 4, 4, ".tga"),
         Frames("walk.", {1, 4}, 4, ".tga"), "walk.[0001-0004].tga n=2 empty=1, 4"},
        {"on a step", steps, Frames("walk.", {3, 5}, 4, ".tga"),
         "walk.[0001-0009].tga n=3 step=2 empty=3-5"},
        {"every frame empty", Range("walk.", 1, 3, 4, ".tga"), Range("walk.", 1, 3, 4, ".tga"),
         "walk.[0001-0003].tga n=0 empty=1-3"},
        {"none empty", Range("walk.", 1, 3, 4, ".tga"), {}, "walk.[0001-0003].tga n=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::vector<FrameSequence> sequences = ScanSequences(c.names);
        ASSERT_EQ(sequences.size(), 1u);
        FrameSequence& seq = sequences[0];
        // These are positions in seq.names, not in c.names, and must be gathered before the call
        // below takes names out.
        std::vector<std::size_t> emptyNames;
        for (std::size_t i = 0; i < seq.names.size(); ++i)
            if (std::find(c.emptyNames.begin(), c.emptyNames.end(), seq.names[i]) !=
                c.emptyNames.end())
                emptyNames.push_back(i);
        SetAsideEmptyFrames(seq, emptyNames);
        EXPECT_EQ(Summary(seq), c.strExpected);
        // Counts frames, not ranges: "3-5" at step 2 is two.
        EXPECT_EQ(seq.EmptyCount(), static_cast<std::int64_t>(c.emptyNames.size()));
        // What is left are the other names, each with its frame.
        ASSERT_EQ(seq.names.size(), seq.frames.size());
        for (std::size_t i = 0; i < seq.names.size(); ++i) {
            EXPECT_EQ(std::find(c.emptyNames.begin(), c.emptyNames.end(), seq.names[i]),
                      c.emptyNames.end());
            // std::stoll reads base 10 by default, so the zeros in front do not turn "0010" into
            // octal.
            EXPECT_EQ(std::stoll(std::string(SplitFrameName(seq.names[i])->digits)), seq.frames[i]);
        }
    }
}

// The distances are 2, 8 and 2, so the step is 2. Counting every number from 1 to 13 that has no
// file would give 9 instead of 3.
TEST(FrameSequence, CountsMissingFramesOnItsStep) {
    const std::vector<FrameSequence> sequences =
        ScanSequences(Frames("walk.", {1, 3, 11, 13}, 4, ".tga"));
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0].nStep, 2);
    EXPECT_EQ(sequences[0].MissingCount(), 3);  // 5, 7, 9
}

}  // namespace
}  // namespace fw
