#include <array>

#include "cli/cli_commands.h"
#include "cli/ifl_reading.h"
#include "core/whole_number.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/ifl_format.h"
#include "ifl/ifl_merge.h"
#include "ifl/name_rebase.h"

namespace fw::cli {

namespace {

constexpr std::string_view kName = "merge";
constexpr std::string_view kTooBig = kMsgMergeTooBig;
constexpr std::string_view kNotOpened = kMsgMergeNotOpened;

constexpr std::array<CliOption, 4> kOptions{
    {{"--help", false}, {"--at", true}, {"--wait", true}, {"--keep-names", false}}};

// The longest wait --wait takes: a day.
constexpr int kMaxWaitSeconds = 24 * 60 * 60;

// The document merged into: the file at strPath, or an empty one when there
// is no file there yet.
IflDocument ReadTarget(const std::string& strPath) {
    if (KindOfPath(strPath) == PathKind::kMissing) return IflDocument{};
    return ReadIflDocument(strPath, kMaxFileLines);
}

// Reads every input in full, in order, each taking only the room the
// document has left, and rebases its names for OUT's folder unless
// bKeepNames. Returns the reason at the first input the editor would not
// merge, or nothing when all of them are in merged.
std::optional<std::string> ReadInputs(std::span<const std::string> inputs,
                                      const std::string& strOut, bool bKeepNames, int nRoom,
                                      std::vector<Entry>& merged) {
    for (const std::string& strPath : inputs) {
        IflDocument doc = ReadIflDocument(strPath, nRoom - static_cast<int>(merged.size()));
        if (!doc.IsRead()) return DescribeFailure(strPath, doc, kNotOpened, kTooBig);
        std::optional<std::string> strUnwritable;
        if (!bKeepNames) strUnwritable = RebaseMergedRows(doc.rows, strPath, strOut);
        if (strUnwritable) return *strUnwritable + " --keep-names keeps the names as they stand.";
        merged.insert(merged.end(), std::make_move_iterator(doc.rows.begin()),
                      std::make_move_iterator(doc.rows.end()));
    }
    return std::nullopt;
}

// Reads OUT and every input; the merged lines, or the reason nothing can be
// merged.
std::optional<std::string> ReadAll(std::span<const std::string> operands, bool bKeepNames,
                                   IflDocument& target, std::vector<Entry>& merged) {
    const std::string& strOut = operands[0];
    target = ReadTarget(strOut);
    if (!target.IsRead()) return DescribeFailure(strOut, target, {}, kTooBig);
    return ReadInputs(operands.subspan(1), strOut, bKeepNames,
                      RoomForLines(static_cast<int>(target.rows.size())), merged);
}

int RunMerge(const ParsedArgs& args, CliStreams& io) {
    if (args.operands.size() < 2) return io.UsageError(kName, "needs OUT and at least one FILE");
    std::optional<int> nAt;
    if (const std::string* pAt = args.Value("--at")) {
        // Held between the ends for any size of number, as the help says.
        nAt = ParseClampedInt(*pAt, -1, kMaxFileLines + 2);
        if (!nAt) return io.UsageError(kName, "--at takes an entry number");
    }
    int nWait = kDefaultLockWaitSeconds;
    if (const std::string* pWait = args.Value("--wait")) {
        const std::optional<int> nSeconds = ParseClampedInt(*pWait, 0, kMaxWaitSeconds);
        if (!nSeconds || pWait->starts_with('-'))
            return io.UsageError(kName, "--wait takes a number of seconds");
        nWait = *nSeconds;
    }
    const std::string& strOut = args.operands[0];
    // Merges into one OUT run one after another, and the editor's saves
    // wait for them: no update is lost between the read and the rename.
    FileUpdateLock lock(strOut);
    switch (WaitForUpdateLock(lock, nWait)) {
        case LockState::kHeld:
            break;
        case LockState::kBusy:
            io.Error(kName, strOut + ": another program is updating this file (waited " +
                                std::to_string(nWait) + " s)");
            return kExitProblem;
        case LockState::kFailed:
            io.Error(kName, "could not save " + strOut + ": " + lock.Error() + '.');
            return kExitProblem;
    }
    // The content an interrupted save of OUT meant to leave is what the
    // lines are merged into.
    if (const FileResult completed = CompletePendingSave(lock); !completed) {
        io.Error(kName, "could not save " + strOut + ": " + completed.strError + '.');
        return kExitProblem;
    }
    IflDocument target;
    std::vector<Entry> merged;
    if (const std::optional<std::string> strError =
            ReadAll(args.operands, args.Has("--keep-names"), target, merged)) {
        io.Error(kName, *strError + ' ' + strOut + " was not changed.");
        return kExitProblem;
    }
    // Without --at the lines go after the last entry.
    const int nEnd = static_cast<int>(target.rows.size()) + 1;
    MergeLines(target.rows, nAt.value_or(nEnd), std::move(merged));
    if (const FileResult saved = WriteFileSafely(lock, FormatIflFile(target.rows)); !saved) {
        io.Error(kName, "could not save " + strOut + ": " + saved.strError + '.');
        return kExitProblem;
    }
    return kExitOk;
}

}  // namespace

const CliCommand kMergeCommand{
    .strName = kName,
    .strSummary = "merge IFL files into one, all or nothing, as the editor's Merge does",
    .strHelp =
        "usage: framewright-cli merge OUT FILE... [--at N] [--wait SECONDS] [--keep-names]\n"
        "\n"
        "Inserts the lines of every FILE, in order, into OUT (created when missing)\n"
        "and saves OUT as the editor does: a temporary file in the same folder,\n"
        "synced, then renamed over OUT. Every FILE is read and checked in full first;\n"
        "when one cannot be read, holds a line the editor refuses, or would take OUT\n"
        "past 32765 entries, OUT is left as it was.\n"
        "\n"
        "OUT's update lock is held from before OUT is read until it is saved, so\n"
        "merges into one OUT, and the editor's saves of it, run one after another.\n"
        "An interrupted save of OUT that left a pending copy is completed first.\n"
        "\n"
        "A name is read relative to the folder of its own list. The relative names of\n"
        "a FILE in another folder than OUT's are rewritten so that each still names\n"
        "the same file: relative to OUT's folder (absolute when no relative name leads\n"
        "there, as to another drive). Absolute names, comments, names that already\n"
        "name the same file from OUT's folder and the lines of a FILE in OUT's folder\n"
        "are kept byte for byte; folders are compared by their real paths, links\n"
        "followed. A name that no IFL line could hold rewritten stops the merge.\n"
        "\n"
        "  --at N          the entry number the merged lines start at (default:\n"
        "                  after the last entry); a number outside 1 .. entries + 1\n"
        "                  goes to the nearer end\n"
        "  --wait SECONDS  how long to wait while another program updates OUT\n"
        "                  (default 60); then nothing is merged\n"
        "  --keep-names    keep every name as it stands\n"
        "\n"
        "Exit status: 0 when OUT was saved, 1 when nothing was merged, 2 for a usage\n"
        "error.\n",
    .options = kOptions,
    .Run = RunMerge,
};

}  // namespace fw::cli
