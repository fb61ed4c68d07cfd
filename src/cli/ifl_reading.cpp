/*
 * Reads a list file into an IflDocument and turns a failed reading into one line of text for a
 * command to print. ReadIflDocument takes the bytes first, then parses them, and lets
 * NoteReaderError record the parser's verdict; the outcome field decides after each step whether
 * the next one counts. DescribeFailure later picks its wording from that same outcome.
 */
#include "cli/ifl_reading.h"

#include "ifl/file_io.h"
#include "ifl/ifl_format.h"

namespace fw::cli {

IflDocument ReadIflBytes(const std::string& strPath, std::string& strBytes) {
    IflDocument doc;
    if (const FileResult read = ReadWholeFile(strPath, strBytes); !read) {
        doc.outcome = IflDocument::Outcome::Unreadable;
        doc.strReason = read.strError;
    }
    return doc;
}

// Tells just two cases apart, so it suits a line already refused: any text that is not empty gets
// the second reason, even "a.tga".
std::string_view InvalidLineReason(std::string_view strLine) {
    return strLine.empty() ? "The line is empty." : "The line holds no '.'.";
}

void NoteReaderError(IflDocument& doc, IflError error, int nErrorLine, std::string_view bytes) {
    doc.nLine = nErrorLine;
    switch (error) {
        case IflError::None:
            break;
        case IflError::InvalidLine: {
            doc.outcome = IflDocument::Outcome::InvalidLine;
            IflLineReader reader(bytes);
            std::string_view strLine;
            // Walks the bytes again to find the refused line's text: with nErrorLine 3, Next runs
            // three times and strLine is left on the third line.
            for (int n = 0; n < nErrorLine && reader.Next(strLine);) ++n;
            doc.strLineReason = InvalidLineReason(strLine);
            break;
        }
        case IflError::TooManyLines:
            doc.outcome = IflDocument::Outcome::TooManyLines;
            break;
    }
}

IflDocument ReadIflDocument(const std::string& strPath, int nMaxLines) {
    std::string strBytes;
    IflDocument doc = ReadIflBytes(strPath, strBytes);
    if (!doc.IsRead()) return doc;
    IflParseResult parsed = ParseIflFile(strBytes, nMaxLines);
    NoteReaderError(doc, parsed.error, parsed.nErrorLine, strBytes);
    // Rows are handed over only after a clean parse, so a refused document never carries part of a
    // list.
    if (doc.IsRead()) doc.rows = std::move(parsed.rows);
    return doc;
}

std::string DescribeFailure(const std::string& strPath, const IflDocument& doc,
                            std::string_view strUnreadable, std::string_view strTooBig) {
    switch (doc.outcome) {
        case IflDocument::Outcome::Read:
            break;
        case IflDocument::Outcome::Unreadable:
            if (strUnreadable.empty()) return strPath + ": " + doc.strReason;
            return strPath + ": " + std::string(strUnreadable) + ' ' + doc.strReason + '.';
        case IflDocument::Outcome::InvalidLine:
            return strPath + ':' + std::to_string(doc.nLine) + ": " + std::string(kInvalidIflFile) +
                   (doc.strLineReason.empty() ? "" : ' ' + doc.strLineReason);
        case IflDocument::Outcome::TooManyLines:
            return strPath + ": " + std::string(strTooBig);
    }
    // Reached when the document was read: there is no failure, and the text is empty.
    return {};
}

std::optional<std::string> DescribePendingSave(const std::string& strPath) {
    // An empty result means that no save is pending, which is not an error.
    const std::optional<std::string> strCopy = PendingSaveOf(strPath);
    if (!strCopy) return std::nullopt;
    return strPath + ": an interrupted save is pending; its whole new content is in " + *strCopy +
           ", and the next save or merge of the file completes it";
}

bool WriteAndFlush(std::ostream& out, std::string_view strText) {
    out.write(strText.data(), static_cast<std::streamsize>(strText.size()));
    // Flushing before the state is tested brings out a write error that buffering would otherwise
    // hide until after the result was returned.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace fw::cli
