#pragma once

// Sequence patterns: how renderers, players and compositors write the name
// of a whole numbered sequence (walk.####.exr, walk.%04d.exr, walk.$F4.exr,
// walk.@@@@.exr, and this program's own walk.[0001-0240].exr). One home for
// reading and writing them, used by the window, the preview and the CLI.
// Pure functions over names.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ifl/sequence_scan.h"

namespace fw {

// A file name with a placeholder where the frame number goes.
struct FramePattern {
    std::string strPrefix;  // "walk."
    std::string strTail;    // what follows the placeholder: suffix, '.', extension
    // Digits every number is written with, zeros in front (1: not padded).
    int nPadding = 1;
    // A lone '#' or '@': whatever padding the frames on disk have.
    bool bAnyPadding = false;
    // The frames a range pattern names ("[0001-0240]": 1 to 240).
    std::optional<FrameRange> range;
};

// Reads the placeholder of a file name (no folder): a run of '#' or '@'
// (one per digit; a lone one means any padding), printf's "%0Nd" or "%d",
// Houdini's "$FN" or "$F", or "[A-B]" / "[A]" of digits. The last
// placeholder in the name counts. Nothing for a name without one.
std::optional<FramePattern> ParseFramePattern(std::string_view strFileName);

// Whether every name of the sequence is the pattern's prefix, its frame
// number written with the pattern's padding, and its tail.
bool PatternMatches(const FramePattern& pattern, const FrameSequence& sequence);

// The sequences of a folder a pattern names, in their order.
std::vector<const FrameSequence*> SequencesOfPattern(std::span<const FrameSequence> sequences,
                                                     const FramePattern& pattern);

// The notations a sequence is printed in.
enum class PatternNotation {
    kHash,     // walk.####.tga (a lone '#' when not padded)
    kRange,    // walk.[0001-0240].tga
    kPrintf,   // walk.%04d.tga, walk.%d.tga
    kHoudini,  // walk.$F4.tga, walk.$F.tga
    kNuke,     // walk.%04d.tga 1-240
    kRv,       // walk.1-240#.tga ('#' four digits, '@' one each)
    kGlob,     // walk.[0-9][0-9][0-9][0-9].tga, with '*' after the digits when
               // some numbers are longer than the padding
};

// Reads "hash", "range", "printf", "houdini", "nuke", "rv" or "glob".
std::optional<PatternNotation> PatternNotationNamed(std::string_view strName);

std::string FormatPattern(const FrameSequence& sequence, PatternNotation notation);

// "walk.####.tga": one '#' per digit of padding.
std::string PatternOf(const FrameSequence& sequence);
// "walk.[0001-0240].tga", or "walk.[0001].tga" for one frame.
std::string RangePatternOf(const FrameSequence& sequence);

}  // namespace fw
