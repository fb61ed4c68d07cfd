#include <algorithm>
#include <new>
#include <span>

#include "core/ifl_editor_dlg.h"
#include "core/wait_cursor.h"
#include "ifl/file_io.h"
#include "ifl/ifl_format.h"
#include "ifl/ifl_merge.h"

namespace fw {

namespace {

void ShowError(CIflEditorDlg& dlg, const std::string& strText, const std::string& strCaption) {
    ShowErrorBox(dlg.GetPlatform(), strText, strCaption);
}

MsgResult AskSaveChanges(CIflEditorDlg& dlg) {
    return dlg.GetPlatform().MessageBox("Save changes to " + dlg.m_strFileTitle + "?",
                                        "Framewright", MsgIcon::Warning, MsgButtons::YesNoCancel);
}

// The end of every load that cannot keep the document: empty and untitled.
void ResetToUntitled(CIflEditorDlg& dlg) {
    dlg.m_strFileTitle = kUntitled;
    dlg.ResetDocument();
}

// How many lines a load may add: the table never passes kMaxRows rows.
int RoomInTable(const EntryTable& table) {
    return RoomForLines(table.GetRowCount() - 1, table.GetCapacity());
}

void NumberRows(std::vector<Entry>& rows, int nFirstIndex) {
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].cells[COL_NUMBER] = std::to_string(nFirstIndex + static_cast<int>(i) + 1);
}

// What every load that succeeds does after its rows are in.
void FinishLoad(CIflEditorDlg& dlg, bool bOpen, int nInsertAt, WaitCursor& wait) {
    dlg.m_spinStart.SetRange(1, dlg.Table().GetRowCount());
    dlg.m_spinEnd.SetRange(1, kMaxRows);
    if (!bOpen) dlg.Renumber(nInsertAt);
    dlg.m_bModified = bOpen ? 0 : 1;
    // Repainting reads the form, which may report a field; no message may
    // show under the wait cursor.
    wait.End();
    dlg.ApplySelection();
}

// Open: the file replaces the document. The whole file is parsed before the
// table changes, so a failure is known first, and the document is reset to
// the file's rows in one go: the view sees one reset, whatever the outcome.
void OpenBytes(CIflEditorDlg& dlg, const std::string& strPath, std::string_view bytes,
               WaitCursor& wait) {
    // The file's rows replace every line: the room of an empty document.
    IflParseResult parsed = ParseIflFile(bytes, RoomForLines(0, dlg.Table().GetCapacity()));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowError(dlg, "File is too big. Resetting", "File error");
        else if (parsed.nErrorLine == 1)
            ShowError(dlg, kMsgInvalidIflFile, "File Error");
        else
            ShowError(dlg, "This is an invalid IFL file and your data had been changed. Resetting.",
                      "File Error");
        // Even a file whose first line is invalid leaves the document
        // untitled, so that Save cannot empty that file.
        ResetToUntitled(dlg);
        return;
    }
    NumberRows(parsed.rows, 0);
    // The parsed rows become the table as they are: no copy.
    dlg.m_strFileTitle = FileNameOf(strPath);
    dlg.ResetDocumentTo(std::move(parsed.rows));
    dlg.m_bUntitled = 0;
    FinishLoad(dlg, true, 0, wait);
}

// Merge: all or nothing. A file that does not fit or holds an invalid line
// leaves the document exactly as it was.
void MergeBytes(CIflEditorDlg& dlg, int nInsertAt, std::string_view bytes, WaitCursor& wait) {
    EntryTable& table = dlg.Table();
    const int nAt = MergeIndexOf(nInsertAt + 1, table.GetRowCount() - 1);
    IflParseResult parsed = ParseIflFile(bytes, RoomInTable(table));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowError(dlg, kMsgMergeTooBig, "File error");
        else
            ShowError(dlg, kMsgInvalidIflFile, "File Error");
        return;
    }
    NumberRows(parsed.rows, nAt);
    table.InsertRows(nAt, std::move(parsed.rows));
    FinishLoad(dlg, false, nAt, wait);
}

}  // namespace

void CIflEditorDlg::LoadIflFile(bool bOpen, int nInsertAt, bool bStoredPath) {
    std::string strPath = m_strPathName;
    if (!bStoredPath) {
        FileDialogOptions options;
        options.strInitialName = "*.ifl";
        options.bMustExist = true;
        std::optional<ChosenFile> chosen = m_platform.OpenFileDialog(options);
        if (!chosen) return;
        strPath = chosen->strPathName;
        if (bOpen) m_strPathName = strPath;
    }
    WaitCursor wait(m_platform);
    bool bRead = false;
    try {
        std::string strBytes;
        bRead = static_cast<bool>(ReadWholeFile(strPath, strBytes));
        if (bRead) {
            if (bOpen)
                OpenBytes(*this, strPath, strBytes, wait);
            else
                MergeBytes(*this, nInsertAt, strBytes, wait);
            return;
        }
    } catch (const std::bad_alloc&) {
        // A file too large for the memory left is a file that cannot be
        // read, and says so; the program goes on.
        bRead = false;
    }
    wait.End();
    if (bOpen) {
        ShowError(*this, "Could not open file. Resetting.", "Error - Open");
        ResetToUntitled(*this);
    } else {
        ShowError(*this, kMsgMergeNotOpened, "Error - Merge");
    }
}

int CIflEditorDlg::SaveIflFile() {
    if (m_bUntitled) {
        FileDialogOptions options;
        options.strInitialName = m_strFileTitle;
        options.bOverwritePrompt = true;
        std::optional<ChosenFile> chosen = m_platform.SaveFileDialog(options);
        if (!chosen) return 0;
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
        ShowError(*this, "Could not save " + m_strPathName + ".\n" + result.strError + ".",
                  "Error - Save");
        return -1;
    }
    m_platform.SetCaption(kCaptionPrefix + m_strFileTitle);
    m_bModified = 0;
    m_bUntitled = 0;
    return 1;
}

bool CIflEditorDlg::ConfirmSaveChanges() {
    if (!m_bModified) return true;
    switch (AskSaveChanges(*this)) {
        case MsgResult::Yes:
            return SaveIflFile() == 1;
        case MsgResult::No:
            return true;
        default:
            return false;
    }
}

void CIflEditorDlg::OnFileNew() {
    if (!ConfirmSaveChanges()) return;
    ResetToUntitled(*this);
}

void CIflEditorDlg::OnFileOpen() {
    if (m_bModified) {
        const MsgResult answer = AskSaveChanges(*this);
        if (answer == MsgResult::Cancel) return;
        if (answer == MsgResult::Yes) {
            const int nSaved = SaveIflFile();
            // A failed write has told the user already.
            if (nSaved == 0) ShowError(*this, "Error saving file.", "Error - Save");
            if (nSaved != 1) return;
        }
    }
    LoadIflFile(true, 0, false);
}

void CIflEditorDlg::OnFileMerge() {
    const std::string strStart = EditText(IDC_START);
    if (m_platform.MessageBox("Continue merging a file at entry number " + strStart + "? No undo.",
                              "Warning", MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    UpdateData(true);
    // A typed Start the spin does not hold merges at the nearest end.
    LoadIflFile(false, MergeIndexOf(m_nStart, m_table.GetRowCount() - 1), false);
    UpdateCommandStates();
}

void CIflEditorDlg::OnFileSave() {
    SaveIflFile();
}

void CIflEditorDlg::OnFileSaveAs() {
    m_bUntitled = 1;
    SaveIflFile();
}

void CIflEditorDlg::OnClose() {
    m_platform.PostCloseRequest();
}

bool CIflEditorDlg::OnCloseRequest() {
    return ConfirmSaveChanges();
}

}  // namespace fw
