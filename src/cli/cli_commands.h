#pragma once

#include <span>
#include <string_view>

#include "cli/cli_args.h"

namespace fw::cli {

// One subcommand: its name, its help and the options it takes. The options
// listed need not include --help, which every subcommand accepts.
struct CliCommand {
    std::string_view strName;
    std::string_view strSummary;  // one line for the program's help
    std::string_view strHelp;     // the subcommand's --help, ending in a newline
    std::span<const CliOption> options;
    int (*Run)(const ParsedArgs& args, CliStreams& io);
};

extern const CliCommand kCheckCommand;
extern const CliCommand kCatCommand;
extern const CliCommand kGenCommand;
extern const CliCommand kMergeCommand;
extern const CliCommand kScanCommand;
extern const CliCommand kFromDiskCommand;

// Runs the program on its arguments (without the program's name) and
// returns the exit code.
int RunCli(std::span<const std::string> args, CliStreams& io);

}  // namespace fw::cli
