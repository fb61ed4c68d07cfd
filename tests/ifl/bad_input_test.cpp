// Files a user may pick by mistake or receive damaged: binary data, huge
// lines, foreign line ends, bytes that are not UTF-8, files at the table's
// limit, things that are not files. Each either opens and saves back byte for
// byte, or is refused with its message and changes nothing it should not.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ifl_messages.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// The first bytes of a PNG picture: its first line has no '.'.
constexpr char kPngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
const std::string kPngHeader(kPngBytes, sizeof kPngBytes - 1);

std::string TenMegabyteLine(const std::string& strTail) {
    return "big" + std::string(10 << 20, 'x') + strTail;
}

// n lines "f1.tga", "f2.tga", ... with CR LF between them and none after the
// last, which still counts as a line.
std::string CrLfLinesWithoutLastEnd(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? "\r\n" : "") + ("f" + std::to_string(i) + ".tga");
    return s;
}

// Random bytes from a fixed seed, without '.', ';' or LF: one long line that
// no reading can take.
std::string BinaryNoise(size_t nSize) {
    std::mt19937 random(9);
    std::string s;
    while (s.size() < nSize) {
        const char c = static_cast<char>(random() & 0xFF);
        if (c != '.' && c != ';' && c != '\n') s += c;
    }
    return s;
}

class BadInput : public EditorFixture {
protected:
    ChosenFile File(const std::string& strName) { return {folder.Path(strName), strName}; }

    // A document with unsaved changes, as the user would have it.
    void Edited() {
        dlg.Document().SetFileTitle("Untitled.ifl");
        dlg.ResetDocument();
        Fill(Strings{"e1", "e2"});
        dlg.Document().SetModified(true);
    }
    // Open on a modified document: the prompt is answered No; a failure's
    // message may follow.
    void OpenDroppingChanges(const std::string& strName, const std::string& strError = {},
                             const std::string& strCaption = {}) {
        platform.ExpectMessage("Save changes to Untitled.ifl?", "Framewright", MsgResult::No);
        if (!strError.empty()) platform.ExpectMessage(strError, strCaption);
        platform.AnswerOpen(File(strName));
        Click(IDC_FILE_OPEN);
    }
    void Merge(const std::string& strName, const std::string& strError,
               const std::string& strCaption) {
        Type(IDC_START, "2");
        platform.ExpectMessage("Continue merging a file at entry number 2? No undo.", "Warning",
                               MsgResult::Yes);
        platform.ExpectMessage(strError, strCaption);
        platform.AnswerOpen(File(strName));
        Click(IDC_FILE_MERGE);
    }
    void ExpectEmptyUntitled() {
        EXPECT_EQ(Rows(), 1);
        EXPECT_EQ(dlg.Document().Table().GetCell(0, COL_NUMBER), "End >");
        EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
        EXPECT_TRUE(dlg.Document().IsUntitled());
        EXPECT_FALSE(dlg.Document().IsModified());
    }
    void ExpectEditedUnchanged() {
        EXPECT_EQ(Column(COL_TITLE), (Strings{"e1", "e2"}));
        EXPECT_EQ(Column(COL_NUMBER), (Strings{"1", "2"}));
        EXPECT_TRUE(dlg.Document().IsModified());
        EXPECT_EQ(platform.m_strCaption, "Framewright - Untitled.ifl");
        EXPECT_EQ(platform.m_nWaitDepth, 0);
    }

    TempFolder folder;
};

TEST_F(BadInput, OddFilesOpenAndSaveBackByteForByte) {
    struct Case {
        const char* label;
        std::string bytes;
        int nEntries;
        std::string strFirstTitle;
        std::string strSaved;
    };
    const std::string strCrOnly = "a.tga\rb.tga 2\rc.tga\r";
    const std::string strBig = TenMegabyteLine(".tga 2");
    const std::string strMax = CrLfLinesWithoutLastEnd(32765);
    const Case cases[] = {
        {"NUL bytes", std::string("a\0b.tga 2\r\n\0.png\r\n;\0note\r\n", 26), 3,
         std::string("a\0b", 3), std::string("a\0b.tga 2\r\n\0.png\r\n;\0note\r\n", 26)},
        {"invalid UTF-8",
         "\xff\xfe.tga\n\xc3(.tga 3\n\xed\xa0\x80walk.tif\n;\xc0\xaf\n\xf8\x88.bmp 1", 5,
         "\xff\xfe",
         "\xff\xfe.tga\r\n\xc3(.tga 3\r\n\xed\xa0\x80walk.tif\r\n;\xc0\xaf\r\n\xf8\x88.bmp\r\n"},
        // Only LF ends a line: an old Mac file is one entry, and stays whole.
        {"CR-only line ends", strCrOnly, 1, "a.tga\rb.tga 2\rc", strCrOnly + "\r\n"},
        {"10 MB line", strBig, 1, strBig.substr(0, strBig.size() - 6), strBig + "\r\n"},
        {"32765 lines", strMax, 32765, "f1", strMax + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        folder.Write("odd.ifl", c.bytes);
        Edited();
        OpenDroppingChanges("odd.ifl");
        ASSERT_EQ(Rows(), c.nEntries + 1);
        EXPECT_EQ(dlg.Document().Table().GetCell(0, COL_TITLE), c.strFirstTitle);
        EXPECT_EQ(dlg.Document().Table().GetCell(c.nEntries - 1, COL_NUMBER),
                  std::to_string(c.nEntries));
        EXPECT_EQ(platform.m_strCaption, "Framewright - odd.ifl");
        EXPECT_FALSE(dlg.Document().IsModified());

        dlg.Document().SetModified(true);
        Click(IDC_FILE_SAVE);
        EXPECT_TRUE(folder.Read("odd.ifl") == c.strSaved) << "saved bytes differ";
        EXPECT_FALSE(dlg.Document().IsModified());
        EXPECT_EQ(folder.Names(), std::set<std::string>{"odd.ifl"});
    }
    EXPECT_TRUE(platform.m_saveRequests.empty());
}

TEST_F(BadInput, RefusedFilesLeaveTheDocumentOrTheFileAsTheyWere) {
    struct Case {
        const char* label;
        std::string bytes;
        const char* openText;  // open: message, then an empty untitled document
        const char* openCaption;
        const char* mergeText;  // merge: message, and nothing changes
        const char* mergeCaption;
    };
    const Case cases[] = {
        {"a picture", kPngHeader, kInvalid, "File Error", kInvalid, "File Error"},
        {"noise after a good line", "take.tga\n" + BinaryNoise(4096), kInvalidLater, "File Error",
         kInvalid, "File Error"},
        {"10 MB line without a dot", TenMegabyteLine(""), kInvalid, "File Error", kInvalid,
         "File Error"},
        // The last line has no line end and still does not fit.
        {"32766 lines", CrLfLinesWithoutLastEnd(32766), "File is too big. Resetting", "File error",
         "File is too big. Nothing was merged.", "File error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        folder.Write("bad.ifl", c.bytes);
        Edited();
        Merge("bad.ifl", c.mergeText, c.mergeCaption);
        ExpectEditedUnchanged();

        OpenDroppingChanges("bad.ifl", c.openText, c.openCaption);
        ExpectEmptyUntitled();
        // Save asks for a name rather than overwrite the file it refused.
        platform.AnswerSave(std::nullopt);
        Click(IDC_FILE_SAVE);
        EXPECT_TRUE(folder.Read("bad.ifl") == c.bytes) << "the refused file changed";
    }
    EXPECT_EQ(platform.m_saveRequests.size(), std::size(cases));
}

// Things that are not files are refused at once: reading a FIFO or a device
// would wait or never end, and a file far larger than any list (a video
// picked under "All Files", here a sparse 100 GB file) would take all the
// memory. Each case runs in a child under an alarm, so that a wait fails the
// test instead of hanging it.
TEST_F(BadInput, ThingsThatAreNotFilesAreRefusedAtOnce) {
    std::filesystem::create_directory(folder.Path("folder.ifl"));
    folder.Write("folder.ifl/inside.ifl", "a.tga\n");
    ASSERT_EQ(mkfifo(folder.Path("pipe.ifl").c_str(), 0644), 0);
    folder.Write("huge.ifl", "a.tga\n");
    std::filesystem::resize_file(folder.Path("huge.ifl"), std::uintmax_t(100) << 30);
    for (const char* pszName : {"folder.ifl", "pipe.ifl", "huge.ifl"}) {
        SCOPED_TRACE(pszName);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(10);
            Edited();
            Merge(pszName, "The file could not be opened for merging.", "Error - Merge");
            ExpectEditedUnchanged();
            OpenDroppingChanges(pszName, "Could not open file. Resetting.", "Error - Open");
            ExpectEmptyUntitled();
            _exit(platform.AllExpectationsMet() && !HasFailure() ? 0 : 1);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_FALSE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGALRM) << "the read waited";
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;
    }
    EXPECT_EQ(folder.Read("folder.ifl/inside.ifl"), "a.tga\n");
}

}  // namespace
}  // namespace fw::test
