/*
 * Prints list entries for the frames of one sequence found on disk. RunFromDisk reads the options,
 * lets ScanPath find the sequence, and narrows it in place, first by the frame numbers asked for
 * and then by file size. What remains goes to standard output as entries, and the gaps are named
 * on standard error afterwards. Wrong usage ends through io.UsageError; a path, frame or write
 * that fails ends with kExitProblem, and missing or small frames alone do not count as failure as
 * long as one frame remains.
 */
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

// The flag says whether a value follows the option. An option added here also needs reading in
// ReadOptions and a place in the help text, and the array's size must grow with it.
constexpr std::array<CliOption, 5> kOptions{{{"--help", false},
                                             {"--relative-to", true},
                                             {"--multiplier", true},
                                             {"--frames", true},
                                             {"--min-size", true}}};

std::string Frames(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
}

// Adds up frames, not spans: the two spans 1-10 and 20 on step 1 give 11.
std::int64_t CountOf(std::span<const FrameSpan> spans) {
    std::int64_t n = 0;
    for (const FrameSpan& span : spans) n += span.Count();
    return n;
}

// The sequence of a folder that holds exactly one; the error line otherwise.
std::optional<std::string> OnlySequence(ScannedPath& scanned) {
    // ScanPath leaves pOfFile null for a folder, so this has to run before the pointer is used.
    // Several sequences are listed by their patterns, so that the user can copy one of them into
    // the next call.
    const std::string& strPath = scanned.strPath;
    if (scanned.sequences.empty()) return strPath + ": the folder holds no numbered frames";
    if (scanned.sequences.size() > 1) {
        std::string strList;
        for (const FrameSequence& seq : scanned.sequences)
            strList += (strList.empty() ? "" : ", ") + RangePatternOf(seq);
        return strPath + ": the folder holds " + std::to_string(scanned.sequences.size()) +
               " sequences (" + strList + "); name a frame or a pattern of one";
    }
    scanned.pOfFile = &scanned.sequences.front();
    return std::nullopt;
}

// The initial values are the defaults for options that are not given, since ReadOptions writes
// only those it finds. A minimum of 1 byte leaves out empty files; frames without a value means
// that --frames was absent.
struct FromDiskOptions {
    std::string strMultiplier = "1";
    std::string strDocFolder;
    std::optional<FrameRangeList> frames;
    std::uint64_t nMinSize = 1;
};

std::optional<std::string> ReadOptions(const ParsedArgs& args, FromDiskOptions& options) {
    // The value stays text and is checked by length and digits, so "007" passes and "1000" is
    // refused.
    if (const std::string* pText = args.Value("--multiplier")) {
        // What the Multiplier field holds: up to three digits.
        if (pText->empty() || pText->size() > 3 ||
            pText->find_first_not_of("0123456789") != std::string::npos)
            return std::string("--multiplier takes a whole number of at most 3 digits");
        options.strMultiplier = *pText;
    }
    if (const std::string* pList = args.Value("--relative-to"))
        options.strDocFolder = ListFolderOf(*pList);
    if (const std::string* pRange = args.Value("--frames")) {
        FrameRangeParse parsed = ParseFrameRange(*pRange, false);
        if (!parsed.ranges) return "--frames: " + parsed.strError;
        options.frames = std::move(parsed.ranges);
    }
    if (auto strError = ReadMinSize(args, options.nMinSize)) return strError;
    return std::nullopt;
}

// The frames asked for and not on disk, and those set aside as empty, on
// standard error; the entries stand on standard output.
void ReportGaps(CliStreams& io, const FrameSequence& seq, std::span<const FrameSpan> missing,
                std::uint64_t nMinSize) {
    if (!missing.empty())
        io.Error(kName, "missing " + Frames(CountOf(missing)) + ": " + FormatFrameSpans(missing));
    // The member empty holds the runs of frames set aside, and the call asks whether there are
    // any.
    if (seq.empty.empty()) return;
    const std::int64_t nEmpty = seq.EmptyCount();
    // A limit of 100 with three frames set aside reads "left out 3 frames of fewer than 100 bytes:
    // " and then their ranges. The std::string in the middle is needed because two plain character
    // pointers cannot be joined with +.
    const std::string strWhat =
        nMinSize <= 1 ? (nEmpty == 1 ? " empty frame (0 bytes): " : " empty frames (0 bytes): ")
                      : (nEmpty == 1 ? " frame" : " frames") + std::string(" of fewer than ") +
                            std::to_string(nMinSize) + " bytes: ";
    io.Error(kName, "left out " + std::to_string(nEmpty) + strWhat + FormatFrameRanges(seq.empty));
}

int RunFromDisk(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.empty()) return io.UsageError(kName, "a FRAME is needed");
    if (args.operands.size() > 1) return io.UsageError(kName, "unexpected " + args.operands[1]);
    FromDiskOptions options;
    if (const std::optional<std::string> strError = ReadOptions(args, options))
        return io.UsageError(kName, *strError);

    const std::string& strFrame = args.operands[0];
    ScannedPath scanned;
    std::optional<std::string> strError = ScanPath(strFrame, true, scanned);
    // After this step, no error means that pOfFile is set, whether the path was a file, a pattern
    // or a folder. The dereference below relies on it.
    if (!strError && scanned.bFolder) strError = OnlySequence(scanned);
    if (strError) {
        io.Error(kName, *strError);
        return kExitProblem;
    }
    FrameSequence& seq = *scanned.pOfFile;
    // Taken before any cut, so that messages name the sequence as it was found, even when no frame
    // of it is left.
    const std::string strTitle = RangePatternOf(seq);
    // Only the frames asked for: those of --frames, else those a range
    // pattern names, else the whole sequence.
    if (!options.frames && scanned.patternRange)
        options.frames =
            FrameRangeList{{{scanned.patternRange->nFirst, scanned.patternRange->nLast, 1}}};
    // With a request, the gaps are measured against what was asked: frames 1-10 on disk and 8-12
    // asked for leave 11 and 12 missing. Without one, only the gaps the scan found in the sequence
    // count.
    const std::vector<FrameSpan> missing =
        options.frames ? KeepFrames(seq, *options.frames) : MissingSpans(seq);
    // Must follow the search for missing frames. A small file does exist, and if it were taken out
    // of seq.frames earlier, KeepFrames would report it as missing as well as left out.
    SetAsideSmallFrames(scanned.strFolder, seq, options.nMinSize);
    if (seq.names.empty()) {
        const std::string strSmall =
            options.nMinSize <= 1 ? "empty (0 bytes)"
                                  : "of fewer than " + std::to_string(options.nMinSize) + " bytes";
        // Two causes leave no names: with nothing set aside, none of the frames asked for was on
        // disk; otherwise those that were there all fell under the size limit.
        if (seq.empty.empty())
            io.Error(kName, "no frame of " + strTitle + " asked for exists");
        else
            io.Error(kName, "every frame of " + strTitle +
                                (options.frames ? " asked for that exists is " : " is ") +
                                strSmall);
        return kExitProblem;
    }
    const std::string strNameFolder = NameFolderFor(scanned.strFolder, options.strDocFolder);
    // Checked before anything is written, so a refused name leaves standard output without a
    // partial list.
    if (const std::optional<std::string> strLine = FirstUnnamedFrame(seq, strNameFolder)) {
        io.Error(kName, "an IFL list cannot name the frame " + *strLine);
        return kExitProblem;
    }
    // At most kMaxFileLines entries are made. The comparison of rows with seq.names further down
    // notices the cut: 40000 frames give 32765 rows, which are still printed, and the command then
    // ends with kExitProblem.
    const std::vector<Entry> rows =
        FrameEntries(seq, strNameFolder, MultiplierCellText(options.strMultiplier), kMaxFileLines);
    // The flush belongs to the check: output still held in a buffer could otherwise fail after
    // success had been reported.
    if (!WriteAndFlush(io.out, FormatIflFile(rows))) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    ReportGaps(io, seq, missing, options.nMinSize);
    if (rows.size() < seq.names.size()) {
        io.Error(kName, InsertLimitMessage(static_cast<std::int64_t>(rows.size())).strText);
        return kExitProblem;
    }
    return kExitOk;
}

}  // namespace

// The help text repeats facts held elsewhere: the defaults of FromDiskOptions, the three digits
// checked in ReadOptions and the 32765 entries of a list. A change to one of them has to be made
// here too.
const CliCommand kFromDiskCommand{
    .strName = kName,
    .strSummary = "print the entries of the frames of a sequence that exist",
    .strHelp =
        "usage: framewright-cli from-disk [--relative-to LIST] [--multiplier N]\n"
        "                                 [--frames RANGE] [--min-size BYTES] FRAME\n"
        "\n"
        "Prints, as IFL lines with CR LF line ends, one entry for each frame that\n"
        "exists of the sequence FRAME names, in frame order: exactly the entries\n"
        "the editor's Add Existing Frames inserts. FRAME is one frame of the\n"
        "sequence, a sequence pattern (walk.####.exr, walk.@@@@.exr,\n"
        "walk.%04d.exr, walk.$F4.exr, walk.[0001-0240].exr; see scan --help), or\n"
        "a folder that holds one sequence. Frames between the first and the last\n"
        "that are absent are named on standard error (\"missing 2 frames: 7, 13\"),\n"
        "and so are frames that are empty files (0 bytes), which are left out.\n"
        "A frame whose name an IFL list cannot hold as it stands (a line feed or\n"
        "a '\\' in the name or its folder, a space at its end, a relative name\n"
        "that reads as a drive such as C:) is refused. Names are relative to the\n"
        "real folders, links followed. Only the folder listing and the frames'\n"
        "sizes are read; no image is opened.\n"
        "\n"
        "  --relative-to LIST  name the frames relative to the folder of the list\n"
        "                      LIST (which need not exist) when they lie in it or\n"
        "                      beneath it; without it, and for frames elsewhere,\n"
        "                      each name is the frame's absolute path\n"
        "  --multiplier N      hold count of every entry, at most 3 digits (default 1,\n"
        "                      which is left out)\n"
        "  --frames RANGE      only these frames: A, A-B, A-BxN or A-B:N (every Nth),\n"
        "                      separated by commas (1-100x2,120); those absent are\n"
        "                      named as missing. A range pattern such as\n"
        "                      walk.[0001-0240].exr asks for its frames alike\n"
        "  --min-size BYTES    leave out frames of fewer bytes, as empty ones are\n"
        "                      (default 1, the empty files; 0 leaves none out)\n"
        "\n"
        "Exit status: 0 when printed (missing and empty frames only named), 1 when\n"
        "FRAME is missing, no frame, pattern or folder of one sequence, when no\n"
        "frame asked for holds bytes, when a frame cannot be named, or when the\n"
        "sequence has more frames than a list of 32765 entries holds (those that\n"
        "fit are printed), 2 for a usage error.\n",
    .options = kOptions,
    .Run = RunFromDisk,
};

}  // namespace fw::cli
