// Saves that cannot complete: a folder the user may not write in, a file
// marked read-only, a name taken by a folder, a folder that is a file. The old
// file stays as it was, nothing is left behind, the message names the file
// and the document stays modified.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ifl/file_io.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// Every path under a folder, relative to it, with each file's bytes: what a
// failed save must leave exactly as it was.
std::set<std::pair<std::string, std::string>> Snapshot(const TempFolder& folder) {
    std::set<std::pair<std::string, std::string>> entries;
    const std::filesystem::path root = folder.Path("");
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string strName = std::filesystem::relative(e.path(), root).string();
        entries.insert({strName, e.is_regular_file() ? folder.Read(strName) : "(folder)"});
    }
    return entries;
}

// Root writes wherever it likes; the user the save runs as here may not.
void BecomeAnOrdinaryUser() {
    if (geteuid() != 0) return;
    const uid_t nNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setresgid(nNobody, nNobody, nNobody) != 0 ||
        setresuid(nNobody, nNobody, nNobody) != 0)
        _exit(3);
}

class SaveFault : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The ordinary user may pass through the test's folder, and write
        // only in open/.
        chmod(folder.Path("").c_str(), 0755);
        std::filesystem::create_directory(folder.Path("locked"));
        std::filesystem::create_directory(folder.Path("open"));
        chmod(folder.Path("open").c_str(), 0777);
        std::filesystem::create_directory(folder.Path("open/taken.ifl"));
        folder.Write("open/taken.ifl/inside.ifl", "kept.tga\r\n");
        // Only its folder stops the save of locked/old.ifl.
        folder.Write("locked/old.ifl", kOld);
        chmod(folder.Path("locked/old.ifl").c_str(), 0666);
        folder.Write("open/readonly.ifl", kOld);
        chmod(folder.Path("open/readonly.ifl").c_str(), 0444);
        folder.Write("plain.ifl", kOld);
    }

    // Opens the file, or starts untitled for a Save As, then edits.
    void Prepare(const std::string& strOpen) {
        dlg.Document().SetFileTitle("Untitled.ifl");
        dlg.ResetDocument();
        if (!strOpen.empty()) {
            platform.AnswerOpen(ChosenFile{folder.Path(strOpen), FileNameOf(strOpen)});
            Click(IDC_FILE_OPEN);
        }
        Fill(Strings{"new1", "new2"});
        dlg.Document().SetModified(true);
    }

    static constexpr const char* kOld = "old.tga\r\n";
    TempFolder folder;
};

TEST_F(SaveFault, FailedSaveKeepsTheOldFileAndTheDocument) {
    struct Case {
        const char* label;
        const char* open;    // the document's file; empty: untitled, Save As
        const char* target;  // the file the save writes
        bool bOrdinaryUser;
        const char* reason;
        int nError;
    };
    const Case cases[] = {
        {"folder not writable", "locked/old.ifl", "locked/old.ifl", true,
         "Cannot create a file in its folder", EACCES},
        {"file marked read-only", "open/readonly.ifl", "open/readonly.ifl", true,
         "Cannot write the file", EACCES},
        {"name taken by a folder", "", "open/taken.ifl", false, "Replacing the file failed",
         EISDIR},
        {"folder is a file", "", "plain.ifl/new.ifl", false, "Cannot create a file in its folder",
         ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Prepare(c.open);
        const std::string strCaption = platform.m_strCaption;
        const auto before = Snapshot(folder);
        const std::string strPath = folder.Path(c.target);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.bOrdinaryUser) BecomeAnOrdinaryUser();
            if (!*c.open) platform.AnswerSave(ChosenFile{strPath, FileNameOf(strPath)});
            platform.ExpectMessage("Could not save " + strPath + ".\n" + c.reason + ": " +
                                       std::strerror(c.nError) + ".",
                                   "Error - Save");
            Click(*c.open ? IDC_FILE_SAVE : IDC_FILE_SAVE_AS);
            EXPECT_TRUE(dlg.Document().IsModified());
            EXPECT_EQ(dlg.Document().IsUntitled(), *c.open ? 0 : 1);
            EXPECT_EQ(platform.m_strCaption, strCaption);
            EXPECT_EQ(Column(COL_TITLE).back(), "new2");
            _exit(platform.AllExpectationsMet() && !HasFailure() ? 0 : 1);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;
        EXPECT_EQ(Snapshot(folder), before);
    }
}

// A save that fails inside a prompt ends the command that asked for it.
TEST_F(SaveFault, FailedSaveAtThePromptKeepsTheDocumentOpen) {
    Prepare("locked/old.ifl");
    const auto before = Snapshot(folder);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        BecomeAnOrdinaryUser();
        const std::string strFailed =
            "Could not save " + folder.Path("locked/old.ifl") +
            ".\nCannot create a file in its folder: " + std::strerror(EACCES) + ".";
        for (int nId : {IDC_FILE_NEW, IDC_FILE_OPEN, IDC_CLOSE}) {
            platform.ExpectMessage("Save changes to old.ifl?", "Framewright", MsgResult::Yes);
            platform.ExpectMessage(strFailed, "Error - Save");
            if (nId == IDC_CLOSE)
                EXPECT_FALSE(dlg.OnCloseRequest());
            else
                Click(nId);
            EXPECT_EQ(Column(COL_TITLE).back(), "new2") << nId;
            EXPECT_TRUE(dlg.Document().IsModified()) << nId;
        }
        // Open asked for no file: it ended at the failed save.
        EXPECT_TRUE(platform.m_openRequests.size() == 1);
        _exit(platform.AllExpectationsMet() && !HasFailure() ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;
    EXPECT_EQ(Snapshot(folder), before);
}

}  // namespace
}  // namespace fw::test
