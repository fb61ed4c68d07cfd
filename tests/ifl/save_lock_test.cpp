// The editor's Save beside other programs that update the same file: it
// never blocks while another holds the file, Cancel writes nothing, and it
// asks before it writes over what another program wrote, or over what an
// interrupted save completed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ifl/file_io.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"
#include "support/traced_process.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

void Overwrite(const std::string& strPath, const std::string& bytes) {
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << bytes;
}

class SaveLock : public EditorFixture {
protected:
    // Opens the file and adds an entry, as a user would before saving.
    void OpenAndEdit(const std::string& strName, const std::string& strEntry) {
        dlg.OpenIflFile(folder.Path(strName));
        ASSERT_FALSE(dlg.Document().IsUntitled());
        Fill(Strings{strEntry});
        dlg.Document().SetModified(true);
    }

    std::string Changed() {
        return folder.Path("out.ifl") + " has changed on disk since it was opened. Overwrite it?";
    }

    TempFolder folder;
};

// Another program that takes the file's lock, is held by the test while it
// has it, and then replaces the file.
int HoldAndReplace(const std::string& strPath) {
    FileUpdateLock lock(strPath);
    if (lock.TryLock() != LockState::kHeld) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // where the test holds it
    return WriteFileSafely(lock, "other.tga\r\n") ? 0 : 1;
}

TEST_F(SaveLock, SaveWaitsForAnotherProgramAndAsksBeforeWritingOverItsWork) {
    folder.Write("out.ifl", "old.tga\r\n");
    OpenAndEdit("out.ifl", "mine");
    const std::string strPath = folder.Path("out.ifl");
    TracedProcess holder([] {}, [&] { return HoldAndReplace(strPath); });
    ASSERT_TRUE(holder.RunToCallOf({SYS_clock_nanosleep, SYS_nanosleep}));
    const std::string strWaiting =
        "Waiting for another program to finish updating " + strPath + "...";

    // Cancel ends the save: nothing written, nothing else shown.
    platform.ExpectWait(strWaiting, true);
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("out.ifl"), "old.tga\r\n");
    EXPECT_TRUE(dlg.Document().IsModified());
    EXPECT_TRUE(platform.m_messages.empty());

    // The save goes on once the other program is done, and finds its work.
    platform.ExpectWait(strWaiting, false, 1, [&] { EXPECT_EQ(holder.Finish(), 0); });
    platform.ExpectMessage(Changed(), "Save", MsgResult::No);
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("out.ifl"), "other.tga\r\n");
    EXPECT_TRUE(dlg.Document().IsModified());
    EXPECT_EQ(platform.m_messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(platform.m_messages.back().buttons, MsgButtons::YesNo);

    platform.ExpectMessage(Changed(), "Save", MsgResult::Yes);
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("out.ifl"), "old.tga\r\nmine.tga\r\n");
    EXPECT_FALSE(dlg.Document().IsModified());
    // What the editor wrote is what it knows now.
    Fill(Strings{"more"});
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("out.ifl"), "old.tga\r\nmine.tga\r\nmore.tga\r\n");
    EXPECT_TRUE(platform.AllExpectationsMet());
    EXPECT_EQ(platform.m_waitTexts.size(), 2u);
}

// Only other bytes count as a change: a new time alone does not, the same
// size and time with other bytes does, a file that is gone loses nobody's
// work.
TEST_F(SaveLock, OnlyOtherBytesOnDiskAreAskedAbout) {
    struct Case {
        const char* pszName;
        void (*change)(const std::string& strPath);
        bool bAsked;
    };
    const Case cases[] = {
        {"touched",
         [](const std::string& p) {
             std::filesystem::last_write_time(
                 p, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
         },
         false},
        {"same size and time, other bytes",
         [](const std::string& p) {
             const auto time = std::filesystem::last_write_time(p);
             Overwrite(p, "olx.tga\r\n");
             std::filesystem::last_write_time(p, time);
         },
         true},
        {"grown", [](const std::string& p) { Overwrite(p, "old.tga\r\nx.tga\r\n"); }, true},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        folder.Write("out.ifl", "old.tga\r\n");
        OpenAndEdit("out.ifl", "mine");
        c.change(folder.Path("out.ifl"));
        const std::string strBefore = folder.Read("out.ifl");
        if (c.bAsked) platform.ExpectMessage(Changed(), "Save", MsgResult::No);
        Click(IDC_FILE_SAVE);
        EXPECT_EQ(folder.Read("out.ifl"), c.bAsked ? strBefore : "old.tga\r\nmine.tga\r\n");
        EXPECT_EQ(dlg.Document().IsModified(), c.bAsked);
        EXPECT_TRUE(platform.AllExpectationsMet());
    }
}

// A save that was interrupted in the middle of a write in place left the
// file mixed and its whole new content in the pending copy: Open says so,
// and Save completes that save first, so the question shows the user it.
TEST_F(SaveLock, AnInterruptedSaveIsShownAtOpenAndCompletedBySave) {
    const std::string strPending = folder.Path(SaveCompanionsOf("out.ifl", 255).strPending);
    folder.Write("out.ifl", "new1.tga\r\nold2.tga\r\nold3.tga\r\n");
    folder.Write(SaveCompanionsOf("out.ifl", 255).strPending, "new1.tga\r\nnew2.tga\r\n");
    const std::string strPath = folder.Path("out.ifl");
    platform.ExpectMessage("An interrupted save of " + strPath +
                               " is pending: the file may hold part of its old content and part "
                               "of the new. The whole new content is kept in " +
                               strPending + "; the next Save of the file writes it in first.",
                           "Open");
    OpenAndEdit("out.ifl", "mine");
    EXPECT_EQ(platform.m_messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(Column(COL_TITLE), (Strings{"new1", "old2", "old3", "mine"}));
    platform.ExpectMessage(Changed(), "Save", MsgResult::No);
    Click(IDC_FILE_SAVE);
    EXPECT_EQ(folder.Read("out.ifl"), "new1.tga\r\nnew2.tga\r\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"out.ifl"});
    EXPECT_TRUE(dlg.Document().IsModified());
    EXPECT_TRUE(platform.AllExpectationsMet());
}

}  // namespace
}  // namespace fw::test
