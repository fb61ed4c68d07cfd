#include <array>

#include "cli/cli_commands.h"
#include "cli/frame_scanning.h"
#include "cli/ifl_reading.h"
#include "core/whole_number.h"
#include "edit/existing_frames.h"
#include "edit/run_generator.h"
#include "ifl/entry_image.h"
#include "ifl/frame_pattern.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "from-disk";

constexpr std::array<CliOption, 3> kOptions{
    {{"--help", false}, {"--relative-to", true}, {"--multiplier", true}}};

int RunFromDisk(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.empty()) return io.UsageError(kName, "a FRAME is needed");
    if (args.operands.size() > 1) return io.UsageError(kName, "unexpected " + args.operands[1]);
    std::string strMultiplier = "1";
    if (const std::string* pText = args.Value("--multiplier")) {
        // What the Multiplier field holds: up to three digits.
        if (pText->empty() || pText->size() > 3 ||
            pText->find_first_not_of("0123456789") != std::string::npos)
            return io.UsageError(kName, "--multiplier takes a whole number of at most 3 digits");
        strMultiplier = *pText;
    }
    std::string strDocFolder;
    if (const std::string* pList = args.Value("--relative-to")) strDocFolder = ListFolderOf(*pList);

    const std::string& strFrame = args.operands[0];
    ScannedPath scanned;
    if (const std::optional<std::string> strError = ScanPath(strFrame, false, scanned)) {
        io.Error(kName, *strError);
        return kExitProblem;
    }
    const FrameSequence& seq = *scanned.pOfFile;
    if (seq.names.empty()) {
        io.Error(kName, "every frame of " + RangePatternOf(seq) + " is empty (0 bytes)");
        return kExitProblem;
    }
    const std::string strNameFolder = NameFolderFor(scanned.strFolder, strDocFolder);
    if (const std::optional<std::string> strLine = FirstUnnamedFrame(seq, strNameFolder)) {
        io.Error(kName, "an IFL list cannot name the frame " + *strLine);
        return kExitProblem;
    }
    const std::vector<Entry> rows =
        FrameEntries(seq, strNameFolder, MultiplierCellText(strMultiplier), kMaxFileLines);
    if (!WriteAndFlush(io.out, FormatIflFile(rows))) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    if (!seq.empty.empty()) {
        const std::int64_t nEmpty = seq.EmptyCount();
        io.Error(kName,
                 "left out " + std::to_string(nEmpty) +
                     (nEmpty == 1 ? " empty frame (0 bytes): " : " empty frames (0 bytes): ") +
                     FormatFrameRanges(seq.empty));
    }
    if (rows.size() < seq.names.size()) {
        io.Error(kName, InsertLimitMessage(static_cast<std::int64_t>(rows.size())).strText);
        return kExitProblem;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kFromDiskCommand{
    .strName = kName,
    .strSummary = "print the entries of the frames of a sequence that exist",
    .strHelp =
        "usage: framewright-cli from-disk [--relative-to LIST] [--multiplier N] FRAME\n"
        "\n"
        "Prints, as IFL lines with CR LF line ends, one entry for each frame that\n"
        "exists of the sequence FRAME belongs to, in frame order: exactly the\n"
        "entries the editor's Add Existing Frames inserts. Frames that are empty\n"
        "files (0 bytes) are left out, and one line on standard error names them.\n"
        "Only the folder listing and the frames' sizes are read; no image is\n"
        "opened.\n"
        "\n"
        "  --relative-to LIST  name the frames relative to the folder of the list\n"
        "                      LIST (which need not exist) when they lie in it or\n"
        "                      beneath it; without it, and for frames elsewhere,\n"
        "                      each name is the frame's absolute path\n"
        "  --multiplier N      hold count of every entry, at most 3 digits (default 1,\n"
        "                      which is left out)\n"
        "\n"
        "Exit status: 0 when printed, 1 when FRAME is missing or no frame of a\n"
        "numbered sequence, when every frame is empty, or when the sequence has\n"
        "more frames than a list of 32765 entries holds (those that fit are\n"
        "printed), 2 for a usage error.\n",
    .options = kOptions,
    .Run = RunFromDisk,
};

}  // namespace fw::cli
