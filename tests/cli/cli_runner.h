#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fw::test {

// What one run of the program left behind.
struct CliResult {
    int nExit = -1;  // -1 when it did not exit normally
    std::string strOut, strErr;
};

// Runs the built framewright-cli with these arguments, standard input empty,
// and captures both output streams. strStdout, when given, is where standard
// output goes instead (for example /dev/full), and strOut stays empty.
CliResult RunCli(const std::vector<std::string>& args, const std::string& strStdout = {});

#ifndef _WIN32
// The same for another program (a copy of framewright-cli elsewhere), with
// settings added to the environment ("NAME=value").
CliResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args,
                     const std::vector<std::string>& extraEnvironment = {},
                     const std::string& strStdout = {});
#endif

// The lines of a file, each ended by CR LF, as the editor saves them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& strLine : lines) s += strLine + "\r\n";
    return s;
}

}  // namespace fw::test
