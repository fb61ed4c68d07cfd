#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry.h"
#include "core/entry_table.h"
#include "ifl/ifl_format.h"

namespace fw::cli {

// The most lines the editor opens: the table's rows less the End row.
inline constexpr int kMaxFileLines = kMaxRows - 1;

// The editor's words for a file it will not read.
inline constexpr std::string_view kInvalidIflFile = kMsgInvalidIflFile;
inline constexpr std::string_view kTooManyLines =
    "File is too big. The editor opens at most 32765 lines.";

// A whole IFL file as the editor reads it, or why it could not be.
struct IflDocument {
    enum class Outcome { Read, Unreadable, InvalidLine, TooManyLines };
    Outcome outcome = Outcome::Read;
    std::vector<Entry> rows;    // every line, Entry # empty; only when Read
    int nLine = 0;              // the invalid line
    std::string strLineReason;  // why that line is refused (InvalidLineReason)
    std::string strReason;      // why the file could not be read

    bool IsRead() const { return outcome == Outcome::Read; }
};

// Reads the file at strPath with the editor's reader, taking at most
// nMaxLines lines.
IflDocument ReadIflDocument(const std::string& strPath, int nMaxLines);

// Reads the bytes of the file at strPath into strBytes; the document tells
// whether they could be read (Read, with no rows, or Unreadable).
IflDocument ReadIflBytes(const std::string& strPath, std::string& strBytes);
// Notes the reader's verdict on the bytes in the document.
void NoteReaderError(IflDocument& doc, IflError error, int nErrorLine, std::string_view bytes);

// Why the editor's reader refuses a line, the sentence that follows
// kInvalidIflFile: check, merge and cat all give it.
std::string_view InvalidLineReason(std::string_view strLine);

// Why the document was not read, as one line: "PATH: ..." or
// "PATH:LINE: ..." with the line's reason. strUnreadable, when not empty, comes before the reason a
// file could not be read; strTooBig is the text for too many lines.
std::string DescribeFailure(const std::string& strPath, const IflDocument& doc,
                            std::string_view strUnreadable, std::string_view strTooBig);

// "PATH: an interrupted save is pending; ..." when an in-place save of the
// file was cut short and its pending copy waits beside it; else nothing.
std::optional<std::string> DescribePendingSave(const std::string& strPath);

// Writes text to a stream; false when the stream failed (a full disk, a
// closed pipe), which the command then reports.
bool WriteAndFlush(std::ostream& out, std::string_view strText);

}  // namespace fw::cli
