// framewright-cli against hostile and huge input: output that cannot be
// written, a file-size limit, numbers of any size, names that would not read
// back, control bytes in files, and many merges into one file at once.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace fw::test {
namespace {

// Closed pipes, /dev/full, file-size limits and processes forked to race on
// one file: POSIX only.
#ifndef _WIN32
// How a run ended when standard output or the file size is hostile.
struct Ending {
    // The raw status from waitpid. Test WIFEXITED before taking WEXITSTATUS, because a run killed
    // by a signal has no exit status.
    int nStatus = 0;
    std::string strErr;
};

// Runs framewright-cli in a child: with nFileLimit > 0 under that
// RLIMIT_FSIZE, with bClosedPipe standard output into a pipe nobody reads,
// else into strStdout.
Ending RunHostile(const std::vector<std::string>& args, rlim_t nFileLimit, bool bClosedPipe,
                  const std::string& strStdout = "/dev/null") {
    // A folder of its own for standard error, so that the file never shows up among the names a
    // test lists in its own folder.
    TempFolder capture;
    const std::string strErrPath = capture.Path("stderr");
    int pipeEnds[2] = {-1, -1};
    if (bClosedPipe) {
        EXPECT_EQ(pipe(pipeEnds), 0);
        // Closed before the fork, so neither process holds a read end. With no reader left, the
        // child's first write to the pipe fails or raises SIGPIPE instead of waiting in the
        // buffer.
        close(pipeEnds[0]);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // O_CREAT lets strStdout name a file that does not exist yet, as gen.ifl does below. With
        // bClosedPipe set, strStdout is ignored.
        const int nOut =
            bClosedPipe ? pipeEnds[1] : open(strStdout.c_str(), O_WRONLY | O_CREAT, 0644);
        const int nErr = open(strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(nOut, 1);
        dup2(nErr, 2);
        // Ignored signals stay ignored across execv, so both are set back to their deadly
        // defaults. If the program does nothing about them itself, it dies by the signal and the
        // callers' WIFEXITED check fails.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        if (nFileLimit > 0) {
            // Soft and hard limit are the same, so the program cannot raise its limit again
            // without privilege. The limit survives execv and covers each regular file it writes,
            // the captured standard error too.
            const rlimit limit{nFileLimit, nFileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> words{FW_CLI_PATH};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must not change between here and
        // execv.
        for (std::string& strWord : words) argv.push_back(strWord.data());
        argv.push_back(nullptr);
        execv(FW_CLI_PATH, argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and the stdio buffers copied
        // from the test process, which would otherwise run or be printed twice.
        _exit(127);
    }
    // The parent's copy of the write end. The child has its own, and keeping this one would leak a
    // descriptor with each run.
    if (bClosedPipe) close(pipeEnds[1]);
    Ending ending;
    // The wait comes before the read below, so the captured standard error is complete.
    waitpid(pid, &ending.nStatus, 0);
    ending.strErr = capture.Read("stderr");
    return ending;
}

// Numbered list lines without padding: Lines(3, "a") gives a0.tga, a1.tga and a2.tga, each ended
// by CR LF.
std::string Lines(int n, const std::string& strStem) {
    std::string s;
    for (int i = 0; i < n; ++i) s += strStem + std::to_string(i) + ".tga\r\n";
    return s;
}

TEST(CliHostile, OutputThatCannotBeWrittenFailsEveryCommand) {
    TempFolder folder;
    const std::string strIn = folder.Write("in.ifl", Lines(3, "a"));
    // Enough output to pass a pipe's buffer too.
    const std::string strBig = folder.Write("big.ifl", Lines(20000, "frame"));
    // Long and short outputs are mixed on purpose. big.ifl comes to about 309 KB, so writing fails
    // midway, while the few bytes of --version may sit in a buffer and fail only when it is
    // flushed.
    const std::vector<std::vector<std::string>> commands{
        {"check", strIn},
        {"cat", strBig},
        {"gen", "--prefix", "walk", "--ext", "tga", "--number", "9999"},
        {"--help"},
        {"--version"},
        {"merge", "--help"},
    };
    for (const auto& args : commands) {
        // Two different failures: /dev/full refuses the write with ENOSPC, and the closed pipe
        // gives EPIPE, or SIGPIPE where that is not ignored.
        for (const bool bPipe : {false, true}) {
            SCOPED_TRACE(args[0] + ' ' + args.back() + (bPipe ? " | closed pipe" : " > /dev/full"));
            const Ending e = RunHostile(args, 0, bPipe, "/dev/full");
            ASSERT_TRUE(WIFEXITED(e.nStatus)) << "ended by signal " << WTERMSIG(e.nStatus);
            EXPECT_EQ(WEXITSTATUS(e.nStatus), 1);
            EXPECT_NE(e.strErr.find("writing to standard output failed"), std::string::npos)
                << e.strErr;
            // Exactly one line, so the failure is reported once and not again for each write that
            // fails.
            EXPECT_EQ(std::count(e.strErr.begin(), e.strErr.end(), '\n'), 1) << e.strErr;
        }
    }
}

// ulimit -f: the write fails with EFBIG, the save says so, OUT keeps its
// content and no temporary file stays.
TEST(CliHostile, FileSizeLimitFailsTheSaveCleanly) {
    TempFolder folder;
    const std::string strOut = folder.Write("out.ifl", "old.tga\r\n");
    // 4000 lines make 58,890 bytes, well over the limit of 16,384, so the save must fail part way
    // through.
    const std::string strIn = folder.Write("in.ifl", Lines(4000, "frame"));
    const Ending merge = RunHostile({"merge", strOut, strIn}, 16384, false);
    ASSERT_TRUE(WIFEXITED(merge.nStatus)) << "ended by signal " << WTERMSIG(merge.nStatus);
    EXPECT_EQ(WEXITSTATUS(merge.nStatus), 1);
    // The reason is taken from strerror, since the wording for EFBIG depends on the platform.
    EXPECT_EQ(merge.strErr, "framewright-cli merge: could not save " + strOut +
                                ": Writing failed: " + std::strerror(EFBIG) + ".\n");
    EXPECT_EQ(folder.Read("out.ifl"), "old.tga\r\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"in.ifl", "out.ifl"}));

    // Standard output must go to a regular file here, because the size limit does not apply to
    // /dev/null. 9999 names of 11 bytes each, line end included, pass 16,384 bytes many times
    // over.
    const Ending gen = RunHostile({"gen", "--prefix", "w", "--ext", "tga", "--number", "9999"},
                                  16384, false, folder.Path("gen.ifl"));
    ASSERT_TRUE(WIFEXITED(gen.nStatus)) << "ended by signal " << WTERMSIG(gen.nStatus);
    EXPECT_EQ(WEXITSTATUS(gen.nStatus), 1);
    EXPECT_EQ(gen.strErr, "framewright-cli gen: writing to standard output failed\n");
}

#endif

TEST(CliHostile, NumbersOfAnySizeAreHeldToWhatTheEditorMakes) {
    // 32 digits, more than a 64-bit integer can hold, so a plain conversion would overflow.
    const std::string strHuge = "99999999999999999999999999999999";
    struct Case {
        const char* label;
        std::vector<std::string> extra;
        int nExit;
        std::string strErr;  // the whole of standard error
    };
    const auto usage = [](const std::string& s) {
        return "framewright-cli gen: " + s + " (see framewright-cli gen --help)\n";
    };
    const std::string strOnly =
        "framewright-cli gen: Can not add any more entries. Only32765 "
        "entry(s) were added\n";
    // Exit code 2 marks a value refused as a usage error, 1 a request that is well formed but
    // cannot be generated. The 40000 cases use five digits so that the entry limit is what stops
    // them, not the digits. A huge step passes with one entry, where no second number is needed,
    // and fails with two even at nine digits.
    const Case cases[] = {
        {"digits 9", {"--digits", "9"}, 0, ""},
        {"digits 10", {"--digits", "10"}, 2, usage("--digits takes a whole number from 0 to 9")},
        {"digits huge",
         {"--digits", strHuge},
         2,
         usage("--digits takes a whole number from 0 to 9")},
        {"first 99999", {"--digits", "5", "--first", "99999"}, 0, ""},
        {"first 100000",
         {"--first", "100000"},
         2,
         usage("--first takes a whole number from 0 to 99999")},
        {"multiplier 999", {"--multiplier", "999"}, 0, ""},
        {"multiplier 1000",
         {"--multiplier", "1000"},
         2,
         usage("--multiplier takes a whole number of at most 3 digits")},
        {"number 40000", {"--digits", "5", "--number", "40000"}, 1, strOnly},
        {"number huge", {"--digits", "5", "--number", strHuge}, 1, strOnly},
        {"step huge, one entry", {"--step", strHuge}, 0, ""},
        {"step huge, two entries",
         {"--step", strHuge, "--number", "2", "--digits", "9"},
         1,
         "framewright-cli gen: The number of digits does not cover the selected range. Increase "
         "it first.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args{"gen", "--prefix", "w", "--ext", "tga"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nExit, c.nExit);
        EXPECT_EQ(r.strErr, c.strErr);
    }
    // --at goes to the nearer end for any size of number, as its help says.
    TempFolder folder;
    const std::string strIn = folder.Write("in.ifl", "m.tga\r\n");
    // OUT starts with two entries, so 40000 lands after b.tga and a huge negative number before
    // a.tga, the same place as 0.
    for (const auto& [strAt, strExpected] :
         {std::pair<std::string, std::string>{"40000", "a.tga\r\nb.tga\r\nm.tga\r\n"},
          {strHuge, "a.tga\r\nb.tga\r\nm.tga\r\n"},
          {"-" + strHuge, "m.tga\r\na.tga\r\nb.tga\r\n"},
          {"0", "m.tga\r\na.tga\r\nb.tga\r\n"}}) {
        SCOPED_TRACE(strAt);
        // Written afresh for each position, because the merge before has changed it.
        folder.Write("out.ifl", "a.tga\r\nb.tga\r\n");
        // Joined with = into one word, so that a value starting with a minus sign cannot be taken
        // for an option.
        const CliResult r = RunCli({"merge", folder.Path("out.ifl"), strIn, "--at=" + strAt});
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(folder.Read("out.ifl"), strExpected);
    }
}

TEST(CliHostile, NamesThatWouldNotReadBackAreRefused) {
    const std::string strControl =
        "framewright-cli gen: The prefix and the extension must not hold a control character.\n";
    struct Case {
        std::string prefix, ext;
        std::string strErr;
    };
    // Control characters get a general message that does not repeat them. The other two quote the
    // first name that would be made: in "walk0000.tga 5" the part after the space would read as a
    // multiplier.
    const Case cases[] = {
        {"a\nb", "tga", strControl},
        {"walk", "tga\r", strControl},
        {"walk\t", "tga", strControl},
        {"walk", "t\x1b", strControl},
        {"walk", "tga 5",
         "framewright-cli gen: The prefix and the extension must give names that read back as "
         "written; \"walk0000.tga 5\" does not.\n"},
        {";walk", "tga",
         "framewright-cli gen: The prefix and the extension must give names that read back as "
         "written; \";walk0000.tga\" does not.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + "|" + c.ext);
        const CliResult r = RunCli({"gen", "--prefix", c.prefix, "--ext", c.ext});
        EXPECT_EQ(r.nExit, 1);
        // The refusal comes before any output, so a redirected list does not end up with some of
        // the names.
        EXPECT_EQ(r.strOut, "");
        EXPECT_EQ(r.strErr, c.strErr);
    }
    // A folder and dots in the prefix read back as they are.
    const CliResult r = RunCli({"gen", "--prefix", "shots/v1.2/walk", "--ext", "tga"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "shots/v1.2/walk0000.tga\r\n");
}

// A control byte in a file name, a FIFO and /dev/zero: POSIX only.
#ifndef _WIN32
TEST(CliHostile, CheckEscapesControlBytesAndNamesTheTrueReason) {
    TempFolder folder;
    // Escape sequences in both the file name and the multiplier: printed raw, the first would
    // clear a terminal and the second set its title. The second line is a good entry, hence the
    // single problem expected.
    const std::string strFile =
        folder.Write("bad\x1b[2J.ifl", "x.tga 1\x1b]0;owned\x07\r\nok.tga\r\n");
    CliResult r = RunCli({"check", strFile});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strOut, folder.Path("bad\\x1b[2J.ifl") +
                            ":1: multiplier \"1\\x1b]0;owned\\x07\" is not a whole number of 1 "
                            "or more\nchecked 1 file: 1 problem\n");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A check
    // that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(folder.Path("pipe.ifl").c_str(), 0644), 0);
    // Extends the empty file to 100 GiB without writing data, which takes next to no disk space
    // where sparse files are supported. The cast comes before the shift because the result does
    // not fit in an int.
    std::filesystem::resize_file(folder.Write("huge.ifl", ""), std::uintmax_t(100) << 30);
    // All three in one run, to show that a file that cannot be read does not stop the check from
    // going on to the next.
    r = RunCli({"check", folder.Path("pipe.ifl"), "/dev/zero", folder.Path("huge.ifl")});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr,
              "framewright-cli check: " + folder.Path("pipe.ifl") +
                  ": Cannot read the file: not a regular file\n"
                  "framewright-cli check: /dev/zero: Cannot read the file: not a regular file\n"
                  "framewright-cli check: " +
                  folder.Path("huge.ifl") +
                  ": Cannot read the file: it is larger than the 64 MB a list file may hold\n");
    r = RunCli({"cat", folder.Path("huge.ifl")});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strOut, "");
}

// Render-farm jobs appending their shots to one list at once: every merge
// reads the list another has just saved, so none of them is lost.
TEST(CliHostile, ConcurrentMergesIntoOneFileLoseNoUpdate) {
    TempFolder folder;
    // Not created here: the first merge to save has to make it, so the race covers a new file as
    // well as an existing one.
    const std::string strOut = folder.Path("shots.ifl");
    constexpr int kJobs = 20;
    std::vector<pid_t> jobs;
    for (int i = 0; i < kJobs; ++i) {
        const std::string strIn = folder.Write("job" + std::to_string(i) + ".ifl",
                                               Lines(50, "job" + std::to_string(i) + "_"));
        // Each job starts as soon as its own input is written, and none is waited for until all
        // have started, so that the merges overlap.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int nNull = open("/dev/null", O_WRONLY);
            // Only standard output is dropped. Standard error stays that of the test, so a failing
            // merge shows its message in the log.
            dup2(nNull, 1);
            // Local copies, because execv wants pointers to characters that are not const.
            std::string strCli = FW_CLI_PATH, strMerge = "merge", strTarget = strOut,
                        strInput = strIn;
            char* argv[] = {strCli.data(), strMerge.data(), strTarget.data(), strInput.data(),
                            nullptr};
            execv(FW_CLI_PATH, argv);
            _exit(127);
        }
        jobs.push_back(pid);
    }
    for (const pid_t pid : jobs) {
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;
    }
    const std::string strMerged = folder.Read("shots.ifl");
    for (int i = 0; i < kJobs; ++i) {
        const std::string strBlock = Lines(50, "job" + std::to_string(i) + "_");
        // Finds the 50 lines only as one unbroken block in their order. The underscore keeps job1_
        // from matching the lines of job10_ to job19_.
        EXPECT_NE(strMerged.find(strBlock), std::string::npos) << "job " << i << " lost";
    }
    // With every block found, the exact total of 13,300 bytes rules out lines that are doubled or
    // come from elsewhere.
    EXPECT_EQ(strMerged.size(), [&] {
        size_t n = 0;
        for (int i = 0; i < kJobs; ++i) n += Lines(50, "job" + std::to_string(i) + "_").size();
        return n;
    }());
    // The 20 inputs and shots.ifl, 21 names in all.
    EXPECT_EQ(folder.Names().size(), static_cast<size_t>(kJobs + 1));  // no temporary files
}

#endif

}  // namespace
}  // namespace fw::test
