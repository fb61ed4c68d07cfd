#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    fw::cli::CliStreams io{std::cout, std::cerr};
    return fw::cli::RunCli(args, io);
}
