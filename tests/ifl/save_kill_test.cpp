// The editor's Save and Save As killed at each of their system calls, over
// each kind of file a save meets: afterwards the file holds its whole old or
// its whole new content, or a pending copy beside it holds the new one; and
// the next save leaves nothing of the killed one behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ifl/file_io.h"
#include "support/editor_fixture.h"
#include "support/kill_points.h"
#include "support/traced_process.h"

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// Longer than the new content, so that a write in place that is cut short
// would leave the old tail behind.
std::string OldLines() {
    std::string s;
    for (int i = 1000; i < 1300; ++i) s += "old" + std::to_string(i) + ".tga\r\n";
    return s;
}

const std::string kNew = "new1.tga\r\nnew2.tga\r\nnew3.tga\r\n";

struct SaveCase {
    const char* pszName;
    bool bSaveAs;            // untitled, saved with Save As; else opened and saved
    std::string strSave;     // the path the editor saves to
    std::string strContent;  // the file its content lands in
    bool bMount;             // box/mounted.ifl is host.ifl bound over it
    std::function<void(const TempFolder&)> make;
    bool bInPlace;         // written in place, through a pending copy
    std::string strOther;  // another name of the file, or empty
};

void Link(const TempFolder& folder, const std::string& strTarget, const std::string& strName) {
    ASSERT_EQ(symlink(strTarget.c_str(), folder.Path(strName).c_str()), 0);
}

class SaveKill : public EditorFixture {
protected:
    // The editor as the user left it before the save.
    void Prepare(const SaveCase& c) {
        if (c.bMount &&
            !BindFileInOwnNamespace(folder.Path("host.ifl"), folder.Path("box/mounted.ifl")))
            _exit(77);
        if (!c.bSaveAs) {
            dlg.OpenIflFile(folder.Path(c.strSave));
            while (Rows() > 1) dlg.Document().Table().DeleteRow(0);
        }
        Fill(Strings{"new1", "new2", "new3"});
        dlg.Document().SetModified(true);
    }

    // The save; its exit status tells whether it went as the user expects.
    int Save(const SaveCase& c) {
        if (c.bSaveAs) platform.AnswerSave(ChosenFile{folder.Path(c.strSave), "x.ifl"});
        Click(c.bSaveAs ? IDC_FILE_SAVE_AS : IDC_FILE_SAVE);
        return HasFailure() || !platform.AllExpectationsMet() || dlg.Document().IsModified() ? 1
                                                                                             : 0;
    }

    // A later save of another document under the same name.
    int SaveNext(const SaveCase& c) {
        if (c.bMount &&
            !BindFileInOwnNamespace(folder.Path("host.ifl"), folder.Path("box/mounted.ifl")))
            return 77;
        Fill(Strings{"next"});
        platform.AnswerSave(ChosenFile{folder.Path(c.strSave), "x.ifl"});
        Click(IDC_FILE_SAVE_AS);
        return HasFailure() || !platform.AllExpectationsMet() ? 1 : 0;
    }

    TempFolder folder;
};

TEST_F(SaveKill, EveryCallLeavesTheOldOrTheNewFile) {
    const std::string strOld = OldLines();
    const auto oldFile = [&](const std::string& strName) {
        return [=](const TempFolder& f) {
            std::filesystem::create_directories(
                std::filesystem::path(f.Path(strName)).parent_path());
            f.Write(strName, strOld);
        };
    };
    const SaveCase cases[] = {
        {"Save over a file", false, "out.ifl", "out.ifl", false, oldFile("out.ifl"), false, ""},
        {"Save through a link", false, "link.ifl", "real/out.ifl", false,
         [&](const TempFolder& f) {
             oldFile("real/out.ifl")(f);
             Link(f, "real/out.ifl", "link.ifl");
         },
         false, ""},
        {"Save of a file with hard links in two folders", false, "a/out.ifl", "a/out.ifl", false,
         [&](const TempFolder& f) {
             oldFile("a/out.ifl")(f);
             std::filesystem::create_directory(f.Path("b"));
             ASSERT_EQ(link(f.Path("a/out.ifl").c_str(), f.Path("b/out.ifl").c_str()), 0);
         },
         true, "b/out.ifl"},
        {"Save of a file that is a mount point", false, "box/mounted.ifl", "host.ifl", true,
         [&](const TempFolder& f) {
             f.Write("host.ifl", strOld);
             std::filesystem::create_directory(f.Path("box"));
             f.Write("box/mounted.ifl", "");
         },
         true, "host.ifl"},
        {"Save As a new file", true, "out.ifl", "out.ifl", false, [](const TempFolder&) {}, false,
         ""},
        {"Save As through a dangling link", true, "link.ifl", "real/later.ifl", false,
         [&](const TempFolder& f) {
             std::filesystem::create_directory(f.Path("real"));
             Link(f, "real/later.ifl", "link.ifl");
         },
         false, ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EmptyFolder(folder);
        c.make(folder);
        const auto prepare = [&] { Prepare(c); };
        const auto save = [&] { return Save(c); };
        int nCalls = 0;
        {
            TracedProcess whole(prepare, save);
            if (whole.Ended() && whole.ExitStatus() == 77) {
                std::cout << "[ SKIP ] " << c.pszName << ": cannot bind-mount a file here\n";
                continue;
            }
            nCalls = whole.RunToEnd();
            ASSERT_EQ(whole.ExitStatus(), 0) << "the save itself failed";
        }
        ASSERT_EQ(ReadIfThere(folder.Path(c.strContent)), kNew);
        const std::set<std::string> after = AllNames(folder);
        std::set<std::string> allowed = after;
        // What a save keeps beside the file while it runs; a mount point's
        // beside the mount point.
        for (const std::filesystem::path file : {c.strContent, c.strSave})
            allowed.merge(CompanionNames(file.parent_path().string(), file.filename().string()));

        int nPending = 0;
        for (int nCall = 1; nCall <= nCalls; ++nCall) {
            EmptyFolder(folder);
            c.make(folder);
            const std::optional<std::string> old = ReadIfThere(folder.Path(c.strContent));
            long nCallNumber = -1;
            {
                TracedProcess killed(prepare, save);
                // A run that ends sooner has saved: the checks below hold it
                // to the whole new content.
                if (killed.RunToCall(nCall)) {
                    nCallNumber = killed.CallNumber();
                    killed.Kill();
                } else {
                    EXPECT_EQ(killed.ExitStatus(), 0);
                }
            }
            SCOPED_TRACE("killed at call " + std::to_string(nCall) + " of " +
                         std::to_string(nCalls) + ", syscall " + std::to_string(nCallNumber));
            bool bPending = false;
            const std::string strOther = c.strOther.empty() ? "" : folder.Path(c.strOther);
            EXPECT_EQ(CheckKilledSave(
                          {folder.Path(c.strSave), folder.Path(c.strContent), old, kNew, strOther},
                          bPending),
                      "");
            nPending += bPending ? 1 : 0;
            for (const std::string& strName : AllNames(folder))
                EXPECT_TRUE(allowed.count(strName)) << "left behind: " << strName;
            if (c.strSave == "link.ifl") {
                EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.ifl")));
            }

            TracedProcess next([] {}, [&] { return SaveNext(c); });
            next.RunToEnd();
            EXPECT_EQ(next.ExitStatus(), 0) << "the next save failed";
            EXPECT_EQ(ReadIfThere(folder.Path(c.strContent)), "next.tga\r\n");
            EXPECT_EQ(AllNames(folder), after);
            if (HasFailure()) return;
        }
        // Only a write in place goes through a pending copy.
        EXPECT_EQ(nPending > 0, c.bInPlace) << nPending << " of " << nCalls << " calls";
    }
}

}  // namespace
}  // namespace fw::test
