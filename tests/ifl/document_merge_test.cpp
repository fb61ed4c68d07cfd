// The editor's Merge, from the menu and by a dropped file, of lists that
// lie in other folders than the document: their names still name their
// files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ifl/entry_image.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace fw {
namespace {

using test::EditorFixture;
using test::PathOfUtf8;
using test::TempFolder;
using Strings = std::vector<std::string>;

// A name without a separator is rewritten with the system's.
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The name a frame beside a shot's list gets when seen from the reel's folder: Shot("s1",
// "walk.0001.tga") gives "../shots/s1/walk.0001.tga" where the separator is '/'. pszName may carry
// a multiplier, as in "run.0001.tga 3".
std::string Shot(const char* pszShot, const char* pszName) {
    // A string rather than the bare char, since ".." + kSeparator would move the pointer instead
    // of joining text.
    const std::string s(1, kSeparator);
    return ".." + s + "shots" + s + pszShot + s + pszName;
}

// Three shots, each with its list beside its frames, and a reel in a folder
// of its own.
class DocumentMergeTest : public EditorFixture {
protected:
    void SetUp() override {
        // The override hides the base version from gtest, so it has to be called here.
        EditorFixture::SetUp();
        for (const char* pszFolder : {"shots/s1", "shots/s2/sub", "shots/s3", "reel"})
            std::filesystem::create_directories(PathOfUtf8(folder.Path(pszFolder)));
        for (const char* pszFrame :
             {"shots/s1/walk.0001.tga", "shots/s1/walk.0002.tga", "shots/s2/run.0001.tga",
              "shots/s2/sub/run.0002.tga", "shots/s3/fly.0001.tga", "reel/title.tga"})
            folder.Write(pszFrame, "frame");
        // The lists differ on purpose: this one has CR LF ends, a "./" name, a multiplier and a
        // comment; s2 reaches into a subfolder; s3 names a frame of another shot by its whole
        // path.
        folder.Write("shots/s1/s1.ifl", "walk.0001.tga\r\n./walk.0002.tga 2\r\n;s1 ./x\r\n");
        folder.Write("shots/s2/s2.ifl", "run.0001.tga 3\nsub/run.0002.tga\n");
        folder.Write("shots/s3/s3.ifl", folder.Path("shots/s2/run.0001.tga") + "\nfly.0001.tga\n");
        folder.Write("reel/reel.ifl", "title.tga\n");
    }
    void Open(const std::string& strName) {
        platform.AnswerOpen(ChosenFile{folder.Path(strName), strName});
        Click(IDC_FILE_OPEN);
    }
    // Puts the start into the field and queues the answer Yes, so it must run before the merge is
    // triggered. The question quotes the same number.
    void ExpectMergeQuestion(const std::string& strStart) {
        Type(IDC_START, strStart);
        platform.ExpectMessage("Continue merging a file at entry number " + strStart + "? No undo.",
                               "Warning", MsgResult::Yes);
    }
    void Merge(const std::string& strStart, const std::string& strName) {
        ExpectMergeQuestion(strStart);
        platform.AnswerOpen(ChosenFile{folder.Path(strName), strName});
        Click(IDC_FILE_MERGE);
    }
    // Merges by a drop: the same question is asked, but no file dialog is answered, as the path
    // comes with the drop.
    void Drop(const std::string& strStart, const std::string& strName) {
        ExpectMergeQuestion(strStart);
        dlg.OnFileDropped(folder.Path(strName), true);
    }
    // Each entry's name, its multiplier after a space when it has one.
    Strings Lines() const {
        Strings lines;
        const Strings titles = Column(COL_TITLE), exts = Column(COL_EXT),
                      multipliers = Column(COL_MULTIPLIER);
        // "walk.0002", "tga" and "2" become "walk.0002.tga 2". A comment has neither extension nor
        // multiplier and comes out as its title alone.
        for (std::size_t n = 0; n < titles.size(); ++n)
            lines.push_back(titles[n] + (exts[n].empty() ? "" : "." + exts[n]) +
                            (multipliers[n].empty() ? "" : " " + multipliers[n]));
        return lines;
    }
    TempFolder folder;
};

// The starts build on one another: s1 goes in after the title as entries 2 to 4, s2 follows at 5,
// and s3 at 1 pushes all of them down by two. Whole paths and comments stay as they were, even the
// "./x" inside a comment.
TEST_F(DocumentMergeTest, NamesOfThreeShotsStillNameTheirFramesInTheReel) {
    Open("reel/reel.ifl");
    Merge("2", "shots/s1/s1.ifl");
    Drop("5", "shots/s2/s2.ifl");
    Merge("1", "shots/s3/s3.ifl");
    const Strings lines{
        folder.Path("shots/s2/run.0001.tga"), Shot("s3", "fly.0001.tga"),    "title.tga",
        Shot("s1", "walk.0001.tga"),          "../shots/s1/walk.0002.tga 2", ";s1 ./x",
        Shot("s2", "run.0001.tga 3"),         "../shots/s2/sub/run.0002.tga"};
    EXPECT_EQ(Lines(), lines);
    ExpectNumberedWithEndRowLast();
    EXPECT_TRUE(dlg.Document().IsModified());
    for (const std::string& strLine : lines) {
        if (strLine.starts_with(';')) continue;
        // Cuts off a multiplier, so "../shots/s1/walk.0002.tga 2" is looked up without its " 2".
        const std::string strName = strLine.substr(0, strLine.find(".tga") + 4);
        const std::string strImage =
            ImagePathOf(strName, ListFolderOf(dlg.Document().GetDocumentPath()));
        EXPECT_TRUE(std::filesystem::exists(PathOfUtf8(strImage))) << strImage;
    }
    Click(IDC_FILE_SAVE);
    std::string strSaved;
    // Saving ends each line with CR LF, although reel.ifl was written with LF alone.
    for (const std::string& strLine : lines) strSaved += strLine + "\r\n";
    EXPECT_EQ(folder.Read("reel/reel.ifl"), strSaved);
    EXPECT_TRUE(platform.AllExpectationsMet());
}

// An untitled document has no list folder to rewrite names for, and a list from the document's own
// folder needs no change. In both cases even a leading "./" is kept.
TEST_F(DocumentMergeTest, KeepsNamesForAnUntitledDocumentAndTheSameFolder) {
    Merge("1", "shots/s1/s1.ifl");
    EXPECT_EQ(Lines(), (Strings{"walk.0001.tga", "./walk.0002.tga 2", ";s1 ./x"}));
    folder.Write("reel/local.ifl", "./title.tga\n");
    // The merge left the untitled document modified, so opening the reel first asks about saving.
    platform.ExpectMessage("Save changes to Untitled.ifl?", "Framewright", MsgResult::No);
    Open("reel/reel.ifl");
    Drop("2", "reel/local.ifl");
    EXPECT_EQ(Lines(), (Strings{"title.tga", "./title.tga"}));
    EXPECT_TRUE(platform.AllExpectationsMet());
}

TEST_F(DocumentMergeTest, ChangesNothingWhenANameCannotBeRewritten) {
    // From the reel's folder the name would read as a comment, or with "./"
    // first as the extension "/;b" held "c/a.tga" times.
    std::filesystem::create_directory(PathOfUtf8(folder.Path("reel/;b c")));
    const std::string strList = folder.Write("reel/;b c/l.ifl", ";first\na.tga 2\n");
    Open("reel/reel.ifl");
    ExpectMergeQuestion("2");
    platform.ExpectMessage(strList + ":2: the name a.tga cannot be rewritten for " +
                               folder.Path("reel/reel.ifl") +
                               ": no IFL line would read back as the same file.\n"
                               "Nothing was merged.",
                           "Error - Merge");
    dlg.OnFileDropped(strList, true);
    EXPECT_EQ(Lines(), (Strings{"title.tga"}));
    EXPECT_FALSE(dlg.Document().IsModified());
    // The wait cursor has to be ended on the failing path too.
    EXPECT_EQ(platform.m_nWaitDepth, 0);
    EXPECT_TRUE(platform.AllExpectationsMet());
}

}  // namespace
}  // namespace fw
