// Merges run as render-farm jobs run them: many at once into one list,
// inside the shell's own flock, while another merge holds the list, and
// when a write in place fails part way. POSIX only (hard links, permission
// bits, flock(1), another user, strace).

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/kill_points.h"
#include "support/traced_process.h"

extern char** environ;

namespace fw::test {
namespace {

using Strings = std::vector<std::string>;

// Starts a program (found on PATH) without waiting for it, its output thrown
// away.
pid_t Spawn(const Strings& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& strArg : argv) args.push_back(const_cast<char*>(strArg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitOf(pid_t pid) {
    int nStatus = 0;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) return -1;
    return WEXITSTATUS(nStatus);
}

// The lines of a saved list, sorted.
Strings SortedLines(const std::string& strBytes) {
    Strings lines;
    for (size_t n = 0; n < strBytes.size();) {
        const size_t nEnd = strBytes.find("\r\n", n);
        if (nEnd == std::string::npos) break;
        lines.push_back(strBytes.substr(n, nEnd - n));
        n = nEnd + 2;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct ConcurrentCase {
    const char* pszName;
    std::function<void(const TempFolder&)> make;
    Strings outs;            // the names the merges write through, taken in turn
    std::string strContent;  // the file that holds the list
    bool bOrdinaryUser;      // root runs the merges as nobody, whom bits stop
};

TEST(CliMergeLock, TwentyMergesAtOnceKeepEveryLine) {
    TempFolder inputs;
    constexpr int kMerges = 20;
    Strings expected;
    for (int i = 0; i < kMerges; ++i) {
        const std::string strLine = "m" + std::to_string(100 + i) + ".tga";
        inputs.Write(std::to_string(i) + ".ifl", strLine + "\r\n");
        expected.push_back(strLine);
    }
    const ConcurrentCase cases[] = {
        {"a new file", [](const TempFolder&) {}, {"out.ifl"}, "out.ifl", false},
        {"hard links in two folders",
         [](const TempFolder& f) {
             std::filesystem::create_directories(f.Path("a"));
             std::filesystem::create_directories(f.Path("b"));
             f.Write("a/out.ifl", "");
             ASSERT_EQ(link(f.Path("a/out.ifl").c_str(), f.Path("b/out.ifl").c_str()), 0);
         },
         {"a/out.ifl", "b/out.ifl"},
         "a/out.ifl",
         false},
        {"a dangling link",
         [](const TempFolder& f) {
             std::filesystem::create_directories(f.Path("real"));
             ASSERT_EQ(symlink("real/out.ifl", f.Path("link.ifl").c_str()), 0);
         },
         {"link.ifl"},
         "real/out.ifl",
         false},
        {"a folder the user may write but not read",
         [](const TempFolder& f) {
             std::filesystem::create_directories(f.Path("wo"));
             chmod(f.Path("wo").c_str(), 0333);
         },
         {"wo/out.ifl"},
         "wo/out.ifl",
         true},
    };
    for (const ConcurrentCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        TempFolder folder;
        c.make(folder);
        Strings prefix;
        if (c.bOrdinaryUser && geteuid() == 0)
            prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        std::vector<pid_t> merges;
        for (int i = 0; i < kMerges; ++i) {
            Strings argv = prefix;
            // The names as they stand: the inputs lie in another folder.
            argv.insert(argv.end(), {FW_CLI_PATH, "merge", "--keep-names",
                                     folder.Path(c.outs[i % c.outs.size()]),
                                     inputs.Path(std::to_string(i) + ".ifl")});
            merges.push_back(Spawn(argv));
        }
        int nFailed = 0;
        for (pid_t pid : merges) nFailed += ExitOf(pid) == 0 ? 0 : 1;
        EXPECT_EQ(nFailed, 0);
        EXPECT_EQ(SortedLines(folder.Read(c.strContent)), expected);
        for (const std::string& strOut : c.outs)
            EXPECT_EQ(folder.Read(strOut), folder.Read(c.strContent)) << strOut;
        chmod(folder.Path("wo").c_str(), 0755);
        std::set<std::string> names = AllNames(folder);
        std::erase_if(names,
                      [](const std::string& s) { return s.find(".fw-") == std::string::npos; });
        EXPECT_EQ(names, std::set<std::string>{}) << "left behind";
    }
}

// The usual way a farm script serialises its own work on a folder or a file
// must not stand in the way of the merge inside it.
TEST(CliMergeLock, TheShellsFlockAroundAMergeDoesNotStopIt) {
    for (const char* pszLocked : {"", "out.ifl"}) {
        SCOPED_TRACE(*pszLocked ? "flock on the file" : "flock on the folder");
        TempFolder folder;
        folder.Write("out.ifl", "x.tga\r\n");
        const std::string strIn = folder.Write("in.ifl", "a.tga\n");
        const CliResult r =
            RunProgram("/usr/bin/timeout", {"20", "flock", folder.Path(pszLocked), FW_CLI_PATH,
                                            "merge", folder.Path("out.ifl"), strIn});
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(folder.Read("out.ifl"), CrLfLines({"x.tga", "a.tga"}));
    }
}

TEST(CliMergeLock, WaitGivesUpWhileAnotherMergeHoldsTheFile) {
    TempFolder folder;
    const std::string strOut = folder.Write("out.ifl", "x.tga\r\n");
    const std::string strA = folder.Write("a.ifl", "a.tga\n");
    const std::string strB = folder.Write("b.ifl", "b.tga\n");
    const std::string strC = folder.Write("c.ifl", "c.tga\n");
    // A merge held just before it renames its new file over OUT: it holds
    // the lock.
    TracedProcess holder({FW_CLI_PATH, "merge", strOut, strA}, {});
    ASSERT_TRUE(holder.RunToCallOf(RenameCalls()));
    for (const char* pszWait : {"0", "1"}) {
        const CliResult r = RunCli({"merge", strOut, strB, "--wait", pszWait});
        EXPECT_EQ(r.nExit, 1);
        EXPECT_EQ(r.strErr, "framewright-cli merge: " + strOut +
                                ": another program is updating this file (waited " + pszWait +
                                " s)\n");
    }
    EXPECT_EQ(folder.Read("out.ifl"), "x.tga\r\n");
    // One that waits long enough goes on once the holder is done.
    const pid_t waiting = Spawn({FW_CLI_PATH, "merge", strOut, strC, "--wait", "60"});
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_EQ(ExitOf(waiting), 0);
    EXPECT_EQ(folder.Read("out.ifl"), CrLfLines({"x.tga", "a.tga", "c.tga"}));
    for (const char* pszWait : {"soon", "-1", ""}) {
        const CliResult r = RunCli({"merge", strOut, strB, "--wait", pszWait});
        EXPECT_EQ(r.nExit, 2) << pszWait;
        EXPECT_NE(r.strErr.find("--wait takes a number of seconds"), std::string::npos) << r.strErr;
    }
}

// A write in place that fails part way (an I/O error injected into it)
// keeps the whole new content in the pending copy: the message names it,
// check and cat say the save is pending through either hard link, and the
// next merge completes it before it merges.
TEST(CliMergeLock, AFailedWriteInPlaceIsCompletedByTheNextMerge) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    std::filesystem::create_directories(folder.Path("a"));
    std::filesystem::create_directories(folder.Path("b"));
    const std::string strOut = folder.Write("a/out.ifl", "x.tga\r\n");
    ASSERT_EQ(link(strOut.c_str(), folder.Path("b/out.ifl").c_str()), 0);
    std::filesystem::create_directories(folder.Path("in"));
    folder.Write("in/a.ifl", "a.tga\n");
    folder.Write("in/b.ifl", "b.tga\n");
    // The first write is the new file's, the second the one in place. A
    // leak check cannot run under strace.
    const CliResult failed = RunProgram(
        "/usr/bin/strace", {"-f", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=detect_leaks=0",
                            "-e", "trace=write", "-e", "inject=write:error=EIO:when=2", FW_CLI_PATH,
                            "merge", "--keep-names", strOut, folder.Path("in/a.ifl")});
    const std::string strPending = folder.Path("a/.out.ifl.fw-pending");
    EXPECT_EQ(failed.nExit, 1);
    EXPECT_EQ(failed.strErr, "framewright-cli merge: could not save " + strOut +
                                 ": Writing failed: Input/output error. The new content is kept "
                                 "in " +
                                 strPending + ".\n");
    EXPECT_EQ(folder.Read("a/.out.ifl.fw-pending"), CrLfLines({"x.tga", "a.tga"}));
    for (const char* pszName : {"a/out.ifl", "b/out.ifl"}) {
        SCOPED_TRACE(pszName);
        const std::string strPath = folder.Path(pszName);
        const std::string strNotice = strPath +
                                      ": an interrupted save is pending; its whole new content is "
                                      "in " +
                                      strPending +
                                      ", and the next save or merge of the file completes it";
        const CliResult checked = RunCli({"check", strPath});
        EXPECT_EQ(checked.nExit, 1);
        EXPECT_TRUE(checked.strOut.starts_with(strNotice + "\n")) << checked.strOut;
        const CliResult printed = RunCli({"cat", strPath});
        EXPECT_EQ(printed.nExit, 1);
        EXPECT_EQ(printed.strOut, "");
        EXPECT_EQ(printed.strErr, "framewright-cli cat: " + strNotice + "\n");
    }
    // Through the other name, from another folder.
    const CliResult next =
        RunCli({"merge", "--keep-names", folder.Path("b/out.ifl"), folder.Path("in/b.ifl")});
    EXPECT_EQ(next.nExit, 0) << next.strErr;
    EXPECT_EQ(folder.Read("a/out.ifl"), CrLfLines({"x.tga", "a.tga", "b.tga"}));
    EXPECT_EQ(folder.Read("b/out.ifl"), folder.Read("a/out.ifl"));
    EXPECT_EQ(RunCli({"check", strOut}).strOut, "checked 1 file: no problems\n");
    std::set<std::string> names = AllNames(folder);
    std::erase_if(names, [](const std::string& s) { return s.find(".fw-") == std::string::npos; });
    EXPECT_EQ(names, std::set<std::string>{}) << "left behind";
}

}  // namespace
}  // namespace fw::test
