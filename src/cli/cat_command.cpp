/*
 * Implements the cat subcommand as a straight pass: the file is read into a document and its raw
 * bytes, the bytes are reformatted, and the result goes to standard output. Each failure prints
 * one error and ends with kExitProblem. Nothing is printed before the whole reformatting has
 * succeeded, so a bad line near the end leaves the output empty, not cut short.
 */
#include <span>

#include "cli/cli_commands.h"
#include "cli/ifl_reading.h"
#include "ifl/ifl_format.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "cat";

int RunCat(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.size() != 1) return io.UsageError(kName, "needs exactly one FILE");
    const std::string& strPath = args.operands[0];
    // The file may mix its old and new lines: nothing is written.
    if (const std::optional<std::string> strPending = DescribePendingSave(strPath)) {
        io.Error(kName, *strPending);
        return kExitProblem;
    }
    // Line by line from the bytes to the bytes saved, with no rows between.
    std::string strBytes;
    IflDocument doc = ReadIflBytes(strPath, strBytes);
    IflReformatResult saved;
    if (doc.IsRead()) {
        saved = ReformatIflFile(strBytes, kMaxFileLines);
        NoteReaderError(doc, saved.error, saved.nErrorLine, strBytes);
    }
    // Tested again because NoteReaderError has been handed doc with the reformatter's error; this
    // one branch reports a failed read and a failed reformat alike.
    if (!doc.IsRead()) {
        io.Error(kName, DescribeFailure(strPath, doc, {}, kTooManyLines));
        return kExitProblem;
    }
    // Returning kExitProblem here also keeps RunCli from reporting the same broken stream twice.
    if (!WriteAndFlush(io.out, saved.strBytes)) {
        io.Error(kName, "writing to standard output failed");
        return kExitProblem;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kCatCommand{
    .strName = kName,
    .strSummary = "write an IFL file to standard output as the editor saves it",
    .strHelp =
        "usage: framewright-cli cat FILE\n"
        "\n"
        "Reads FILE as the editor opens it and writes it to standard output as the\n"
        "editor saves it: CR LF after every line, a multiplier of 1 left out. A file\n"
        "the editor saved comes out byte for byte as it is.\n"
        "\n"
        "Exit status: 0 when written, 1 when FILE cannot be read or is not a valid\n"
        "IFL file, 2 for a usage error.\n",
    .options = {},
    .Run = RunCat,
};

}  // namespace fw::cli
