/*
 * Lists numbered frame sequences for each path given, as text lines or as one JSON array. RunScan
 * reads the options, scans each path and, for a recursive scan, the folders beneath it, and passes
 * every result to Report, which sets small frames aside and formats the sequences. Text gathers in
 * one string and JSON objects in a vector; both are written in a single step at the end, while
 * errors go out as they occur. A path that fails changes the exit status but does not stop the
 * others.
 */
#include <array>
#include <cstdio>
#include <span>

#include "cli/cli_commands.h"
#include "cli/frame_scanning.h"
#include "cli/ifl_reading.h"
#include "core/whole_number.h"
#include "ifl/frame_pattern.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "scan";

// The flag tells whether an option takes a value. "--recursive" and "-r" are separate entries with
// no link between them, so ReadOptions has to ask for both.
constexpr std::array<CliOption, 6> kOptions{{{"--help", false},
                                             {"--json", false},
                                             {"--format", true},
                                             {"--min-size", true},
                                             {"--recursive", false},
                                             {"-r", false}}};

// "walk.[0001-0240].tga 236 frames, missing 7, 13, empty 5, 9": the count is
// of the frames that hold bytes.
std::string DescribeSequence(const FrameSequence& seq, std::uint64_t nMinSize) {
    const std::size_t nFrames = seq.frames.size();
    // The parts follow in a fixed order, and each one after the count appears only when it has
    // something to tell: a full sequence with step 1 ends after "240 frames".
    std::string str =
        RangePatternOf(seq) + ' ' + std::to_string(nFrames) + (nFrames == 1 ? " frame" : " frames");
    if (seq.nStep > 1) str += ", step " + std::to_string(seq.nStep);
    if (!seq.missing.empty()) str += ", missing " + FormatFrameRanges(seq.missing);
    // A limit of 0 or 1 keeps the word "empty"; with 1024 the same list reads ", under 1024 bytes
    // 5, 9".
    if (!seq.empty.empty())
        str += (nMinSize <= 1 ? ", empty " : ", under " + std::to_string(nMinSize) + " bytes ") +
               FormatFrameRanges(seq.empty);
    if (seq.bMixedPadding) str += ", mixed padding";
    return str;
}

// The length of the UTF-8 character at text[i], or 0 when the bytes there
// are none (a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF, a character cut short).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // The bytes are compared as unsigned values: where char is signed, 0xe9 would be negative and
    // pass for ASCII in the test below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the bounds of the second byte
    // 0xc0 and 0xc1 are left out because they could only begin an overlong two-byte form of a
    // character below 0x80.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        // After 0xe0 a second byte below 0xa0 would spell a code point under U+0800, which fits in
        // two bytes.
        if (c == 0xe0) lo = 0xa0;
        // After 0xed a second byte above 0x9f would spell a surrogate, U+D800 to U+DFFF.
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        // After 0xf0 a second byte below 0x90 would spell a code point under U+10000, which fits
        // in three bytes.
        if (c == 0xf0) lo = 0x90;
        // After 0xf4 a second byte above 0x8f would pass U+10FFFF, the last code point.
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps b(i + 1) inside the text. Only the second byte
    // has bounds that depend on the first; the loop below holds the others to 0x80 to 0xbf.
    if (i + n > text.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
    return n;
}

bool IsUtf8(std::string_view text) {
    // Moves ahead by whole characters, so Utf8Length is always asked at the start of one. Empty
    // text counts as UTF-8.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8Length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// A JSON string of the text: quotes, backslashes and control characters
// escaped, a byte that is no part of a UTF-8 character as U+FFFD.
std::string JsonString(std::string_view strText) {
    std::string str = "\"";
    for (std::size_t i = 0; i < strText.size();) {
        const char c = strText[i];
        const std::size_t n = Utf8Length(strText, i);
        // Only one byte is given up before decoding starts again, so a valid character right after
        // a stray byte is kept: "w", 0xe9, "a" becomes "w", U+FFFD, "a".
        if (n == 0) {
            str += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        // Testing the first byte alone is enough, since a character of several bytes begins at
        // 0xc2 or higher and matches neither this test nor the next.
        if (c == '"' || c == '\\') {
            str += '\\';
            str += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\u%04x", static_cast<unsigned>(c));
            str += sz;
        } else {
            // Copies all n bytes of the character, so names in other scripts stay readable and are
            // not escaped.
            str.append(strText.substr(i, n));
        }
        i += n;
    }
    return str + '"';
}

// "\"name\": \"text\"", and for text that is not UTF-8 also its exact bytes
// in hexadecimal: "\"name_hex\": \"77e9\"".
std::string JsonField(std::string_view strName, std::string_view strText) {
    std::string str = '"' + std::string(strName) + "\": " + JsonString(strText);
    // The replacement character loses which byte stood there, so the hexadecimal field is added
    // for exactly the texts where JsonString had to use it.
    if (IsUtf8(strText)) return str;
    static constexpr char kHex[] = "0123456789abcdef";
    str += ", \"" + std::string(strName) + "_hex\": \"";
    for (const char c : strText) {
        // Without the unsigned conversion a byte such as 0xe9 could be negative and index before
        // the table. Here it gives 14 and 9, written as "e9".
        const auto n = static_cast<unsigned char>(c);
        str += kHex[n >> 4];
        str += kHex[n & 15];
    }
    return str + '"';
}

// "[[7, 7], [13, 20]]": the runs of frames on the sequence's step, so the
// text grows with the number of gaps, not their size.
std::string JsonRanges(std::span<const FrameRange> ranges) {
    std::string str;
    // The separator depends on whether anything has been written yet: the first run adds "[7, 7]",
    // the second ", [13, 20]", and the return line puts the outer brackets around them. No runs
    // give "[]".
    for (const FrameRange& r : ranges)
        str += (str.empty() ? "[" : ", [") + std::to_string(r.nFirst) + ", " +
               std::to_string(r.nLast) + ']';
    return '[' + str + ']';
}

// Expects a sequence whose small frames are already set aside, because "frames" is the plain size
// of seq.frames. Every text goes through JsonField, so each may bring a _hex field of its own;
// numbers and booleans are written without quotes.
std::string JsonSequence(const std::string& strFolder, const FrameSequence& seq,
                         std::uint64_t nMinSize) {
    return "{" + JsonField("folder", strFolder) + ", " + JsonField("pattern", PatternOf(seq)) +
           ", " + JsonField("prefix", seq.strPrefix) +
           ", \"padding\": " + std::to_string(seq.nPadding) + ", " +
           JsonField("suffix", seq.strSuffix) + ", " + JsonField("extension", seq.strExt) +
           ", \"first\": " + std::to_string(seq.First()) +
           ", \"last\": " + std::to_string(seq.Last()) +
           ", \"step\": " + std::to_string(seq.nStep) +
           ", \"frames\": " + std::to_string(seq.frames.size()) +
           ", \"missing\": " + JsonRanges(seq.missing) + ", \"empty\": " + JsonRanges(seq.empty) +
           ", \"min_size\": " + std::to_string(nMinSize) +
           ", \"mixed_padding\": " + (seq.bMixedPadding ? "true" : "false") + "}";
}

struct ScanOptions {
    bool bJson = false;
    bool bRecursive = false;
    // Unset means that no notation was asked for, and Report then writes the descriptive line.
    std::optional<PatternNotation> notation;
    std::uint64_t nMinSize = 1;
};

// Returns the message for a usage error, or nothing when the options are good. After an error the
// options may be partly filled, so the caller must not go on with them.
std::optional<std::string> ReadOptions(const ParsedArgs& args, ScanOptions& options) {
    options.bJson = args.Has("--json");
    options.bRecursive = args.Has("--recursive") || args.Has("-r");
    if (const std::string* pFormat = args.Value("--format")) {
        // An unknown notation is refused before the clash with --json is looked at, so that
        // message comes first when both apply.
        options.notation = PatternNotationNamed(*pFormat);
        if (!options.notation)
            return "--format takes hash, range, printf, houdini, nuke, rv or glob";
        if (options.bJson) return "--format and --json do not go together";
    }
    if (auto strError = ReadMinSize(args, options.nMinSize)) return strError;
    return std::nullopt;
}

// Writes one scanned folder's or file's sequences; strLead goes before
// each text line (the folder beneath a recursive scan's PATH).
void Report(ScannedPath& scanned, const ScanOptions& options, const std::string& strLead,
            std::string& strOut, std::vector<std::string>& json) {
    std::span<FrameSequence> listed(scanned.sequences);
    // For a path that named a frame or a pattern, the span covers just the one sequence pOfFile
    // points at, and its neighbours in the folder are neither measured nor listed.
    if (!scanned.bFolder) listed = {scanned.pOfFile, 1};
    for (FrameSequence& seq : listed) {
        // Only the frames of the sequences reported are asked their size.
        SetAsideSmallFrames(scanned.strFolder, seq, options.nMinSize);
        // Text lines are escaped before their newline is added, so a name that holds a newline
        // still takes one line. JSON objects are not escaped here, as JsonString has dealt with
        // control characters.
        if (options.bJson)
            json.push_back(JsonSequence(scanned.strFolder, seq, options.nMinSize));
        else if (options.notation)
            strOut += EscapeControls(strLead + FormatPattern(seq, *options.notation)) + '\n';
        else
            strOut += EscapeControls(strLead + DescribeSequence(seq, options.nMinSize)) + '\n';
    }
}

int RunScan(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.empty()) return io.UsageError(kName, "a PATH is needed");
    ScanOptions options;
    if (const std::optional<std::string> strError = ReadOptions(args, options))
        return io.UsageError(kName, *strError);
    // Decided by the number of paths given, not by how many can be read, so the layout stays the
    // same when one of them fails.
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
        // Comes after the scan has succeeded, so a path that failed gets no heading. The blank
        // line goes between blocks only: the first heading finds strOut empty.
        if (bHeaders && !options.bJson)
            strOut += (strOut.empty() ? "" : "\n") + EscapeControls(strPath) + ":\n";
        Report(scanned, options, {}, strOut, json);
        if (!options.bRecursive || !scanned.bFolder) continue;
        std::vector<std::string> unreadable;
        const std::vector<std::string> folders = FoldersBeneath(strPath, unreadable);
        // Starts at 1 because PATH itself has already been reported above; entry 0 is passed over.
        for (std::size_t i = 1; i < folders.size(); ++i) {
            ScannedPath sub;
            if (const std::optional<std::string> strError = ScanPath(folders[i], true, sub)) {
                io.Error(kName, *strError);
                nExit = kExitProblem;
                continue;
            }
            // Cuts PATH and the slash after it, given with or without its own: for "/shots" and
            // for "/shots/", the folder "/shots/a/b" leaves "a/b" and the lead "a/b/". This relies
            // on each folder's text beginning with PATH exactly as typed.
            const std::size_t nSkip = strPath.size() + (folders[i][strPath.size()] == '/' ? 1 : 0);
            Report(sub, options, folders[i].substr(nSkip) + '/', strOut, json);
        }
        // Folders that could not be listed are reported after the sequences of the readable ones
        // have been gathered, and they too only turn the exit status.
        for (const std::string& strFolder : unreadable) {
            io.Error(kName, strFolder + ": the folder cannot be read");
            nExit = kExitProblem;
        }
    }
    // In JSON mode strOut has stayed empty until now. The array is written even when nothing was
    // found or every path failed, as "[]", so a program reading the output always gets a whole
    // document.
    if (options.bJson) {
        strOut = "[";
        for (std::size_t i = 0; i < json.size(); ++i)
            strOut += (i == 0 ? "\n  " : ",\n  ") + json[i];
        strOut += json.empty() ? "]\n" : "\n]\n";
    }
    // A failed write overrides the status gathered so far, since a list cut short must not end as
    // a success.
    if (!WriteAndFlush(io.out, strOut)) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    return nExit;
}

}  // namespace

// The help repeats facts kept elsewhere, such as the default of 1 in ScanOptions, the notation
// names in ReadOptions and the wording of DescribeSequence, so a change to one of them needs a
// change here too.
const CliCommand kScanCommand{
    .strName = kName,
    .strSummary = "list the numbered frame sequences of folders on disk",
    .strHelp =
        "usage: framewright-cli scan [--json | --format NOTATION] [--min-size BYTES]\n"
        "                            [-r] PATH...\n"
        "\n"
        "Lists the numbered frame sequences in each folder PATH, or, when PATH is a\n"
        "frame or a sequence pattern, the sequence it names, one line each:\n"
        "\n"
        "  walk.[0001-0240].tga 236 frames, missing 7, 13, empty 5, 9\n"
        "\n"
        "A pattern has one placeholder for the frame number: a run of '#' or '@',\n"
        "one per digit (a lone '#' or '@': any padding), printf's %04d or %d,\n"
        "Houdini's $F4 or $F, or this program's [0001-0240]; a name that exists\n"
        "is that file. The frame number is the last run of digits before the\n"
        "extension, never negative; its padding is the width of the zero-padded\n"
        "numbers. Numbers without zeros in front are padded to their width when\n"
        "they all have one width, and not padded when their widths differ\n"
        "(f.999, f.1000). Frames on a regular step add \", step N\"; names of one\n"
        "prefix padded in more than one way are listed as one sequence per\n"
        "padding with \", mixed padding\". Missing frames are those of the step\n"
        "between the first and the last that are absent; empty frames are files\n"
        "of 0 bytes (a crashed render leaves them), not counted among the frames;\n"
        "both are written as ranges on the step. Only regular files and links to\n"
        "them are frames (not links to folders, not dangling links). With more\n"
        "than one PATH each PATH's lines follow a \"PATH:\" line. Control\n"
        "characters in names are written as \\xNN. Only the folder listing and the\n"
        "frames' sizes are read; no image is opened.\n"
        "\n"
        "  --json              one JSON array of every sequence: folder, pattern\n"
        "                      (walk.####.tga), prefix, padding, suffix (text\n"
        "                      between the number and the extension, mostly\n"
        "                      empty), extension, first, last, step, frames (how\n"
        "                      many exist and are not empty), missing and empty\n"
        "                      (runs of frames on the step as [first, last] pairs:\n"
        "                      [[7, 7], [13, 20]]), min_size, mixed_padding. A\n"
        "                      name that is not valid UTF-8 has each stray byte\n"
        "                      written as U+FFFD, and a field NAME_hex beside it\n"
        "                      with its exact bytes in hexadecimal\n"
        "  --format NOTATION   each sequence in another notation, one line each:\n"
        "                      range (the line's start above), hash\n"
        "                      (walk.####.tga), printf (walk.%04d.tga), houdini\n"
        "                      (walk.$F4.tga), nuke (walk.%04d.tga 1-240), rv\n"
        "                      (walk.1-240#.tga: '#' is four digits, '@' one each)\n"
        "                      or glob (walk.[0-9][0-9][0-9][0-9].tga, '*' after\n"
        "                      the digits when numbers are wider than the padding)\n"
        "  --min-size BYTES    frames of fewer bytes are set aside as empty ones\n"
        "                      are (\", under BYTES bytes 5, 9\"); default 1, the\n"
        "                      empty files; 0 sets none aside\n"
        "  -r, --recursive     also every folder beneath each folder PATH, depth\n"
        "                      first, its lines led by its path below PATH\n"
        "                      (links to folders are not followed)\n"
        "\n"
        "Exit status: 0 when listed (a folder without sequences lists nothing), 1\n"
        "when a PATH or a folder beneath it cannot be read, or PATH is a file that\n"
        "is no frame of a sequence (the others are still listed), 2 for a usage\n"
        "error.\n",
    .options = kOptions,
    .Run = RunScan,
};

}  // namespace fw::cli
