/*
 * Starts a program with posix_spawn, points its three standard streams at files, waits for it to
 * end and reads the captured text back. RunCli only forwards to RunProgram with the built
 * program's path and no added environment. Since the output goes to files and not pipes, the
 * parent can wait first and read afterwards without the child blocking on a full pipe.
 */
#include "cli/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

extern char** environ;

namespace fw::test {

CliResult RunCli(const std::vector<std::string>& args, const std::string& strStdout) {
    return RunProgram(FW_CLI_PATH, args, {}, strStdout);
}

CliResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args,
                     const std::vector<std::string>& extraEnvironment,
                     const std::string& strStdout) {
    TempFolder capture;
    const std::string strOutPath = strStdout.empty() ? capture.Path("stdout") : strStdout;
    const std::string strErrPath = capture.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, strOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    std::vector<std::string> words{strProgram};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of words, so words must not grow or change until the
    // spawn is done.
    for (std::string& strWord : words) argv.push_back(strWord.data());
    argv.push_back(nullptr);

    std::vector<char*> env;
    for (char** p = environ; *p; ++p) env.push_back(*p);
    // A copy, because the environment array needs writable pointers and the parameter is const.
    std::vector<std::string> extra = extraEnvironment;
    for (std::string& strSetting : extra) env.push_back(strSetting.data());
    env.push_back(nullptr);

    CliResult result;
    pid_t pid = 0;
    const int nSpawn =
        posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(nSpawn, 0) << "could not start " << strProgram;
    // Without a child there is nothing to wait for.
    if (nSpawn != 0) return result;
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (WIFEXITED(nStatus)) result.nExit = WEXITSTATUS(nStatus);
    if (strStdout.empty()) result.strOut = capture.Read("stdout");
    result.strErr = capture.Read("stderr");
    return result;
}

}  // namespace fw::test
