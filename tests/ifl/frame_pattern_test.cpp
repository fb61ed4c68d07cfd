/*
 * Checks frame patterns in both directions: ParseFramePattern turns a name with a placeholder into
 * prefix, padding, tail and perhaps a range, and FormatPattern writes a scanned sequence in a
 * chosen notation. ScanSequences builds the sequences from plain file names, and
 * SequencesOfPattern picks those that a parsed pattern names. The last test closes the circle by
 * writing, parsing and finding each sequence again.
 */
#include "ifl/frame_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// A pattern as a line: prefix | padding | tail, "any" for any padding and
// the range it names.
std::string Summary(const FramePattern& p) {
    // nPadding is shown only when bAnyPadding is false, so "walk.#.exr" reads "walk. | any | .exr"
    // and "walk.####.exr" reads "walk. | 4 | .exr".
    std::string str = p.strPrefix + " | " + (p.bAnyPadding ? "any" : std::to_string(p.nPadding)) +
                      " | " + p.strTail;
    if (p.range)
        str += " [" + std::to_string(p.range->nFirst) + "-" + std::to_string(p.range->nLast) + "]";
    return str;
}

TEST(ParseFramePattern, ReadsEveryNotation) {
    struct Case {
        const char* pszName;
        std::string strSummary;  // empty: no pattern
    };
    // A single '#' or '@' stands for any padding, while several count as digits. "%d" and "$F"
    // give 1, which means not padded. A range takes its padding from its first number:
    // "[099-1000]" gives 3 and "[8-12]" gives 1.
    const Case cases[] = {
        {"walk.####.exr", "walk. | 4 | .exr"},
        {"walk.#.exr", "walk. | any | .exr"},
        {"walk.@@@.exr", "walk. | 3 | .exr"},
        {"walk.@.exr", "walk. | any | .exr"},
        {"walk.%04d.exr", "walk. | 4 | .exr"},
        {"walk.%d.exr", "walk. | 1 | .exr"},
        {"walk.%010d.exr", "walk. | 10 | .exr"},
        {"walk.$F4.exr", "walk. | 4 | .exr"},
        {"walk.$F.exr", "walk. | 1 | .exr"},
        {"walk.[0001-0240].exr", "walk. | 4 | .exr [1-240]"},
        {"walk.[0007].exr", "walk. | 4 | .exr [7-7]"},
        {"walk.[8-12].exr", "walk. | 1 | .exr [8-12]"},
        {"walk.[099-1000].exr", "walk. | 3 | .exr [99-1000]"},
        {"walk.[1000-1005].exr", "walk. | 4 | .exr [1000-1005]"},
        {"walk0001_####_beauty.exr", "walk0001_ | 4 | _beauty.exr"},
        // The last placeholder counts; the earlier one is part of the prefix.
        {"v##_walk.####.exr", "v##_walk. | 4 | .exr"},
        {"shot%d_$F3.dpx", "shot%d_ | 3 | .dpx"},
        // No placeholder, or none that reads.
        {"walk.0001.exr", ""},
        {"walk.%4d.exr", ""},
        {"walk.%0d.exr", ""},
        {"walk.[12-3].exr", ""},
        {"walk.[a-b].exr", ""},
        {"walk.[0001.exr", ""},
        {"100%.exr", ""},
        {"$HOME.exr", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::optional<FramePattern> pattern = ParseFramePattern(c.pszName);
        // No pattern becomes an empty string, so names that must not parse go through the same
        // comparison.
        EXPECT_EQ(pattern ? Summary(*pattern) : std::string(), c.strSummary);
    }
}

// The digits come in by value, so the loop can turn this copy into full names and hand it back.
std::vector<std::string> Names(const std::string& strPrefix, std::vector<std::string> digits,
                               const std::string& strTail) {
    for (std::string& s : digits) s = strPrefix + s + strTail;
    return digits;
}

// The peers' cases worth keeping: padding across 999/1000 and 9999/10000,
// versions in names, numbers in the middle.
TEST(SequencesOfPattern, FindsTheSequenceTheNotationsName) {
    const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (auto part : {Names("walk.", {"0998", "0999", "1000", "1001"}, ".exr"),
                          Names("f.", {"999", "1000", "1001"}, ".png"),
                          Names("g.", {"9998", "9999", "10000"}, ".png"),
                          Names("shot_v002.", {"0101", "0102"}, ".dpx"),
                          Names("walk", {"0001", "0002"}, "_beauty.exr"),
                          Names("mix.", {"01", "02", "003"}, ".tga")})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    // SequencesOfPattern returns pointers into this vector, so it has to outlive every result and
    // must not change meanwhile.
    const std::vector<FrameSequence> sequences = ScanSequences(names);
    struct Case {
        const char* pszPattern;
        std::vector<std::string> found;  // RangePatternOf of each
    };
    // A zero in front fixes the width: "0998" makes walk a sequence of 4 digits, so "###" and "%d"
    // find nothing. Without such a zero the sequence is not padded, and both "%d" and a count
    // equal to its shortest number find it: "f.###.png" finds 999-1001 and "f.####.png" does not.
    // The mix files have two widths and so form two sequences; only "#" finds both.
    const Case cases[] = {
        {"walk.####.exr", {"walk.[0998-1001].exr"}},
        {"walk.%04d.exr", {"walk.[0998-1001].exr"}},
        {"walk.$F4.exr", {"walk.[0998-1001].exr"}},
        {"walk.@@@@.exr", {"walk.[0998-1001].exr"}},
        {"walk.#.exr", {"walk.[0998-1001].exr"}},
        {"walk.[0998-1001].exr", {"walk.[0998-1001].exr"}},
        {"walk.###.exr", {}},
        {"walk.%d.exr", {}},
        // Not padded: widths differ and no number has a zero in front.
        {"f.%d.png", {"f.[999-1001].png"}},
        {"f.###.png", {"f.[999-1001].png"}},
        {"f.####.png", {}},
        {"g.####.png", {"g.[9998-10000].png"}},
        {"g.$F.png", {"g.[9998-10000].png"}},
        {"shot_v002.####.dpx", {"shot_v002.[0101-0102].dpx"}},
        {"shot_v###.0101.dpx", {}},
        {"walk####_beauty.exr", {"walk[0001-0002]_beauty.exr"}},
        {"mix.##.tga", {"mix.[01-02].tga"}},
        {"mix.#.tga", {"mix.[01-02].tga", "mix.[003].tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPattern);
        std::vector<std::string> found;
        // The parsed pattern is used without a check, so each pattern in the table must be one
        // that parses.
        for (const FrameSequence* p :
             SequencesOfPattern(sequences, *ParseFramePattern(c.pszPattern)))
            found.push_back(RangePatternOf(*p));
        EXPECT_EQ(found, c.found);
    }
}

TEST(FormatPattern, WritesEachNotation) {
    const std::vector<FrameSequence> sequences =
        ScanSequences({"walk.0001.exr", "walk.0240.exr", "run_8.tif", "run_10.tif",
                       "a[1]*.0001.png", "a[1]*.12345.png"});
    // The expected lines go by position, and the scan's order is a[1]*, run, walk, not the order
    // of the names given.
    ASSERT_EQ(sequences.size(), 3u);
    struct Case {
        const char* pszNotation;
        std::vector<std::string> lines;  // a[1]*, run, walk
    };
    // A range gives the first and last frame even if those between are absent: walk has just two
    // files and still reads 1-240. In glob the name's own '[', ']' and '*' are put in brackets to
    // stand for themselves. A '*' follows the digits where numbers may be longer than the padding,
    // as with 12345 at padding 4.
    const Case cases[] = {
        {"hash", {"a[1]*.####.png", "run_#.tif", "walk.####.exr"}},
        {"range", {"a[1]*.[0001-12345].png", "run_[8-10].tif", "walk.[0001-0240].exr"}},
        {"printf", {"a[1]*.%04d.png", "run_%d.tif", "walk.%04d.exr"}},
        {"houdini", {"a[1]*.$F4.png", "run_$F.tif", "walk.$F4.exr"}},
        {"nuke", {"a[1]*.%04d.png 1-12345", "run_%d.tif 8-10", "walk.%04d.exr 1-240"}},
        {"rv", {"a[1]*.1-12345#.png", "run_8-10@.tif", "walk.1-240#.exr"}},
        {"glob",
         {"a[[]1[]][*].[0-9][0-9][0-9][0-9]*.png", "run_[0-9]*.tif",
          "walk.[0-9][0-9][0-9][0-9].exr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszNotation);
        const std::optional<PatternNotation> notation = PatternNotationNamed(c.pszNotation);
        // Stops here on a name that is not known, since the notation is dereferenced below.
        ASSERT_TRUE(notation);
        std::vector<std::string> lines;
        for (const FrameSequence& seq : sequences) lines.push_back(FormatPattern(seq, *notation));
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_FALSE(PatternNotationNamed("shake"));
}

// Every pattern this program writes reads back as the sequence it names.
TEST(FormatPattern, ReadsBackAsTheSameSequence) {
    // "v2_shot.$F.0001.tif" has a placeholder in its own prefix. It reads back correctly only
    // because the last placeholder in a pattern counts.
    const std::vector<FrameSequence> sequences =
        ScanSequences({"walk.0001.exr", "walk.0002.exr", "f.999.png", "f.1000.png",
                       "v2_shot.$F.0001.tif", "b.100.tga", "b.101.tga"});
    for (const FrameSequence& seq : sequences) {
        for (PatternNotation notation : {PatternNotation::kHash, PatternNotation::kRange,
                                         PatternNotation::kPrintf, PatternNotation::kHoudini}) {
            const std::string strPattern = FormatPattern(seq, notation);
            SCOPED_TRACE(strPattern);
            const std::optional<FramePattern> pattern = ParseFramePattern(strPattern);
            ASSERT_TRUE(pattern);
            const std::vector<const FrameSequence*> found = SequencesOfPattern(sequences, *pattern);
            // Comparing addresses asks for this very sequence and no other beside it; an equal
            // copy would not do.
            EXPECT_EQ(found, std::vector<const FrameSequence*>{&seq});
        }
    }
}

}  // namespace
}  // namespace fw
