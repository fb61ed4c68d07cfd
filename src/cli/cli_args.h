#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw::cli {

enum ExitCode { kExitOk = 0, kExitProblem = 1, kExitUsage = 2 };

// An option a subcommand accepts, named with its dashes ("--prefix").
struct CliOption {
    std::string_view strName;
    bool bTakesValue = false;
};

// A subcommand's words, sorted into options and operands.
struct ParsedArgs {
    std::map<std::string, std::string, std::less<>> values;  // a flag maps to ""
    std::vector<std::string> operands;

    bool Has(std::string_view strName) const { return values.find(strName) != values.end(); }
    // The option's value, or nothing when it was not given.
    const std::string* Value(std::string_view strName) const;
};

// Sorts words into options and operands. Options take "--name value" or
// "--name=value"; "-h" stands for "--help"; "--" ends the options, and "-"
// alone is an operand. Returns the usage error for an unknown option, a
// missing value, or an option given twice.
std::optional<std::string> ParseArgs(std::span<const std::string> words,
                                     std::span<const CliOption> known, ParsedArgs& parsed);

// The text with every control byte (below 0x20, and 0x7f) written as \xNN,
// so that no byte of a file or an argument reaches a terminal raw.
std::string EscapeControls(std::string_view strText);

// Where a command writes: its output and its one-line errors.
struct CliStreams {
    std::ostream& out;
    std::ostream& err;

    // "framewright-cli COMMAND: message" on standard error.
    void Error(std::string_view strCommand, std::string_view strMessage);
    // Returns kExitUsage after reporting a usage error with a pointer to help.
    int UsageError(std::string_view strCommand, std::string_view strMessage);
};

}  // namespace fw::cli
