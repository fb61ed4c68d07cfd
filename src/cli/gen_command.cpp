#include <algorithm>
#include <array>
#include <limits>

#include "cli/cli_commands.h"
#include "cli/ifl_reading.h"
#include "core/whole_number.h"
#include "edit/run_generator.h"
#include "ifl/frame_range.h"
#include "ifl/ifl_format.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "gen";

constexpr std::array<CliOption, 10> kOptions{{
    {"--help", false},
    {"--frames", true},
    {"--prefix", true},
    {"--ext", true},
    {"--digits", true},
    {"--first", true},
    {"--number", true},
    {"--step", true},
    {"--decrement", false},
    {"--multiplier", true},
}};

// The most a numeric option can say, as the window's fields hold it: Digits
// one character, 1st Frame five, Multiplier three. Number and Every Nth are
// held to what a list can take, so any size of number acts alike.
constexpr int kMaxDigits = 9;
constexpr int kMaxFirstFrame = 99999;
constexpr size_t kMaxMultiplierLength = 3;
constexpr int kMaxNumber = kMaxFileLines + 1;

bool IsDigits(std::string_view strText) {
    return !strText.empty() && strText.find_first_not_of("0123456789") == std::string_view::npos;
}

// Reads a numeric option of digits alone, held at nMost; the field's default
// stays when it is absent.
std::optional<std::string> ReadHeld(const ParsedArgs& args, std::string_view strName, int nMost,
                                    int& nValue) {
    const std::string* pText = args.Value(strName);
    if (!pText) return std::nullopt;
    if (!IsDigits(*pText)) return std::string(strName) + " takes a whole number of 0 or more";
    nValue = *ParseClampedInt(*pText, 0, nMost);
    return std::nullopt;
}

// Reads a numeric option of digits alone that must lie within 0 .. nMost.
std::optional<std::string> ReadBounded(const ParsedArgs& args, std::string_view strName, int nMost,
                                       int& nValue) {
    const std::string* pText = args.Value(strName);
    if (!pText) return std::nullopt;
    const std::optional<int> n = ParseClampedInt(*pText, 0, nMost + 1);
    if (!IsDigits(*pText) || *n > nMost)
        return std::string(strName) + " takes a whole number from 0 to " + std::to_string(nMost);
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
    if (auto strError = ReadBounded(args, "--digits", kMaxDigits, run.nDigits)) return strError;
    if (auto strError = ReadBounded(args, "--first", kMaxFirstFrame, run.nFirstFrame))
        return strError;
    if (auto strError = ReadHeld(args, "--number", kMaxNumber, run.nNumber)) return strError;
    if (auto strError = ReadHeld(args, "--step", std::numeric_limits<int>::max(), run.nEveryNth))
        return strError;
    if (const std::string* pMultiplier = args.Value("--multiplier")) {
        if (!IsDigits(*pMultiplier) || pMultiplier->size() > kMaxMultiplierLength)
            return std::string("--multiplier takes a whole number of at most 3 digits");
        run.strMultiplier = *pMultiplier;  // kept as typed: "01" reads as 1
    }
    return std::nullopt;
}

bool HoldsControl(std::string_view strText) {
    return std::any_of(strText.begin(), strText.end(), [](char c) {
        const auto n = static_cast<unsigned char>(c);
        return n < 0x20 || n == 0x7f;
    });
}

// Why the run's names cannot stand in a list: a prefix or an extension that
// holds a control character (a line break would split the line), or a line
// that reads back as other cells (an extension "tga 5" reads as extension
// "tga" held 5 times). Nothing when every line reads back as written.
std::optional<std::string> NameProblem(const RunRequest& run, const Entry& first) {
    if (HoldsControl(run.strPrefix) || HoldsControl(run.strExt))
        return std::string("The prefix and the extension must not hold a control character.");
    Entry readBack;
    const std::string strLine = FormatIflLine(first);
    const auto multiplier = [](std::string_view strM) {
        return strM == "1" ? std::string_view() : strM;
    };
    if (!ParseIflLine(strLine, readBack) || readBack.Cell(COL_TITLE) != first.Cell(COL_TITLE) ||
        readBack.Cell(COL_EXT) != first.Cell(COL_EXT) ||
        multiplier(readBack.Cell(COL_MULTIPLIER)) != multiplier(first.Cell(COL_MULTIPLIER)))
        return "The prefix and the extension must give names that read back as written; \"" +
               strLine + "\" does not.";
    return std::nullopt;
}

// The entries of the frames of --frames, in the order written, as many as
// a list holds; the run's checks are Add's, with Number the frames' count,
// and the largest frame must fit the Digits.
std::optional<RunMessage> GenerateFrames(RunRequest& run, const FrameRangeList& frames,
                                         std::vector<Entry>& rows) {
    run.nNumber = static_cast<int>(std::min<std::int64_t>(frames.Count(), kMaxNumber));
    if (const std::optional<RunMessage> message = CheckMessage(CheckRun(run))) return message;
    if (!PadFrameNumber(frames.High(), run.nDigits)) return CheckMessage(RunCheck::DigitsTooFew);
    const RunEntries entries(run);
    frames.ForEach([&](std::int64_t nFrame) {
        rows.push_back(entries.OfFrame(nFrame));
        return rows.size() < static_cast<std::size_t>(kMaxFileLines);
    });
    return std::nullopt;
}

// Reads --frames, which stands instead of --first, --number, --step and
// --decrement.
std::optional<std::string> ReadFrames(const ParsedArgs& args,
                                      std::optional<FrameRangeList>& frames) {
    const std::string* pRange = args.Value("--frames");
    if (!pRange) return std::nullopt;
    for (std::string_view strName : {"--first", "--number", "--step", "--decrement"})
        if (args.Has(strName)) return "--frames stands instead of " + std::string(strName);
    FrameRangeParse parsed = ParseFrameRange(*pRange, false);
    if (!parsed.ranges) return "--frames: " + parsed.strError;
    frames = std::move(parsed.ranges);
    return std::nullopt;
}

int RunGen(const ParsedArgs& args, CliStreams& io) {
    if (!args.operands.empty()) return io.UsageError(kName, "unexpected " + args.operands[0]);
    RunRequest run;
    if (std::optional<std::string> strError = ReadRun(args, run))
        return io.UsageError(kName, *strError);
    std::optional<FrameRangeList> frames;
    if (std::optional<std::string> strError = ReadFrames(args, frames))
        return io.UsageError(kName, *strError);
    std::vector<Entry> rows;
    std::optional<RunMessage> message;
    if (frames) {
        message = GenerateFrames(run, *frames, rows);
    } else if (!(message = CheckMessage(CheckRun(run)))) {
        // An empty document has room for as many entries as a file may
        // hold; Add keeps the entries that fit and says how many went in.
        rows = GenerateRun(run, 0, kMaxFileLines);
    }
    if (message) {
        io.Error(kName, message->strText);
        return kExitProblem;
    }
    const std::int64_t nWanted = frames ? frames->Count() : run.Count();
    if (!rows.empty()) {
        if (const std::optional<std::string> strProblem = NameProblem(run, rows.front())) {
            io.Error(kName, *strProblem);
            return kExitProblem;
        }
    }
    if (!WriteAndFlush(io.out, FormatIflFile(rows))) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    if (static_cast<std::int64_t>(rows.size()) < nWanted) {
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
        "       framewright-cli gen --prefix P --ext E --frames RANGE [--digits D]\n"
        "                           [--multiplier M]\n"
        "\n"
        "Prints, as IFL lines with CR LF line ends, the run of entries that Add makes\n"
        "at the end of an empty document: N names, each P followed by a frame number\n"
        "padded with zeros to D digits, then '.' and E, then the multiplier when it\n"
        "is not 1.\n"
        "\n"
        "  --frames RANGE  the frame numbers instead of --first, --number, --step\n"
        "                  and --decrement, in the order written: A, A-B, A-BxN or\n"
        "                  A-B:N (every Nth), B-A counting down, separated by\n"
        "                  commas (1-100x2,120); Add's checks hold with Number the\n"
        "                  count of the frames, and the largest must fit D digits\n"
        "  --prefix P      start of every name; may hold a folder path (required)\n"
        "  --ext E         extension, without the dot (required)\n"
        "  --digits D      width of the frame number, 0 to 9 (default 4)\n"
        "  --first F       frame number of the first entry, 0 to 99999 (default 0)\n"
        "  --number N      how many entries (default 1)\n"
        "  --step S        step between frame numbers (default 1; 0 counts as 1)\n"
        "  --decrement     frame numbers run downwards, ending at F\n"
        "  --multiplier M  hold count of every entry, at most 3 digits (default 1)\n"
        "\n"
        "A run the editor refuses is refused with the editor's message: a prefix or\n"
        "extension left empty, or a frame number that does not fit in D digits. A\n"
        "prefix or extension holding a control character, or giving names that read\n"
        "back differently (an extension \"tga 5\"), is refused too.\n"
        "Exit status: 0 when printed, 1 when refused (or when only part of the run\n"
        "fits a document of 32765 entries, which is then printed), 2 for a usage\n"
        "error.\n",
    .options = kOptions,
    .Run = RunGen,
};

}  // namespace fw::cli
