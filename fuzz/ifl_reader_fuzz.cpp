// Feeds arbitrary bytes to the IFL line splitter, the whole-file reader and
// the editor's Open, Merge and Save, and checks the reader's promise on each:
//
// - A file the reader takes comes back out of a save byte for byte, except
//   that every line ends in CR LF and a multiplier of exactly "1" (the cell
//   reads "1", the line ended in " 1") may be dropped.
// - A file the reader refuses (a line that is empty, or neither a comment
//   nor holding a '.', or one line more than the table takes) is refused at
//   that line, with its message, and nothing is mangled: an open leaves an
//   empty untitled document and the file on disk as it was, a merge leaves
//   the document exactly as it was.
//
// The expected outcome is worked out here from the bytes with a plain
// splitter of our own, not from the reader's answer. Any broken promise
// aborts, so libFuzzer keeps the input.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_ids.h"
#include "editor/ifl_editor_dlg.h"
#include "ifl/ifl_format.h"
#include "support/null_platform.h"

namespace {

using namespace fw;
using Lines = std::vector<std::string_view>;

// The editor's table is kept small, so that the "too big" paths are reached
// by inputs of a few hundred bytes.
constexpr int kRigCapacity = 200;

void Check(bool bHolds, const char* pszPromise) {
    if (bHolds) return;
    std::fprintf(stderr, "broken promise: %s\n", pszPromise);
    std::abort();
}

// The lines of a file as the format defines them: a line ends at LF, one CR
// before the LF belongs to the line end, a last line may have none.
Lines ReferenceLines(std::string_view bytes) {
    Lines lines;
    size_t nStart = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        size_t nEnd = i;
        if (nEnd > nStart && bytes[nEnd - 1] == '\r') --nEnd;
        lines.push_back(bytes.substr(nStart, nEnd - nStart));
        nStart = i + 1;
    }
    if (nStart < bytes.size()) lines.push_back(bytes.substr(nStart));
    return lines;
}

bool IsValidLine(std::string_view line) {
    return !line.empty() && (line[0] == ';' || line.find('.') != std::string_view::npos);
}

// Where the reader must stop: the 1-based line it refuses and why, or none.
struct Verdict {
    int nLine = 0;
    bool bTooBig = false;
    bool Refused() const { return nLine != 0; }
};

Verdict Judge(const Lines& lines, int nMaxLines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const int nLine = static_cast<int>(i) + 1;
        if (nLine > nMaxLines) return {nLine, true};
        if (!IsValidLine(lines[i])) return {nLine, false};
    }
    return {};
}

// The line a save may write for a line that was read.
std::string_view AllowedWrite(std::string_view line, const Entry& entry) {
    if (entry.Cell(COL_MULTIPLIER) == "1" && line.ends_with(" 1")) line.remove_suffix(2);
    return line;
}

// A line in the classic form (title '.' three bytes, then the end or one
// space and a multiplier) splits at its first '.'.
void CheckClassicSplit(std::string_view line, const Entry& entry) {
    if (line.empty() || line[0] == ';') return;
    const size_t p = line.find('.');
    if (p == std::string_view::npos) return;
    const bool bClassic = line.size() == p + 4 || (line.size() > p + 5 && line[p + 4] == ' ');
    if (!bClassic) return;
    Check(entry.Cell(COL_TITLE) == line.substr(0, p), "classic title");
    Check(entry.Cell(COL_EXT) == line.substr(p + 1, 3), "classic extension");
    Check(entry.Cell(COL_MULTIPLIER) == (line.size() > p + 5 ? line.substr(p + 5) : ""),
          "classic multiplier");
}

void CheckLineSplit(std::string_view line, const Entry& entry) {
    if (line[0] == ';') {
        Check(entry.Cell(COL_TITLE) == line && entry.Cell(COL_EXT).empty() &&
                  entry.Cell(COL_MULTIPLIER).empty(),
              "a comment line is kept whole in the File Title");
    }
    CheckClassicSplit(line, entry);
    const std::string strWritten = FormatIflLine(entry);
    Check(strWritten == AllowedWrite(line, entry), "a line read changes on its way back out");
    // What was written reads back into the same cells.
    Entry again;
    Check(ParseIflLine(strWritten, again), "a written line reads back");
    Check(FormatIflLine(again) == strWritten, "a written line is written the same again");
}

std::string ExpectedSave(const Lines& lines, const std::vector<Entry>& rows) {
    std::string str;
    for (size_t i = 0; i < lines.size(); ++i) {
        str += AllowedWrite(lines[i], rows[i]);
        str += "\r\n";
    }
    return str;
}

// The pure functions: the line splitter and the whole-file reader.
void CheckReader(std::string_view bytes, const Lines& lines, int nMaxLines) {
    Check(SplitIflLines(bytes) == lines, "the line splitter");
    const IflParseResult parsed = ParseIflFile(bytes, nMaxLines);
    const Verdict verdict = Judge(lines, nMaxLines);
    Check(parsed.nErrorLine == verdict.nLine, "the reader stops at the first refused line");
    const IflError expected = !verdict.Refused() ? IflError::None
                              : verdict.bTooBig  ? IflError::TooManyLines
                                                 : IflError::InvalidLine;
    Check(parsed.error == expected, "the reader names why it stopped");
    const size_t nTaken = verdict.Refused() ? static_cast<size_t>(verdict.nLine - 1) : lines.size();
    Check(parsed.rows.size() == nTaken, "the reader keeps the lines before the stop");
    for (size_t i = 0; i < nTaken; ++i) CheckLineSplit(lines[i], parsed.rows[i]);
    if (verdict.Refused()) return;
    const std::string strSaved = FormatIflFile(parsed.rows);
    Check(strSaved == ExpectedSave(lines, parsed.rows), "a file read is written back");
    const IflParseResult again = ParseIflFile(strSaved, nMaxLines);
    Check(again.error == IflError::None && FormatIflFile(again.rows) == strSaved,
          "a saved file reads and saves the same");
}

// The platform of an editor that nobody watches: questions are answered so
// that each command goes ahead, errors are recorded.
class FuzzPlatform : public test::NullPlatform {
public:
    MsgResult MessageBox(const std::string& strText, const std::string& strCaption, MsgIcon icon,
                         MsgButtons buttons) override {
        if (icon == MsgIcon::Error) m_errors.push_back({strText, strCaption, icon, buttons});
        // The merge question: go on; the save prompt: drop the changes.
        return buttons == MsgButtons::YesNo         ? MsgResult::Yes
               : buttons == MsgButtons::YesNoCancel ? MsgResult::No
                                                    : MsgResult::Ok;
    }
    std::optional<ChosenFile> OpenFileDialog(const FileDialogOptions&) override { return m_open; }
    std::optional<ChosenFile> SaveFileDialog(const FileDialogOptions&) override {
        ++m_nSaveDialogs;
        return std::nullopt;
    }

    std::optional<ChosenFile> m_open;
    std::vector<test::ShownMessage> m_errors;
    int m_nSaveDialogs = 0;
};

// One editor for the whole run, over one file in a private folder on a
// memory file system where there is one.
struct EditorRig {
    EditorRig() {
        std::string strTemplate =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/fw-fuzz-XXXXXX");
        Check(mkdtemp(strTemplate.data()) != nullptr, "a private folder");
        strFolder = strTemplate;
        strFile = strFolder + "/in.ifl";
        platform.m_open = ChosenFile{strFile, "in.ifl"};
        dlg.OnInitDialog();
        dlg.Document().Table().SetCapacity(kRigCapacity);
    }
    ~EditorRig() {
        std::error_code ec;
        std::filesystem::remove_all(strFolder, ec);
    }

    FuzzPlatform platform;
    CIflEditorDlg dlg{platform, ""};
    std::string strFolder, strFile;
};

EditorRig& Rig() {
    static EditorRig rig;
    return rig;
}

void WriteFile(const std::string& strPath, std::string_view bytes) {
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "the input file can be written");
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "the input file is written whole");
    close(fd);
}

std::string ReadFile(const std::string& strPath) {
    std::string str;
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "the file can be read");
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        str.append(buffer, static_cast<size_t>(n));
    close(fd);
    return str;
}

bool OnlyTheFile(const EditorRig& rig) {
    int nNames = 0;
    for (const auto& e : std::filesystem::directory_iterator(rig.strFolder)) {
        (void)e;
        ++nNames;
    }
    return nNames == 1;
}

void CheckNumbered(const EntryTable& table) {
    const int nRows = table.GetRowCount();
    for (int i = 0; i + 1 < nRows; ++i)
        Check(table.CellRef(i, COL_NUMBER) == std::to_string(i + 1), "entry numbers 1 .. R - 1");
    Check(table.CellRef(nRows - 1, COL_NUMBER) == "End >", "the End row is last");
}

void CheckOneError(const FuzzPlatform& platform, const char* pszText, const char* pszCaption) {
    Check(platform.m_errors.size() == 1, "a refused file shows one message");
    Check(platform.m_errors[0].strText == pszText && platform.m_errors[0].strCaption == pszCaption,
          "a refused file shows its message");
}

void CheckOpenRefused(EditorRig& rig, std::string_view bytes, const Verdict& verdict) {
    CheckOneError(rig.platform,
                  verdict.bTooBig      ? "File is too big. Resetting"
                  : verdict.nLine == 1 ? "Can not open. This is an invalid IFL file."
                                       : "This is an invalid IFL file and your data had been "
                                         "changed. Resetting.",
                  verdict.bTooBig ? "File error" : "File Error");
    CIflEditorDlg& dlg = rig.dlg;
    Check(dlg.Document().Table().GetRowCount() == 1 && dlg.Document().IsUntitled() &&
              !dlg.Document().IsModified() &&
              rig.platform.m_strCaption == "Framewright - Untitled.ifl",
          "a refused open leaves an empty untitled document");
    // Save asks for a name instead of emptying the file that was refused.
    const int nDialogs = rig.platform.m_nSaveDialogs;
    dlg.OnCommand(IDC_FILE_SAVE);
    Check(rig.platform.m_nSaveDialogs == nDialogs + 1, "Save after a refused open asks for a name");
    Check(ReadFile(rig.strFile) == bytes, "a refused file is left as it was");
}

void CheckOpenTaken(EditorRig& rig, const Lines& lines) {
    CIflEditorDlg& dlg = rig.dlg;
    Check(rig.platform.m_errors.empty(), "a file taken shows no message");
    Check(dlg.Document().Table().GetRowCount() == static_cast<int>(lines.size()) + 1,
          "one row per line");
    CheckNumbered(dlg.Document().Table());
    Check(!dlg.Document().IsUntitled() && !dlg.Document().IsModified() &&
              rig.platform.m_strCaption == "Framewright - in.ifl",
          "an opened file names the document");
    const std::vector<Entry> rows = dlg.Document().Table().Rows();
    dlg.OnCommand(IDC_FILE_SAVE);
    Check(rig.platform.m_errors.empty() && !dlg.Document().IsModified(), "the save succeeds");
    Check(ReadFile(rig.strFile) == ExpectedSave(lines, rows), "Open then Save gives the file back");
    Check(OnlyTheFile(rig), "a save leaves no temporary file");
}

void CheckOpen(EditorRig& rig, std::string_view bytes, const Lines& lines) {
    WriteFile(rig.strFile, bytes);
    rig.platform.m_errors.clear();
    rig.dlg.OnCommand(IDC_FILE_OPEN);
    const Verdict verdict = Judge(lines, kRigCapacity - 1);
    if (verdict.Refused())
        CheckOpenRefused(rig, bytes, verdict);
    else
        CheckOpenTaken(rig, lines);
}

// Merges the same bytes again at an entry number taken from them.
void CheckMerge(EditorRig& rig, std::string_view bytes, const Lines& lines) {
    CIflEditorDlg& dlg = rig.dlg;
    WriteFile(rig.strFile, bytes);
    const std::vector<Entry> before = dlg.Document().Table().Rows();
    const int nRows = static_cast<int>(before.size());
    const int nStart = 1 + static_cast<int>(bytes.size() % static_cast<size_t>(nRows));
    rig.platform.Control(IDC_START).SetText(std::to_string(nStart));
    const bool bModified = dlg.Document().IsModified();
    rig.platform.m_errors.clear();
    dlg.OnCommand(IDC_FILE_MERGE);

    const Verdict verdict = Judge(lines, kRigCapacity - nRows);
    if (verdict.Refused()) {
        CheckOneError(rig.platform,
                      verdict.bTooBig ? "File is too big. Nothing was merged."
                                      : "Can not open. This is an invalid IFL file.",
                      verdict.bTooBig ? "File error" : "File Error");
        Check(dlg.Document().Table().Rows().size() == before.size() &&
                  dlg.Document().IsModified() == bModified,
              "a refused merge changes nothing");
        for (size_t i = 0; i < before.size(); ++i)
            Check(dlg.Document().Table().Rows()[i].SameCells(before[i]),
                  "a refused merge changes no row");
        return;
    }
    Check(rig.platform.m_errors.empty(), "a merge taken shows no message");
    const EntryTable& table = dlg.Document().Table();
    Check(table.GetRowCount() == nRows + static_cast<int>(lines.size()), "a merge adds every line");
    CheckNumbered(table);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Entry& e = table.Rows()[static_cast<size_t>(nStart - 1) + i];
        Check(FormatIflLine(e) == AllowedWrite(lines[i], e), "merged lines at Start, in order");
    }
    Check(dlg.Document().IsModified(), "a merge marks the document modified");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);
    const Lines lines = ReferenceLines(bytes);
    CheckReader(bytes, lines, kMaxRows - 1);
    // A limit inside the file, to reach the refusal of one line too many.
    CheckReader(bytes, lines, static_cast<int>(nSize % 16));
    EditorRig& rig = Rig();
    CheckOpen(rig, bytes, lines);
    CheckMerge(rig, bytes, lines);
    return 0;
}
