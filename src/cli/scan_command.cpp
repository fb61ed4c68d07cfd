#include <array>
#include <cstdio>
#include <span>

#include "cli/cli_commands.h"
#include "cli/frame_scanning.h"
#include "cli/ifl_reading.h"
#include "ifl/frame_pattern.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "scan";

constexpr std::array<CliOption, 2> kOptions{{{"--help", false}, {"--json", false}}};

// "walk.[0001-0240].tga 236 frames, missing 7, 13, empty 5, 9": the count is
// of the frames that hold bytes.
std::string DescribeSequence(const FrameSequence& seq) {
    const std::size_t nFrames = seq.frames.size();
    std::string str =
        RangePatternOf(seq) + ' ' + std::to_string(nFrames) + (nFrames == 1 ? " frame" : " frames");
    if (seq.nStep > 1) str += ", step " + std::to_string(seq.nStep);
    if (!seq.missing.empty()) str += ", missing " + FormatFrameRanges(seq.missing);
    if (!seq.empty.empty()) str += ", empty " + FormatFrameRanges(seq.empty);
    if (seq.bMixedPadding) str += ", mixed padding";
    return str;
}

// A JSON string of the name's bytes: quotes, backslashes and control
// characters escaped, every other byte as it is.
std::string JsonString(std::string_view strText) {
    std::string str = "\"";
    for (char c : strText) {
        if (c == '"' || c == '\\') {
            str += '\\';
            str += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\u%04x", static_cast<unsigned>(c));
            str += sz;
        } else {
            str += c;
        }
    }
    return str + '"';
}

// "[5, 7, 9]": every frame of the ranges, on the sequence's step.
std::string JsonFrames(std::span<const FrameRange> ranges, std::int64_t nStep) {
    std::string str;
    for (const FrameRange& r : ranges)
        for (std::int64_t n = r.nFirst; n <= r.nLast; n += nStep)
            str += (str.empty() ? "" : ", ") + std::to_string(n);
    return '[' + str + ']';
}

std::string JsonSequence(const std::string& strFolder, const FrameSequence& seq) {
    return "{\"folder\": " + JsonString(strFolder) + ", \"prefix\": " + JsonString(seq.strPrefix) +
           ", \"padding\": " + std::to_string(seq.nPadding) +
           ", \"suffix\": " + JsonString(seq.strSuffix) +
           ", \"extension\": " + JsonString(seq.strExt) +
           ", \"first\": " + std::to_string(seq.First()) +
           ", \"last\": " + std::to_string(seq.Last()) +
           ", \"step\": " + std::to_string(seq.nStep) +
           ", \"frames\": " + std::to_string(seq.frames.size()) +
           ", \"missing\": " + JsonFrames(seq.missing, seq.nStep) +
           ", \"empty\": " + JsonFrames(seq.empty, seq.nStep) +
           ", \"mixed_padding\": " + (seq.bMixedPadding ? "true" : "false") + "}";
}

// The sequences a scanned path stands for.
std::span<const FrameSequence> Listed(const ScannedPath& scanned) {
    if (scanned.bFolder) return scanned.sequences;
    return {scanned.pOfFile, 1};
}

int RunScan(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.empty()) return io.UsageError(kName, "a PATH is needed");
    const bool bJson = args.Has("--json");
    const bool bHeaders = args.operands.size() > 1;
    std::string strOut;
    std::vector<std::string> json;
    int nExit = kExitOk;
    for (const std::string& strPath : args.operands) {
        ScannedPath scanned;
        if (const std::optional<std::string> strError = ScanPath(strPath, true, scanned)) {
            io.Error(kName, *strError);
            nExit = kExitProblem;
            continue;
        }
        if (bHeaders && !bJson) strOut += (strOut.empty() ? "" : "\n") + strPath + ":\n";
        for (const FrameSequence& seq : Listed(scanned)) {
            if (bJson)
                json.push_back(JsonSequence(scanned.strFolder, seq));
            else
                strOut += DescribeSequence(seq) + '\n';
        }
    }
    if (bJson) {
        strOut = "[";
        for (std::size_t i = 0; i < json.size(); ++i)
            strOut += (i == 0 ? "\n  " : ",\n  ") + json[i];
        strOut += json.empty() ? "]\n" : "\n]\n";
    }
    if (!WriteAndFlush(io.out, strOut)) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    return nExit;
}

}  // namespace

const CliCommand kScanCommand{
    .strName = kName,
    .strSummary = "list the numbered frame sequences of folders on disk",
    .strHelp =
        "usage: framewright-cli scan [--json] PATH...\n"
        "\n"
        "Lists the numbered frame sequences in each folder PATH, or, when PATH is a\n"
        "file, the sequence that file is a frame of, one line each:\n"
        "\n"
        "  walk.[0001-0240].tga 236 frames, missing 7, 13, empty 5, 9\n"
        "\n"
        "The frame number is the last run of digits before the extension; its\n"
        "padding is the width of the zero-padded numbers (numbers of different\n"
        "widths without zeros in front are not padded). Frames on a regular step\n"
        "add \", step N\"; names of one prefix padded in more than one way are listed\n"
        "as one sequence per padding with \", mixed padding\". Missing frames are\n"
        "those of the step between the first and the last that are absent; empty\n"
        "frames are files of 0 bytes (a crashed render leaves them), not counted\n"
        "among the frames; both are written as ranges. With more than one PATH\n"
        "each folder's lines follow a \"PATH:\" line. Only the folder listing and\n"
        "the frames' sizes are read; no image is opened.\n"
        "\n"
        "  --json  one JSON array of every sequence: folder, prefix, padding,\n"
        "          suffix (text between the number and the extension, mostly\n"
        "          empty), extension, first, last, step, frames (how many exist\n"
        "          and are not empty), missing (every missing frame number), empty\n"
        "          (every empty frame number), mixed_padding\n"
        "\n"
        "Exit status: 0 when listed (a folder without sequences lists nothing), 1\n"
        "when a PATH cannot be read or is a file that is no frame of a sequence\n"
        "(the others are still listed), 2 for a usage error.\n",
    .options = kOptions,
    .Run = RunScan,
};

}  // namespace fw::cli
