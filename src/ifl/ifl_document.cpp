#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include "core/ifl_editor_dlg.h"
#include "core/wait_cursor.h"
#include "ifl/file_io.h"
#include "ifl/ifl_format.h"
#include "ifl/ifl_merge.h"

namespace fw {

namespace {

MsgResult AskSaveChanges(CIflEditorDlg& dlg) {
    return dlg.GetPlatform().MessageBox("Save changes to " + dlg.GetFileTitle() + "?",
                                        "Framewright", MsgIcon::Warning, MsgButtons::YesNoCancel);
}

// How many lines a load may add: the table never passes kMaxRows rows.
int RoomInTable(const EntryTable& table) {
    return RoomForLines(table.GetRowCount() - 1, table.GetCapacity());
}

// Reads the whole file and hands its bytes to load. False when the file
// cannot be read, also when it is too large for the memory left: that is a
// file that cannot be read, and the program goes on.
template <class Load>
bool ReadAndLoad(const std::string& strPath, Load load) {
    try {
        std::string strBytes;
        if (!ReadWholeFile(strPath, strBytes)) return false;
        load(strBytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The file the user picks in the open dialog (titled for a merge), or
// nothing when cancelled.
std::optional<std::string> ChooseIflFile(Platform& platform, bool bMerge) {
    FileDialogOptions options;
    options.strInitialName = "*.ifl";
    options.bMustExist = true;
    if (bMerge) options.strTitle = "Merge";
    std::optional<ChosenFile> chosen = platform.OpenFileDialog(options);
    if (!chosen) return std::nullopt;
    return chosen->strPathName;
}

}  // namespace

// The end of every load that cannot keep the document: empty and untitled.
void CIflEditorDlg::ResetToUntitled() {
    m_strFileTitle = kUntitled;
    ResetDocument();
}

// What every load that succeeds does after its rows are in.
void CIflEditorDlg::FinishLoad(bool bOpen, int nInsertAt, WaitCursor& wait) {
    m_spinStart.SetRange(1, m_table.GetRowCount());
    m_spinEnd.SetRange(1, kMaxRows);
    if (!bOpen) Renumber(nInsertAt);
    m_bModified = bOpen ? 0 : 1;
    // Repainting reads the form, which may report a field; no message may
    // show under the wait cursor.
    wait.End();
    ApplySelection();
}

// Open: the file replaces the document. The whole file is parsed before the
// table changes, so a failure is known first, and the document is reset to
// the file's rows in one go: the view sees one reset, whatever the outcome.
void CIflEditorDlg::OpenBytes(const std::string& strPath, std::string_view bytes,
                              WaitCursor& wait) {
    // The file's rows replace every line: the room of an empty document. The
    // rows come numbered.
    IflParseResult parsed = ParseIflFile(bytes, RoomForLines(0, m_table.GetCapacity()));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowErrorBox(m_platform, "File is too big. Resetting", "File error");
        else if (parsed.nErrorLine == 1)
            ShowErrorBox(m_platform, kMsgInvalidIflFile, "File Error");
        else
            ShowErrorBox(m_platform,
                         "This is an invalid IFL file and your data had been changed. Resetting.",
                         "File Error");
        // Even a file whose first line is invalid leaves the document
        // untitled, so that Save cannot empty that file.
        ResetToUntitled();
        return;
    }
    // The parsed rows become the table as they are: no copy.
    m_strFileTitle = FileNameOf(strPath);
    ResetDocumentTo(std::move(parsed.rows));
    m_bUntitled = 0;
    FinishLoad(true, 0, wait);
}

// Merge: all or nothing. A file that does not fit or holds an invalid line
// leaves the document exactly as it was.
void CIflEditorDlg::MergeBytes(int nInsertAt, std::string_view bytes, WaitCursor& wait) {
    EntryTable& table = m_table;
    const int nAt = MergeIndexOf(nInsertAt + 1, table.GetRowCount() - 1);
    IflParseResult parsed = ParseIflFile(bytes, RoomInTable(table));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowErrorBox(m_platform, kMsgMergeTooBig, "File error");
        else
            ShowErrorBox(m_platform, kMsgInvalidIflFile, "File Error");
        return;
    }
    table.InsertRows(nAt, std::move(parsed.rows));
    FinishLoad(false, nAt, wait);
}

void CIflEditorDlg::OpenIflFile(const std::string& strPath) {
    m_strPathName = strPath;
    WaitCursor wait(m_platform);
    const bool bRead =
        ReadAndLoad(strPath, [&](std::string_view bytes) { OpenBytes(strPath, bytes, wait); });
    if (!bRead) {
        wait.End();
        ShowErrorBox(m_platform, "Could not open file. Resetting.", "Error - Open");
        ResetToUntitled();
    }
}

// A file dropped on the window is the file the dialog would give.
std::optional<std::string> CIflEditorDlg::ChosenOrDroppedIflFile(bool bMerge) {
    if (!m_strDroppedPath.empty()) return m_strDroppedPath;
    return ChooseIflFile(m_platform, bMerge);
}

void CIflEditorDlg::OpenChosenIflFile() {
    if (const std::optional<std::string> strPath = ChosenOrDroppedIflFile(false))
        OpenIflFile(*strPath);
}

void CIflEditorDlg::MergeChosenIflFile(int nInsertAt) {
    const std::optional<std::string> strPath = ChosenOrDroppedIflFile(true);
    if (!strPath) return;
    WaitCursor wait(m_platform);
    const bool bRead =
        ReadAndLoad(*strPath, [&](std::string_view bytes) { MergeBytes(nInsertAt, bytes, wait); });
    if (!bRead) {
        wait.End();
        ShowErrorBox(m_platform, kMsgMergeNotOpened, "Error - Merge");
    }
}

CIflEditorDlg::SaveOutcome CIflEditorDlg::SaveIflFile() {
    if (m_bUntitled) {
        FileDialogOptions options;
        options.strInitialName = m_strFileTitle;
        options.bOverwritePrompt = true;
        std::optional<ChosenFile> chosen = m_platform.SaveFileDialog(options);
        if (!chosen) return SaveOutcome::Cancelled;
        m_strPathName = chosen->strPathName;
        m_strFileTitle = chosen->strFileName;
    }
    WaitCursor wait(m_platform);
    // Every row but the End row, which is never written.
    const std::vector<Entry>& rows = m_table.Rows();
    const std::span<const Entry> lines(rows.data(), rows.empty() ? 0 : rows.size() - 1);
    FileResult result;
    {
        // Serialises this save with other programs updating the same file
        // (framewright-cli merge).
        const FileUpdateLock lock(m_strPathName);
        result = WriteFileSafely(m_strPathName, FormatIflFile(lines));
    }
    wait.End();
    if (!result) {
        ShowErrorBox(m_platform, "Could not save " + m_strPathName + ".\n" + result.strError + ".",
                     "Error - Save");
        return SaveOutcome::Failed;
    }
    m_platform.SetCaption(kCaptionPrefix + m_strFileTitle);
    m_bModified = 0;
    m_bUntitled = 0;
    return SaveOutcome::Written;
}

bool CIflEditorDlg::ConfirmSaveChanges() {
    if (!m_bModified) return true;
    switch (AskSaveChanges(*this)) {
        case MsgResult::Yes:
            return SaveIflFile() == SaveOutcome::Written;
        case MsgResult::No:
            return true;
        default:
            return false;
    }
}

void CIflEditorDlg::OnFileNew() {
    if (!ConfirmSaveChanges()) return;
    ResetToUntitled();
}

void CIflEditorDlg::OnFileOpen() {
    if (m_bModified) {
        const MsgResult answer = AskSaveChanges(*this);
        if (answer == MsgResult::Cancel) return;
        if (answer == MsgResult::Yes) {
            const SaveOutcome saved = SaveIflFile();
            // A failed write has told the user already.
            if (saved == SaveOutcome::Cancelled)
                ShowErrorBox(m_platform, "Error saving file.", "Error - Save");
            if (saved != SaveOutcome::Written) return;
        }
    }
    OpenChosenIflFile();
}

void CIflEditorDlg::OnFileMerge() {
    const std::string strStart = EditText(IDC_START);
    if (m_platform.MessageBox("Continue merging a file at entry number " + strStart + "? No undo.",
                              "Warning", MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    UpdateData();
    // A typed Start the spin does not hold merges at the nearest end.
    MergeChosenIflFile(MergeIndexOf(m_nStart, m_table.GetRowCount() - 1));
    UpdateCommandStates();
}

void CIflEditorDlg::OnFileDropped(const std::string& strPath, bool bMerge) {
    ActionScope action(*this);
    m_strDroppedPath = strPath;
    if (bMerge)
        OnFileMerge();
    else
        OnFileOpen();
    m_strDroppedPath.clear();
}

void CIflEditorDlg::OnFileSave() {
    SaveIflFile();
}

void CIflEditorDlg::OnFileSaveAs() {
    if (!m_bUntitled) m_bFileKept = 1;
    m_bUntitled = 1;
    SaveIflFile();
}

void CIflEditorDlg::OnClose() {
    m_platform.PostCloseRequest();
}

bool CIflEditorDlg::OnCloseRequest() {
    ActionScope action(*this);
    return ConfirmSaveChanges();
}

}  // namespace fw
