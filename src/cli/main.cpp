#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "ifl/file_system.h"

int main(int argc, char** argv) {
    // A full disk or a closed pipe is reported by the command, never fatal.
    fw::IgnoreWriteSignals();
    std::ios::sync_with_stdio(false);
    fw::SetBinaryStandardStreams();
    const std::vector<std::string> args = fw::ProgramArguments(argc, argv);
    fw::cli::CliStreams io{std::cout, std::cerr};
    return fw::cli::RunCli(args, io);
}
