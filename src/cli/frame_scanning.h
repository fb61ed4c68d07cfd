#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "ifl/frame_pattern.h"
#include "ifl/frame_range.h"
#include "ifl/sequence_scan.h"

namespace fw::cli {

// The sequences a path on the command line stands for: every sequence of a
// folder, or the one sequence a file is a frame of or a pattern names
// (walk.####.exr, walk.%04d.exr, walk.$F4.exr, walk.[0001-0240].exr). Only
// the folder's listing and the frames' sizes are read; no image is opened.
struct ScannedPath {
    std::string strPath;    // as given
    std::string strFolder;  // the folder that was listed
    std::vector<FrameSequence> sequences;
    bool bFolder = false;              // the path is a folder: every sequence counts
    FrameSequence* pOfFile = nullptr;  // a file or a pattern: its sequence
    // The frames a range pattern names ("[0001-0240]").
    std::optional<FrameRange> patternRange;
};

// Lists and scans; the error line ("PATH: why") when the folder cannot be
// read, the file is not in it and is no pattern, the pattern names no
// sequence or several, or the file is no frame of a sequence. A name that
// is in the folder is that file, whatever characters it holds.
std::optional<std::string> ScanPath(const std::string& strPath, bool bFolderAllowed,
                                    ScannedPath& scanned);

// The sequence's frames whose files hold fewer than nMinSize bytes (1: the
// empty ones, as a crashed render leaves them) moved out of its frames into
// its empty runs.
void SetAsideSmallFrames(const std::string& strFolder, FrameSequence& sequence,
                         std::uint64_t nMinSize);

// The --min-size option of scan and from-disk into nMinSize (left as it is
// when the option is not given); the usage error when it is no whole number
// of bytes.
std::optional<std::string> ReadMinSize(const ParsedArgs& args, std::uint64_t& nMinSize);

// Keeps only the frames of the sequence that ranges holds; returns the
// frames of ranges that are not on disk (spans on each item's step).
std::vector<FrameSpan> KeepFrames(FrameSequence& sequence, const FrameRangeList& ranges);

// The missing frames of a whole sequence as spans on its step.
std::vector<FrameSpan> MissingSpans(const FrameSequence& sequence);

// The folder and every folder beneath it, depth first, each folder's
// subfolders in natural order, as paths that start with strFolder. Links
// to folders are not followed, and a folder reached twice (a bind mount
// inside itself) is walked once, so no loop can hang the walk. unreadable
// receives the folders whose listing broke off partway.
std::vector<std::string> FoldersBeneath(const std::string& strFolder,
                                        std::vector<std::string>& unreadable);

}  // namespace fw::cli
