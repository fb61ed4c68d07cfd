#include "ifl/ifl_format.h"

#include <algorithm>
#include <cstring>

namespace fw {

namespace {

struct Split {
    std::string_view title, ext, multiplier;
};

// True when writing the split gives the line back. The writer drops a
// multiplier of "1", which a reader may then do without: that is the only
// change a read and a save may make to a line.
bool WritesBack(std::string_view line, const Split& s) {
    if (s.ext.empty()) return false;
    std::string_view rest = line;
    if (!rest.starts_with(s.title)) return false;
    rest.remove_prefix(s.title.size());
    if (rest.size() < 1 + s.ext.size() || rest[0] != '.' || rest.substr(1, s.ext.size()) != s.ext)
        return false;
    rest.remove_prefix(1 + s.ext.size());
    if (s.multiplier.empty()) return rest.empty();
    return rest.size() == 1 + s.multiplier.size() && rest[0] == ' ' &&
           rest.substr(1) == s.multiplier;
}

// The classic split: the title ends at the first '.', the extension is the
// three bytes after it, the multiplier starts one byte (the space) later.
Split SplitAtFirstDot(std::string_view line, size_t p) {
    Split s;
    s.title = line.substr(0, p);
    s.ext = line.substr(p + 1, 3);
    if (line.size() > p + 4) s.multiplier = line.substr(p + 5);
    return s;
}

// For titles that hold dots and extensions of other lengths: the extension
// runs from the last '.' to the first space after it.
Split SplitAtLastDot(std::string_view line, size_t q) {
    Split s;
    s.title = line.substr(0, q);
    std::string_view tail = line.substr(q + 1);
    const size_t nSpace = tail.find(' ');
    s.ext = tail.substr(0, nSpace);
    if (nSpace != std::string_view::npos) s.multiplier = tail.substr(nSpace + 1);
    return s;
}

// How many LF the bytes hold, found with memchr, which is far quicker over a
// big file than a loop over every byte.
std::ptrdiff_t CountLineEnds(std::string_view bytes) {
    std::ptrdiff_t n = 0;
    while (!bytes.empty()) {
        const void* pLf = std::memchr(bytes.data(), '\n', bytes.size());
        if (!pLf) break;
        ++n;
        bytes.remove_prefix(static_cast<size_t>(static_cast<const char*>(pLf) - bytes.data()) + 1);
    }
    return n;
}

// The cells of a line, or false for an invalid line (see ParseIflLine).
bool SplitIflLine(std::string_view strLine, Split& split) {
    if (!strLine.empty() && strLine[0] == ';') {
        split = {strLine, {}, {}};
        return true;
    }
    const size_t p = strLine.find('.');
    if (p == std::string_view::npos) return false;
    split = SplitAtFirstDot(strLine, p);
    if (WritesBack(strLine, split)) return true;
    split = SplitAtLastDot(strLine, strLine.rfind('.'));
    if (!WritesBack(strLine, split)) split = {strLine, {}, {}};
    return true;
}

// The line the cells are written as, without a line end (AppendIflLine).
void AppendIflCells(std::string& strOut, const Split& s) {
    strOut += s.title;
    if (s.ext.empty()) return;
    strOut += '.';
    strOut += s.ext;
    if (s.multiplier.empty() || s.multiplier == "1") return;
    strOut += ' ';
    strOut += s.multiplier;
}

// Calls take(split) for each line of the bytes, stopping at the first line
// that is invalid or that would pass nMaxLines; that line's error is
// returned, with its 1-based number in nErrorLine.
template <class Take>
IflError ForEachIflLine(std::string_view bytes, int nMaxLines, int& nErrorLine, Take take) {
    IflLineReader reader(bytes);
    int nLine = 0;
    for (std::string_view line; reader.Next(line);) {
        ++nLine;
        Split s;
        IflError error = IflError::None;
        if (nLine > nMaxLines)
            error = IflError::TooManyLines;
        else if (!SplitIflLine(line, s))
            error = IflError::InvalidLine;
        if (error != IflError::None) {
            nErrorLine = nLine;
            return error;
        }
        take(s);
    }
    return IflError::None;
}

}  // namespace

bool ParseIflLine(std::string_view strLine, Entry& entry) {
    Split s;
    if (!SplitIflLine(strLine, s)) return false;
    const std::string strNumber(entry.Cell(COL_NUMBER));
    entry.SetCells(strNumber, s.title, s.ext, s.multiplier);
    return true;
}

void AppendIflLine(std::string& strOut, const Entry& entry) {
    AppendIflCells(strOut,
                   {entry.Cell(COL_TITLE), entry.Cell(COL_EXT), entry.Cell(COL_MULTIPLIER)});
}

std::string FormatIflLine(const Entry& entry) {
    std::string str;
    AppendIflLine(str, entry);
    return str;
}

bool IflLineReader::Next(std::string_view& strLine) {
    if (m_rest.empty()) return false;
    const void* pLf = std::memchr(m_rest.data(), '\n', m_rest.size());
    if (!pLf) {
        strLine = m_rest;
        m_rest = {};
        return true;
    }
    const size_t nLf = static_cast<size_t>(static_cast<const char*>(pLf) - m_rest.data());
    strLine = m_rest.substr(0, nLf);
    if (strLine.ends_with('\r')) strLine.remove_suffix(1);
    m_rest.remove_prefix(nLf + 1);
    return true;
}

std::vector<std::string_view> SplitIflLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    IflLineReader reader(bytes);
    for (std::string_view line; reader.Next(line);) lines.push_back(line);
    return lines;
}

IflParseResult ParseIflFile(std::string_view bytes, int nMaxLines) {
    IflParseResult result;
    // Room for every line and the End row at once, so that the rows are never
    // copied again on their way into the table.
    const std::ptrdiff_t nLines = CountLineEnds(bytes) + 1;
    result.rows.reserve(
        static_cast<size_t>(std::min<std::ptrdiff_t>(nLines, std::max(nMaxLines, 0))) + 1);
    result.error = ForEachIflLine(bytes, nMaxLines, result.nErrorLine, [&](const Split& s) {
        // Each line is laid out once, straight into its row.
        Entry& e = result.rows.emplace_back();
        e.SetCells({}, s.title, s.ext, s.multiplier);
        e.SetNumbered();
    });
    return result;
}

std::string FormatIflFile(std::span<const Entry> rows) {
    size_t nSize = 0;
    for (const Entry& e : rows)
        nSize +=
            e.Cell(COL_TITLE).size() + e.Cell(COL_EXT).size() + e.Cell(COL_MULTIPLIER).size() + 4;
    std::string strOut;
    strOut.reserve(nSize);
    for (const Entry& e : rows) {
        AppendIflLine(strOut, e);
        strOut += "\r\n";
    }
    return strOut;
}

IflReformatResult ReformatIflFile(std::string_view bytes, int nMaxLines) {
    IflReformatResult result;
    // A line may grow by the CR of its line end, never by more.
    result.strBytes.reserve(bytes.size() + static_cast<size_t>(CountLineEnds(bytes)) + 2);
    result.error = ForEachIflLine(bytes, nMaxLines, result.nErrorLine, [&](const Split& s) {
        AppendIflCells(result.strBytes, s);
        result.strBytes += "\r\n";
    });
    return result;
}

}  // namespace fw
