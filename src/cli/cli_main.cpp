/*
 * Picks the subcommand named by the first word and runs it. RunCli wraps RunWords, which answers
 * the program's own switches or finds the command; RunCommand then parses the remaining words and
 * calls the command's Run pointer. Exit codes travel back up the same path, and RunCli may still
 * turn a success into a failure if the output did not arrive.
 */
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "cli/cli_commands.h"
#include "core/version.h"

namespace fw::cli {

namespace {

// The order here is the order of the program's help. A command that is not listed cannot be found
// by FindCommand.
constexpr std::array<const CliCommand*, 6> kCommands{
    &kCheckCommand, &kCatCommand, &kGenCommand, &kMergeCommand, &kScanCommand, &kFromDiskCommand};

void PrintProgramHelp(std::ostream& out) {
    out << "usage: framewright-cli COMMAND [ARGS...]\n"
           "       framewright-cli --help | --version\n"
           "\n"
           "Reads, writes and generates IFL image file lists with the Framewright\n"
           "editor's own rules.\n"
           "\n"
           "Commands:\n";
    // The summaries start two spaces past the longest name: if that has 9 letters, nWidth is 11
    // and "cat" is followed by 8 spaces.
    std::size_t nWidth = 0;
    for (const CliCommand* pCommand : kCommands)
        nWidth = std::max(nWidth, pCommand->strName.size() + 2);
    for (const CliCommand* pCommand : kCommands)
        out << "  " << pCommand->strName << std::string(nWidth - pCommand->strName.size(), ' ')
            << pCommand->strSummary << '\n';
    out << "\n"
           "Run framewright-cli COMMAND --help for a command's arguments.\n"
           "Exit status: 0 on success, 1 when a problem was found, 2 for a usage error.\n";
}

const CliCommand* FindCommand(std::string_view strName) {
    const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                                 [&](const CliCommand* p) { return p->strName == strName; });
    return it == kCommands.end() ? nullptr : *it;
}

int RunCommand(const CliCommand& command, std::span<const std::string> words, CliStreams& io) {
    // Copied because command.options is a read-only view, and --help may have to be added.
    std::vector<CliOption> known(command.options.begin(), command.options.end());
    if (std::none_of(known.begin(), known.end(),
                     [](const CliOption& s) { return s.strName == "--help"; }))
        known.push_back({"--help", false});
    ParsedArgs args;
    // Parsing comes before the --help test, so an unknown option is a usage error even beside
    // --help. A missing operand is not, because each command checks its operands in Run, which
    // --help never reaches.
    if (const std::optional<std::string> strError = ParseArgs(words, known, args))
        return io.UsageError(command.strName, *strError);
    if (args.Has("--help")) {
        io.out << command.strHelp;
        return kExitOk;
    }
    return command.Run(args, io);
}

int RunWords(std::span<const std::string> args, CliStreams& io) {
    if (args.empty()) return io.UsageError({}, "a command is needed");
    const std::string& strFirst = args[0];
    // Only the first word is tested for the program's switches; a --help after a command name goes
    // to that command.
    if (strFirst == "--help" || strFirst == "-h") {
        PrintProgramHelp(io.out);
        return kExitOk;
    }
    if (strFirst == "--version") {
        io.out << "framewright-cli " FW_VERSION "\n";
        return kExitOk;
    }
    const CliCommand* pCommand = FindCommand(strFirst);
    if (!pCommand)
        return io.UsageError(
            {}, (strFirst.starts_with('-') ? "unknown option " : "unknown command ") + strFirst);
    return RunCommand(*pCommand, args.subspan(1), io);
}

}  // namespace

int RunCli(std::span<const std::string> args, CliStreams& io) {
    int nExit = kExitOk;
    try {
        nExit = RunWords(args, io);
    } catch (const std::bad_alloc&) {
        io.Error({}, "not enough memory");
        return kExitProblem;
    }
    // Whatever a command printed must have arrived: a full disk or a closed
    // pipe on standard output is a failure of every command.
    io.out.flush();
    // A command that already failed keeps its own code and message: a usage error stays 2 even
    // when standard output is broken.
    if (!io.out && nExit == kExitOk) {
        io.Error({}, "writing to standard output failed");
        return kExitProblem;
    }
    return nExit;
}

}  // namespace fw::cli
