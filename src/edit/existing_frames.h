#pragma once

// The entries of a sequence's frames on disk, as Add Existing Frames inserts
// them and framewright-cli from-disk prints them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry.h"
#include "ifl/sequence_scan.h"

namespace fw {

// What comes before each frame's file name in its entry: the frames' folder
// relative to the document's folder when it is that folder or lies beneath
// it ("" or "shots/a/"), both taken as real paths (links followed), else its
// absolute path with a '/' at the end (as given while that names the same
// folder, else the real one).
// strDocFolder is empty for a document that has no file yet.
std::string NameFolderFor(const std::string& strFramesFolder, const std::string& strDocFolder);

// The line that names a frame: the folder part and the file name, kept byte
// for byte (a name that would read as a comment gets "./" in front).
std::string FrameLineOf(const std::string& strNameFolder, const std::string& strFileName);

// Whether the reader takes the line back as the one name it was written
// for: no line feed, no blank at its end, no '\' (a separator to the
// reader; on POSIX it could only be part of a name), no drive-like "C:" at
// the start of a name that is meant to be relative (bRelative), and no
// split into another name and a multiplier ("a.bcd 5.tga").
bool ReadsBackAsWritten(std::string_view strLine, bool bRelative);

// The line of the first frame that an IFL file cannot name as it stands
// (ReadsBackAsWritten). Nothing when every line is fine.
std::optional<std::string> FirstUnnamedFrame(const FrameSequence& sequence,
                                             const std::string& strNameFolder);

// The entries of the first nMax frames, in frame order, each read from its
// line as the reader reads a file's line, with the M cell strMultiplierCell;
// the rows are numbered.
std::vector<Entry> FrameEntries(const FrameSequence& sequence, const std::string& strNameFolder,
                                const std::string& strMultiplierCell, std::int64_t nMax);

// The Add/Replace fields that regenerate a sequence; a field that cannot
// hold its value is nothing.
struct FrameFields {
    std::optional<std::string> strPrefix;  // Prefix holds 42 characters
    std::optional<int> nDigits;            // 1 to 5
    std::optional<std::string> strExt;     // Ext holds 3 characters
    std::optional<int> nFirstFrame;        // 0 to 32766
};
FrameFields FieldsOfSequence(const FrameSequence& sequence, const std::string& strNameFolder);

// What the editor says after inserting nInserted frames of the sequence:
// the frames missing between its first and last, the empty files left out,
// the fields left as they were, other paddings of the same names. Empty when
// there is nothing to say.
std::string ExistingFramesNote(const FrameSequence& sequence, std::int64_t nInserted,
                               const FrameFields& fields);

}  // namespace fw
