/*
 * Checks the text format in memory, with no editor or disk: splitting bytes into lines, parsing a
 * line into an Entry, formatting it back, and doing all of this for a whole file. Most tests are
 * tables of input and expected result. Two rules run through them: what is read must come back
 * unchanged except for line ends and a multiplier of exactly 1, and an error reports its line and
 * keeps the rows before it.
 */
#include "ifl/ifl_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::test {
namespace {

struct LineCase {
    std::string strLine, strTitle, strExt, strM;
    std::string strWritten;  // the line a save writes back
};

// The classic entry and comment lines, then lines outside that form which
// must still come back byte for byte.
const LineCase kLines[] = {
    {"walk0001.tga", "walk0001", "tga", "", "walk0001.tga"},
    {"walk0002.tga 3", "walk0002", "tga", "3", "walk0002.tga 3"},
    {"walk0003.tga 12", "walk0003", "tga", "12", "walk0003.tga 12"},
    {"walk0004.tga 1", "walk0004", "tga", "1", "walk0004.tga"},
    {".tga", "", "tga", "", ".tga"},
    {";first take", ";first take", "", "", ";first take"},
    {"; a. b", "; a. b", "", "", "; a. b"},
    {" ;x.tga", " ;x", "tga", "", " ;x.tga"},
    {"a.tg", "a", "tg", "", "a.tg"},
    {"a.tga  3", "a", "tga", " 3", "a.tga  3"},
    {"\xe9t\xe9.tga 2", "\xe9t\xe9", "tga", "2", "\xe9t\xe9.tga 2"},
    {"shot.0001.tga 3", "shot.0001", "tga", "3", "shot.0001.tga 3"},
    {"renders/v1.2/walk0001.tga", "renders/v1.2/walk0001", "tga", "", "renders/v1.2/walk0001.tga"},
    {"walk0001.tiff", "walk0001", "tiff", "", "walk0001.tiff"},
    {"walk0001.tiff 2", "walk0001", "tiff", "2", "walk0001.tiff 2"},
    {"shot.0001.tga 1", "shot.0001", "tga", "1", "shot.0001.tga"},
    {"a.tgax3", "a", "tgax3", "", "a.tgax3"},
    {"a.", "a.", "", "", "a."},
    {"a.tga ", "a.tga ", "", "", "a.tga "},
    {"a.b.", "a", "b.", "", "a.b."},
};

// The title runs to the last dot that has text after it: "shot.0001.tga 3" gives "shot.0001",
// "tga" and "3", and "a.b." gives "a" and "b.". The first space after the extension starts the
// multiplier, so "a.tga  3" keeps " 3". With nothing after that space or dot, as in "a.tga " or
// "a.", the whole line becomes the title.
TEST(IflLine, SplitsAndWritesEachLineBack) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.strLine);
        // The parser fills only the other cells, so the number 7 has to survive.
        Entry e = Entry::Make("7");
        ASSERT_TRUE(ParseIflLine(c.strLine, e));
        EXPECT_EQ(e.Cell(COL_NUMBER), "7");
        EXPECT_EQ(e.Cell(COL_TITLE), c.strTitle);
        EXPECT_EQ(e.Cell(COL_EXT), c.strExt);
        EXPECT_EQ(e.Cell(COL_MULTIPLIER), c.strM);
        EXPECT_EQ(FormatIflLine(e), c.strWritten);
    }
}

TEST(IflLine, LinesWithoutDotOrCommentAreInvalid) {
    for (const char* line : {"", "walk0001", " ;comment", "tga 3"}) {
        // A refused line must leave the entry as it was, which the title "kept" shows.
        Entry e = Entry::Make("1", "kept");
        EXPECT_FALSE(ParseIflLine(line, e)) << line;
        EXPECT_EQ(e.Cell(COL_TITLE), "kept") << line;
    }
}

TEST(IflLine, WriterLeavesOutEmptyExtAndMultiplierOne) {
    // Only the exact text "1" is left out. "01" and " 1" are written as they stand, or a line read
    // that way would not come back the same. Without an extension the multiplier is dropped,
    // whatever it is.
    const std::pair<Entry, std::string> rows[] = {
        {Entry::Make("1", "a", "tga", "1"), "a.tga"},
        {Entry::Make("1", "a", "tga", ""), "a.tga"},
        {Entry::Make("1", "a", "tga", "01"), "a.tga 01"},
        {Entry::Make("1", "a", "tga", " 1"), "a.tga  1"},
        {Entry::Make("1", "no ext", "", "5"), "no ext"},
        {Entry::Make("1", ";note", "", ""), ";note"},
    };
    for (const auto& [entry, line] : rows) EXPECT_EQ(FormatIflLine(entry), line);
}

TEST(IflLines, LineEnds) {
    using Lines = std::vector<std::string_view>;
    // A line feed ends a line and takes at most one CR before it along, so "a\r\r\n" gives "a\r"
    // and a CR at the very end stays. A final line end opens no further empty line. The length 5
    // is given because a plain literal would stop at the zero byte.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"a\r", {"a\r"}},
        {"a\r\r\n", {"a\r"}},
        {std::string("a\0b\nc", 5), {std::string_view("a\0b", 3), "c"}},
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(SplitIflLines(bytes), lines) << bytes;
}

TEST(IflFile, ReportsTheFirstErrorInLineOrder) {
    struct Case {
        std::string bytes;
        int nMaxLines;
        IflError error;
        int nErrorLine;
        size_t nRows;
    };
    // Error lines count from 1, with 0 for none, and nRows is the number of lines accepted before
    // the error. In the last case the closing CR has no line feed after it and so stays in the
    // line.
    const Case cases[] = {
        {"", 5, IflError::None, 0, 0},
        {"a.tga\r\n;c\r\nb.tga 2", 3, IflError::None, 0, 3},
        {"bad\na.tga\n", 5, IflError::InvalidLine, 1, 0},
        {"a.tga\nb.tga\n\n", 5, IflError::InvalidLine, 3, 2},
        {"a.tga\nb.tga\nc.tga\n", 2, IflError::TooManyLines, 3, 2},
        // The line that does not fit is refused before it is read.
        {"a.tga\nbad\n", 1, IflError::TooManyLines, 2, 1},
        {"a.tga\n", 0, IflError::TooManyLines, 1, 0},
        {"shot.v2.final 1\r\n;c.tga 1\nwalk.0001.exr 01\nb.tga 1\na.tga\r", 9, IflError::None, 0,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const IflParseResult r = ParseIflFile(c.bytes, c.nMaxLines);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.nErrorLine, c.nErrorLine);
        EXPECT_EQ(r.rows.size(), c.nRows);
        // Straight from the bytes to the bytes saved, as the rows read and
        // written give them.
        const IflReformatResult saved = ReformatIflFile(c.bytes, c.nMaxLines);
        EXPECT_EQ(saved.error, c.error);
        EXPECT_EQ(saved.nErrorLine, c.nErrorLine);
        EXPECT_EQ(saved.strBytes, FormatIflFile(r.rows));
    }
}

TEST(IflFile, EveryLineEndsInCrLf) {
    const std::vector<Entry> rows = {Entry::Make("1", ";take 2"), Entry::Make("2", "a", "tga", "3"),
                                     Entry::Make("3", "b", "tga", "1")};
    EXPECT_EQ(FormatIflFile(rows), ";take 2\r\na.tga 3\r\nb.tga\r\n");
    // No rows give no bytes, not a lone line end.
    EXPECT_EQ(FormatIflFile({}), "");
}

}  // namespace
}  // namespace fw::test
