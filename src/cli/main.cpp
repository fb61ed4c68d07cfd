#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "ifl/file_system.h"

int main(int argc, char** argv) {
    // A file-size limit or a closed pipe makes the write fail (EFBIG, EPIPE)
    // and the command report it, instead of ending the program mid-save.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::ios::sync_with_stdio(false);
    fw::SetBinaryStandardStreams();
    const std::vector<std::string> args = fw::ProgramArguments(argc, argv);
    fw::cli::CliStreams io{std::cout, std::cerr};
    return fw::cli::RunCli(args, io);
}
