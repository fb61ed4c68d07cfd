#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry.h"

namespace fw {

// The IFL line format. Pure functions over bytes, shared by the editor and
// any other front end (a command-line checker): no state, no files.

// Splits one line (without its line end) into the File Title, Ext and M cells
// of entry; the Entry # cell is left alone. A line that begins with ';' is a
// comment and goes whole into the File Title. Any other line must hold a '.'.
// The split is chosen so that formatting the cells gives the line back (a
// multiplier of "1" aside, which the writer drops): first title '.' three
// characters [' ' multiplier], then the extension at the last '.', else the
// whole line as the File Title. Returns false, leaving entry as it was, for an
// invalid line.
bool ParseIflLine(std::string_view strLine, Entry& entry);

// Appends the line a row is written as, without a line end: the File Title,
// then '.' and Ext when Ext is not empty, then ' ' and M when M is neither
// empty nor "1".
void AppendIflLine(std::string& strOut, const Entry& entry);
std::string FormatIflLine(const Entry& entry);

// Walks the lines of a file's bytes. A line ends at LF; one CR directly
// before the LF belongs to the line end; the last line may have none. Zero
// bytes hold no line. The views point into the buffer.
class IflLineReader {
public:
    explicit IflLineReader(std::string_view bytes) : m_rest(bytes) {}
    bool Next(std::string_view& strLine);

private:
    std::string_view m_rest;
};

std::vector<std::string_view> SplitIflLines(std::string_view bytes);

// The reader's messages, shared by every front end.
inline constexpr const char* kMsgInvalidIflFile = "Can not open. This is an invalid IFL file.";
inline constexpr const char* kMsgMergeTooBig = "File is too big. Nothing was merged.";
inline constexpr const char* kMsgMergeNotOpened = "The file could not be opened for merging.";

// Why a whole file could not be taken.
enum class IflError { None, InvalidLine, TooManyLines };

struct IflParseResult {
    std::vector<Entry> rows;  // the lines before the first error
    IflError error = IflError::None;
    int nErrorLine = 0;  // 1-based line of the error, 0 without one
};

// Parses a whole file, stopping at the first line that is invalid or that
// would pass nMaxLines, whichever comes first in the file. The rows are
// numbered (see Entry): in a table they read the numbers of their places.
IflParseResult ParseIflFile(std::string_view bytes, int nMaxLines);

// The bytes of a file holding these rows, CR LF after every line.
std::string FormatIflFile(std::span<const Entry> rows);

// A file's bytes as the editor saves them after opening them: what
// FormatIflFile writes of the rows ParseIflFile reads, made line by line
// without the rows (framewright-cli cat). On an error, strBytes holds the
// lines before it.
struct IflReformatResult {
    std::string strBytes;
    IflError error = IflError::None;
    int nErrorLine = 0;
};
IflReformatResult ReformatIflFile(std::string_view bytes, int nMaxLines);

}  // namespace fw
