#include <array>

#include "cli/cli_commands.h"
#include "cli/ifl_reading.h"
#include "core/whole_number.h"
#include "edit/run_generator.h"
#include "ifl/ifl_format.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "gen";

constexpr std::array<CliOption, 9> kOptions{{
    {"--help", false},
    {"--prefix", true},
    {"--ext", true},
    {"--digits", true},
    {"--first", true},
    {"--number", true},
    {"--step", true},
    {"--decrement", false},
    {"--multiplier", true},
}};

// A number as the window's digits-only fields hold it: digits alone, so a
// whole number of 0 or more.
std::optional<int> ParseCount(std::string_view strText) {
    if (strText.empty() || strText.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return ParseExactInt(strText);
}

// Reads a numeric option; the field's default stays when it is absent.
std::optional<std::string> ReadCount(const ParsedArgs& args, std::string_view strName,
                                     int& nValue) {
    const std::string* pText = args.Value(strName);
    if (!pText) return std::nullopt;
    const std::optional<int> n = ParseCount(*pText);
    if (!n) return std::string(strName) + " takes a whole number of 0 or more";
    nValue = *n;
    return std::nullopt;
}

// The run Add makes from these fields at the end of an empty document.
std::optional<std::string> ReadRun(const ParsedArgs& args, RunRequest& run) {
    for (std::string_view strName : {"--prefix", "--ext"})
        if (!args.Has(strName)) return std::string(strName) + " is required";
    run.strPrefix = *args.Value("--prefix");
    run.strExt = *args.Value("--ext");
    run.nDigits = 4;
    run.nFirstFrame = 0;
    run.nNumber = 1;
    run.nEveryNth = 1;
    run.strMultiplier = "1";
    run.bDecrement = args.Has("--decrement");
    run.nStart = 1;
    const std::pair<std::string_view, int*> counts[] = {{"--digits", &run.nDigits},
                                                        {"--first", &run.nFirstFrame},
                                                        {"--number", &run.nNumber},
                                                        {"--step", &run.nEveryNth}};
    for (const auto& [strName, pnValue] : counts)
        if (std::optional<std::string> strError = ReadCount(args, strName, *pnValue))
            return strError;
    if (const std::string* pMultiplier = args.Value("--multiplier")) {
        if (!ParseCount(*pMultiplier))
            return std::string("--multiplier takes a whole number of 0 or more");
        run.strMultiplier = *pMultiplier;  // kept as typed: "01" reads as 1
    }
    return std::nullopt;
}

int RunGen(const ParsedArgs& args, CliStreams& io) {
    if (!args.operands.empty()) return io.UsageError(kName, "unexpected " + args.operands[0]);
    RunRequest run;
    if (std::optional<std::string> strError = ReadRun(args, run))
        return io.UsageError(kName, *strError);
    if (const std::optional<RunMessage> message = CheckMessage(CheckRun(run))) {
        io.Error(kName, message->strText);
        return kExitProblem;
    }
    // An empty document has room for as many entries as a file may hold;
    // Add keeps the entries that fit and says how many went in.
    const std::vector<Entry> rows = GenerateRun(run, 0, kMaxFileLines);
    if (!WriteAndFlush(io.out, FormatIflFile(rows))) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    if (static_cast<std::int64_t>(rows.size()) < run.Count()) {
        io.Error(kName, InsertLimitMessage(static_cast<std::int64_t>(rows.size())).strText);
        return kExitProblem;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kGenCommand{
    .strName = kName,
    .strSummary = "print a run of numbered entries as the editor's Add makes it",
    .strHelp =
        "usage: framewright-cli gen --prefix P --ext E [--digits D] [--first F]\n"
        "                           [--number N] [--step S] [--decrement] [--multiplier M]\n"
        "\n"
        "Prints, as IFL lines with CR LF line ends, the run of entries that Add makes\n"
        "at the end of an empty document: N names, each P followed by a frame number\n"
        "padded with zeros to D digits, then '.' and E, then the multiplier when it\n"
        "is not 1.\n"
        "\n"
        "  --prefix P      start of every name; may hold a folder path (required)\n"
        "  --ext E         extension, without the dot (required)\n"
        "  --digits D      width of the frame number (default 4)\n"
        "  --first F       frame number of the first entry (default 0)\n"
        "  --number N      how many entries (default 1)\n"
        "  --step S        step between frame numbers (default 1; 0 counts as 1)\n"
        "  --decrement     frame numbers run downwards, ending at F\n"
        "  --multiplier M  hold count of every entry (default 1)\n"
        "\n"
        "A run the editor refuses is refused with the editor's message: a prefix or\n"
        "extension left empty, or a frame number that does not fit in D digits.\n"
        "Exit status: 0 when printed, 1 when refused (or when only part of the run\n"
        "fits a document of 32765 entries, which is then printed), 2 for a usage\n"
        "error.\n",
    .options = kOptions,
    .Run = RunGen,
};

}  // namespace fw::cli
