#pragma once

// Numbered frame sequences among the file names of one folder, as a renderer
// writes them (walk.0001.tga .. walk.0240.tga). Pure functions over names: no
// files are opened (which names are empty files the folder's lister tells).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One name read as a frame: prefix, frame number, suffix, '.', extension.
// The frame number is the last run of digits before the extension; frames
// are never negative (a '-' before the digits belongs to the prefix).
struct FrameName {
    std::string_view prefix;  // "walk."
    std::string_view digits;  // "0001"
    std::string_view suffix;  // text between the number and the '.', mostly empty
    std::string_view ext;     // "tga": after the last '.', without it
};

// Nothing for a name that is no frame: no extension, no digits before it,
// more than 18 digits, or a line break in the name (an IFL line cannot hold it).
std::optional<FrameName> SplitFrameName(std::string_view strName);

// A run of frame numbers, both ends included.
struct FrameRange {
    std::int64_t nFirst = 0;
    std::int64_t nLast = 0;
};

struct FrameSequence {
    std::string strPrefix;
    std::string strSuffix;
    std::string strExt;
    // Digits every number is written with, zeros in front; numbers longer
    // than that are written in full. 1 means not padded: numbers of
    // different widths none of which has a zero in front (f.999, f.1000).
    // Numbers of one width without zeros (1000-1005) are that width's.
    int nPadding = 1;
    // Other names of the same prefix, suffix and extension are padded in
    // another way; they form sequences of their own.
    bool bMixedPadding = false;
    std::vector<std::int64_t> frames;  // ascending
    std::vector<std::string> names;    // the file names, in frame order
    // The first and last frame on disk, empty files included.
    std::int64_t nFirst = 0;
    std::int64_t nLast = 0;
    // The largest step that every frame lies on from the first; 1 for fewer
    // than three frames.
    std::int64_t nStep = 1;
    // The frames of the step between the first and the last that are absent.
    std::vector<FrameRange> missing;
    // The frames whose file holds no bytes (what a crashed render leaves),
    // once SetAsideEmptyFrames has taken them out of frames and names; runs
    // of frames on the step, as missing.
    std::vector<FrameRange> empty;

    std::int64_t First() const { return nFirst; }
    std::int64_t Last() const { return nLast; }
    std::int64_t MissingCount() const;
    std::int64_t EmptyCount() const;
};

// Groups the names of one folder into sequences, in the order a user
// expects (natural order, case aside: shot2 before shot10, a before B).
// Names are grouped byte for byte, as the file system tells them apart.
// The names of frames move into the sequences.
std::vector<FrameSequence> ScanSequences(std::vector<std::string> names);

// The sequence that holds that file name, or nullptr.
const FrameSequence* FindSequenceOf(std::span<const FrameSequence> sequences,
                                    std::string_view strName);
FrameSequence* FindSequenceOf(std::vector<FrameSequence>& sequences, std::string_view strName);

// Moves the frames at these indices of names (ascending) out of frames and
// names into empty. First, Last, the step and the missing frames stay those
// of every name on disk.
void SetAsideEmptyFrames(FrameSequence& sequence, std::span<const std::size_t> emptyNames);

// "7, 13, 100-180"; after nMaxRanges ranges (0: no limit) the rest is
// counted: "..., 7, 13 and 5 more".
std::string FormatFrameRanges(std::span<const FrameRange> ranges, std::size_t nMaxRanges = 0);

// Natural order of names: runs of digits compare as numbers, letters
// without case; equal names so compared fall back to their bytes.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace fw
