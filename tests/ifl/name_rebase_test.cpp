// The names of a merged list rewritten for the document's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ifl/entry_image.h"
#include "ifl/ifl_format.h"
#include "ifl/name_rebase.h"
#include "support/temp_folder.h"

namespace fw {
namespace {

using test::PathOfUtf8;
using test::TempFolder;

// A row as the reader gives it for a line.
Entry RowOf(const std::string& strLine) {
    Entry row;
    EXPECT_TRUE(ParseIflLine(strLine, row)) << strLine;
    return row;
}

// The line a row stands for, its multiplier kept even when it is 1.
std::string LineOf(const Entry& row) {
    std::string strLine = ImageNameOf(row);
    if (!row.Cell(COL_MULTIPLIER).empty()) strLine.append(" ").append(row.Cell(COL_MULTIPLIER));
    return strLine;
}

struct Case {
    const char* pszLine;
    const char* pszFrom;                // the list's real folder
    const char* pszTo;                  // the document's; "" for none that was found
    std::optional<std::string> result;  // the new line; nothing: unwritable
};

void ExpectRebased(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszLine) + " from " + c.pszFrom + " to " + c.pszTo);
        Entry row = RowOf(c.pszLine);
        const RowRebase outcome = RebaseRow(row, c.pszFrom, c.pszTo);
        if (!c.result) {
            EXPECT_EQ(outcome, RowRebase::kUnwritable);
            EXPECT_EQ(LineOf(row), c.pszLine);
            continue;
        }
        EXPECT_EQ(outcome, *c.result == c.pszLine ? RowRebase::kKept : RowRebase::kRebased);
        EXPECT_EQ(LineOf(row), *c.result);
        // The row is what the reader makes of its line.
        Entry reread = RowOf(*c.result);
        EXPECT_TRUE(row.SameCells(reread)) << FormatIflLine(row);
    }
}

TEST(NameRebaseTest, KeepsCommentsAndAbsoluteNamesOnEverySystem) {
    ExpectRebased({
        {";walk ../a.tga 3", "/p/s1", "/p/reel", ";walk ../a.tga 3"},
        {"/abs/a.tga 2", "/p/s1", "/p/reel", "/abs/a.tga 2"},
        {"\\abs\\a.tga", "/p/s1", "/p/reel", "\\abs\\a.tga"},
        {"C:\\shots\\a.tga", "C:\\shots", "D:\\reel", "C:\\shots\\a.tga"},
        {"d:a.tga", "C:\\shots", "C:\\reel", "d:a.tga"},
    });
}

#ifndef _WIN32
TEST(NameRebaseTest, RewritesRelativeNamesForTheDocumentsFolder) {
    ExpectRebased({
        // Sibling folders, the multiplier kept, 1 included.
        {"walk.0001.tga 2", "/p/shots/s1", "/p/reel", "../shots/s1/walk.0001.tga 2"},
        {"walk.0001.tga 1", "/p/s1", "/p/reel", "../s1/walk.0001.tga 1"},
        {"sub/a.tga", "/p/s1", "/p/reel", "../s1/sub/a.tga"},
        // Leading "./" and "../" are folded into the real folder.
        {"./a.tga", "/p/s1", "/p/reel", "../s1/a.tga"},
        {".//./a.tga", "/p/s1", "/p/reel", "../s1/a.tga"},
        {"../common/bg.tga", "/p/shots/s1", "/p/reel", "../shots/common/bg.tga"},
        {"../../../a.tga", "/p", "/q/r/s/t", "../../../../a.tga"},
        // Names that climb to one folder from both already name the file.
        {"../reel/a.tga", "/p/s1", "/p/reel", "../reel/a.tga"},
        {"../common/bg.tga", "/p/shots/s1", "/p/shots/reel", "../common/bg.tga"},
        {"../../x/a.tga", "/p/s1", "/q/reel", "../../x/a.tga"},
        // Parts that walk down the document's folder are that folder.
        {"../../reel/sub/a.tga", "/p/s1/t", "/p/reel", "sub/a.tga"},
        {"reel/sub/a.tga", "/p", "/p/reel", "sub/a.tga"},
        {"reel2/a.tga", "/p", "/p/reel", "../reel2/a.tga"},
        // Later parts are the name's own, kept as they are.
        {"x/../a.tga", "/p/s1", "/p/reel", "../s1/x/../a.tga"},
        {"a.tga", "/p/reel/s1", "/p/reel", "s1/a.tga"},
        {"a.tga", "/", "/p/reel", "../../a.tga"},
        // The name's own separator, '\' included.
        {"sub\\a.tga", "/p/s1", "/p/reel", "..\\s1\\sub\\a.tga"},
        {"..\\x\\a.tga 3", "/p/s1", "/p/reel", "..\\x\\a.tga 3"},
        // No document folder found: the whole path.
        {"a.tga 3", "/p/s1", "", "/p/s1/a.tga 3"},
        {"./a.tga", "/", "", "/a.tga"},
        // Names the line format keeps whole, or splits at another dot.
        {"a.tga ", "/p/s1", "/p/reel", "../s1/a.tga "},
        {"a.b.c 2", "/p/s1", "/p/reel", "../s1/a.b.c 2"},
        {"walk. 4", "/p/s1", "/p/reel", "../s1/walk. 4"},
    });
}

TEST(NameRebaseTest, MarksTheRootOfANameALineWouldReadAsAnother) {
    ExpectRebased({
        // A comment, a drive, and the first '.' split out an extension.
        {"a.tga", "/p/;old", "/p", "./;old/a.tga"},
        {"a.tga", "/p/c:x", "/p", "./c:x/a.tga"},
        {"x.tga 2", "/p/a 3", "/p/reel", "./../a 3/x.tga 2"},
        {"a.tga", "/p/v.abc 2", "/p", "./v.abc 2/a.tga"},
        {"a.tga", "/p/v.abc 2", "", "/./p/v.abc 2/a.tga"},
    });
}

TEST(NameRebaseTest, RefusesANameNoLineCanHold) {
    ExpectRebased({
        // Neither plain nor marked: ";b c/" reads as a comment, "./;b c/" as
        // the extension "/;b" and the multiplier "c/a.tga".
        {"a.tga", "/p/;b c", "/p", std::nullopt},
        // A reader splits a folder at '\', and a line ends at LF.
        {"a.tga", "/p/a\\b", "/p/reel", std::nullopt},
        {"a.tga 2", "/p/a\nb", "/p/reel", std::nullopt},
        // No real folder to start from.
        {"a.tga", "", "/p/reel", std::nullopt},
        {"a.tga", "shots", "/p/reel", std::nullopt},
    });
}
#else
TEST(NameRebaseTest, RewritesRelativeNamesForTheDocumentsFolder) {
    ExpectRebased({
        {"walk.0001.tga 2", "C:\\p\\shots\\s1", "C:\\p\\reel", "..\\shots\\s1\\walk.0001.tga 2"},
        {"sub/a.tga", "C:\\p\\s1", "C:\\p\\reel", "../s1/sub/a.tga"},
        {".\\a.tga", "C:\\p\\s1", "C:\\p\\reel", "..\\s1\\a.tga"},
        {"../x/a.tga", "C:\\p\\s1", "C:\\p\\reel", "../x/a.tga"},
        {"..\\reel\\a.tga", "C:\\p\\s1", "C:\\p\\reel", "..\\reel\\a.tga"},
        {"..\\..\\reel\\a.tga", "C:\\p\\s1\\t", "C:\\p\\reel", "a.tga"},
        // One drive, whatever the case of its letter.
        {"a.tga", "c:\\p\\s1", "C:\\p", "s1\\a.tga"},
        {"a.tga", "C:\\", "C:\\p", "..\\a.tga"},
        // Another drive or share: the whole path.
        {"a.tga 3", "D:\\shots", "C:\\reel", "D:\\shots\\a.tga 3"},
        {"sub/a.tga", "D:\\shots", "C:\\reel", "D:/shots/sub/a.tga"},
        {"a.tga", "\\\\srv\\share\\s1", "C:\\reel", "\\\\srv\\share\\s1\\a.tga"},
        {"a.tga", "\\\\srv\\share\\s1", "\\\\SRV\\share\\reel", "..\\s1\\a.tga"},
        {"a.tga", "C:\\p\\s1", "", "C:\\p\\s1\\a.tga"},
        // A line would read the plain name as another.
        {"a.tga", "C:\\p\\;old", "C:\\p", ".\\;old\\a.tga"},
        {"x.tga", "C:\\p\\a 3", "C:\\p\\reel", ".\\..\\a 3\\x.tga"},
        {"a.tga", "C:\\p\\;b c", "C:\\p", std::nullopt},
        {"a.tga", "p\\s1", "C:\\p", std::nullopt},
    });
}
#endif

// The rows of a list's lines.
std::vector<Entry> Rows(const std::vector<std::string>& lines) {
    std::vector<Entry> rows;
    for (const std::string& strLine : lines) rows.push_back(RowOf(strLine));
    return rows;
}

std::vector<std::string> Lines(const std::vector<Entry>& rows) {
    std::vector<std::string> lines;
    for (const Entry& row : rows) lines.push_back(LineOf(row));
    return lines;
}

class MergedRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* pszFolder : {"shots/s1", "reel"})
            std::filesystem::create_directories(PathOfUtf8(folder.Path(pszFolder)));
    }
    TempFolder folder;
    const std::vector<std::string> list{"./a.tga 2", ";note", "sub/b.tga", "/abs/c.tga", "d.tga"};
};

TEST_F(MergedRowsTest, RewritesTheNamesOfAListInAnotherFolder) {
    std::vector<Entry> rows = Rows(list);
    EXPECT_EQ(RebaseMergedRows(rows, folder.Path("shots/s1/s1.ifl"), folder.Path("reel/r.ifl")),
              std::nullopt);
    // A name without a separator gets the system's.
#ifdef _WIN32
    const std::string strD = "..\\shots\\s1\\d.tga";
#else
    const std::string strD = "../shots/s1/d.tga";
#endif
    EXPECT_EQ(Lines(rows), (std::vector<std::string>{"../shots/s1/a.tga 2", ";note",
                                                     "../shots/s1/sub/b.tga", "/abs/c.tga", strD}));
}

TEST_F(MergedRowsTest, KeepsNamesForAnUntitledDocumentAndTheSameFolder) {
    std::vector<std::pair<std::string, std::string>> cases{
        {folder.Path("shots/s1/s1.ifl"), ""},
        {folder.Path("reel/s1.ifl"), folder.Path("reel/r.ifl")},
        {folder.Path("reel/../reel/./s1.ifl"), folder.Path("reel/r.ifl")},
    };
#ifndef _WIN32
    // A list reached through a link to the document's folder lies in it.
    std::filesystem::create_directory_symlink(PathOfUtf8(folder.Path("reel")),
                                              PathOfUtf8(folder.Path("link")));
    cases.emplace_back(folder.Path("link/s1.ifl"), folder.Path("reel/r.ifl"));
    cases.emplace_back(folder.Path("reel/s1.ifl"), folder.Path("link/r.ifl"));
#endif
    for (const auto& [strList, strDocument] : cases) {
        SCOPED_TRACE(strList + " into " + strDocument);
        std::vector<Entry> rows = Rows(list);
        EXPECT_EQ(RebaseMergedRows(rows, strList, strDocument), std::nullopt);
        EXPECT_EQ(Lines(rows), list);
    }
}

TEST_F(MergedRowsTest, NamesTheWholePathWhenTheDocumentsFolderIsGone) {
    std::vector<Entry> rows = Rows({"a.tga"});
    EXPECT_EQ(RebaseMergedRows(rows, folder.Path("shots/s1/s1.ifl"), folder.Path("gone/r.ifl")),
              std::nullopt);
    const std::string strName = ImageNameOf(rows[0]);
    EXPECT_FALSE(IsRelativeName(strName)) << strName;
    EXPECT_TRUE(std::filesystem::equivalent(PathOfUtf8(ImagePathOf(strName, "")).parent_path(),
                                            PathOfUtf8(folder.Path("shots/s1"))))
        << strName;
}

}  // namespace
}  // namespace fw
