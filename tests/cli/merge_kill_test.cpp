// framewright-cli merge killed at each of its system calls, over each kind
// of file it saves: afterwards OUT holds its whole old or its whole new
// content, or a pending copy holds the new one (and check says so); the
// next merge starts from that content and leaves nothing of the killed one
// behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/kill_points.h"
#include "support/traced_process.h"

namespace fw::test {
namespace {

std::string OldLines() {
    std::string s;
    for (int i = 1000; i < 1300; ++i) s += "old" + std::to_string(i) + ".tga\r\n";
    return s;
}

struct MergeCase {
    const char* pszName;
    std::string strOut;      // OUT as merge is given it
    std::string strContent;  // the file its content lands in
    bool bMount;             // box/mounted.ifl is host.ifl bound over it
    std::function<void(const TempFolder&)> make;
    bool bInPlace;         // written in place, through a pending copy
    std::string strOther;  // another name of the file, or empty
};

TEST(CliMergeKill, EveryCallLeavesTheOldOrTheNewFile) {
    TempFolder folder, inputs, capture;
    const std::string strIn = inputs.Write("in.ifl", "in1.tga\r\nin2.tga\r\n");
    const std::string strExtra = inputs.Write("extra.ifl", "extra.tga\r\n");
    const std::string strOld = OldLines();
    const auto oldFile = [&](const std::string& strName) {
        return [=](const TempFolder& f) {
            std::filesystem::create_directories(
                std::filesystem::path(f.Path(strName)).parent_path());
            f.Write(strName, strOld);
        };
    };
    const auto link = [](const TempFolder& f, const char* pszTarget, const char* pszName) {
        ASSERT_EQ(symlink(pszTarget, f.Path(pszName).c_str()), 0);
    };
    const MergeCase cases[] = {
        {"into a file", "out.ifl", "out.ifl", false, oldFile("out.ifl"), false, ""},
        {"into a new file", "out.ifl", "out.ifl", false, [](const TempFolder&) {}, false, ""},
        {"through a link", "link.ifl", "real/out.ifl", false,
         [&](const TempFolder& f) {
             oldFile("real/out.ifl")(f);
             link(f, "real/out.ifl", "link.ifl");
         },
         false, ""},
        {"through a dangling link", "link.ifl", "real/later.ifl", false,
         [&](const TempFolder& f) {
             std::filesystem::create_directory(f.Path("real"));
             link(f, "real/later.ifl", "link.ifl");
         },
         false, ""},
        {"into a file with hard links in two folders", "a/out.ifl", "a/out.ifl", false,
         [&](const TempFolder& f) {
             oldFile("a/out.ifl")(f);
             std::filesystem::create_directory(f.Path("b"));
             ASSERT_EQ(::link(f.Path("a/out.ifl").c_str(), f.Path("b/out.ifl").c_str()), 0);
         },
         true, "b/out.ifl"},
        {"into a file that is a mount point", "box/mounted.ifl", "host.ifl", true,
         [&](const TempFolder& f) {
             f.Write("host.ifl", strOld);
             std::filesystem::create_directory(f.Path("box"));
             f.Write("box/mounted.ifl", "");
         },
         true, "host.ifl"},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strOut = folder.Path(c.strOut);
        TracedProcess::Start start;
        if (c.bMount) {
            start.strBindSource = folder.Path("host.ifl");
            start.strBindTarget = folder.Path("box/mounted.ifl");
        }
        // The names as they stand, whatever folder the input lies in.
        const auto merge = [&](const std::string& strInput) {
            return std::vector<std::string>{FW_CLI_PATH, "merge", "--keep-names", strOut, strInput};
        };
        EmptyFolder(folder);
        c.make(folder);
        const std::string strNew =
            ReadIfThere(folder.Path(c.strContent)).value_or("") + "in1.tga\r\nin2.tga\r\n";
        // The program's start-up (the loader, a sanitizer's runtime) makes a
        // number of calls that may vary from run to run; the calls are
        // counted from the first that names a file of the folder.
        const auto toFirstCall = [&](TracedProcess& merge) {
            while (merge.RunToCall(merge.CallsMade() + 1))
                if (merge.PathArgument().value_or("").starts_with(folder.Path())) return true;
            return false;
        };
        // The whole merge, once: how many calls it makes from there.
        int nCalls = 0;
        {
            TracedProcess whole(merge(strIn), start);
            if (whole.Ended() && whole.ExitStatus() == 77) {
                std::cout << "[ SKIP ] " << c.pszName << ": cannot bind-mount a file here\n";
                continue;
            }
            ASSERT_TRUE(toFirstCall(whole));
            const int nFirst = whole.CallsMade();
            nCalls = whole.RunToEnd() - nFirst + 1;
            ASSERT_EQ(whole.ExitStatus(), 0) << "the merge itself failed";
        }
        ASSERT_EQ(ReadIfThere(folder.Path(c.strContent)), strNew);
        const std::set<std::string> after = AllNames(folder);
        std::set<std::string> allowed = after;
        for (const std::filesystem::path file : {c.strContent, c.strOut})
            allowed.merge(CompanionNames(file.parent_path().string(), file.filename().string()));

        int nPending = 0;
        for (int nCall = 1; nCall <= nCalls; ++nCall) {
            EmptyFolder(folder);
            c.make(folder);
            const std::optional<std::string> old = ReadIfThere(folder.Path(c.strContent));
            long nCallNumber = -1;
            {
                TracedProcess killed(merge(strIn), start);
                ASSERT_TRUE(toFirstCall(killed));
                // A run that ends sooner has saved: the checks below hold it
                // to the whole new content.
                if (killed.RunToCall(killed.CallsMade() + nCall - 1)) {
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
            EXPECT_EQ(CheckKilledSave({strOut, folder.Path(c.strContent), old, strNew, strOther},
                                      bPending),
                      "");
            for (const std::string& strName : AllNames(folder))
                EXPECT_TRUE(allowed.count(strName)) << "left behind: " << strName;
            const std::string strBase =
                bPending ? strNew : ReadIfThere(folder.Path(c.strContent)).value_or("");
            if (bPending) {
                ++nPending;
                const CliResult checked = RunCli({"check", strOut});
                EXPECT_EQ(checked.nExit, 1);
                EXPECT_NE(checked.strOut.find(": an interrupted save is pending;"),
                          std::string::npos)
                    << checked.strOut;
            }

            const std::string strLog = capture.Path("next.log");
            std::filesystem::remove(strLog);
            TracedProcess::Start logged = start;
            logged.strOutput = strLog;
            TracedProcess next(merge(strExtra), logged);
            EXPECT_EQ(next.Finish(), 0) << "the next merge failed: " << capture.Read("next.log");
            EXPECT_EQ(ReadIfThere(folder.Path(c.strContent)), strBase + "extra.tga\r\n");
            EXPECT_EQ(AllNames(folder), after);
            if (HasFailure()) return;
        }
        // Only a write in place goes through a pending copy.
        EXPECT_EQ(nPending > 0, c.bInPlace) << nPending << " of " << nCalls;
    }
}

}  // namespace
}  // namespace fw::test
