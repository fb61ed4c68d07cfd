#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include "core/ifl_editor_dlg.h"
#include "core/wait_cursor.h"
#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/ifl_format.h"
#include "ifl/ifl_merge.h"
#include "ifl/name_rebase.h"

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

// Reads the whole file and hands its bytes and stamp to load. False when the
// file cannot be read, also when it is too large for the memory left: that
// is a file that cannot be read, and the program goes on.
template <class Load>
bool ReadAndLoad(const std::string& strPath, Load load) {
    try {
        std::string strBytes;
        FileStamp stamp;
        if (!ReadWholeFile(strPath, strBytes, &stamp)) return false;
        load(strBytes, stamp);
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

DiskSnapshot SnapshotOf(const std::string& strPath, const FileStamp& stamp,
                        std::string_view bytes) {
    return {strPath, stamp.nSize, stamp.nModifiedNs, HashOfBytes(bytes)};
}

// The file as it stands now when it is not what the editor knows of it;
// nothing when it is, or when it is gone (nobody's work is lost then).
std::optional<DiskSnapshot> ChangedOnDisk(const DiskSnapshot& known) {
    std::string strBytes;
    FileStamp stamp;
    if (ReadWholeFile(known.strPath, strBytes, &stamp)) {
        if (stamp.nSize == known.nSize && HashOfBytes(strBytes) == known.nHash) return std::nullopt;
        return SnapshotOf(known.strPath, stamp, strBytes);
    }
    // A file that cannot be read (write-only, say) is judged by its stamp.
    const std::optional<FileStamp> now = StampOfFile(known.strPath);
    if (!now || (now->nSize == known.nSize && now->nModifiedNs == known.nModifiedNs))
        return std::nullopt;
    return DiskSnapshot{known.strPath, now->nSize, now->nModifiedNs, 0};
}

// Takes the update lock of the file a save writes: at once, or after a box
// that waits for the program holding it, which the user may cancel. False
// when it is not held: cancelled, or the user told why.
bool TakeUpdateLock(Platform& platform, FileUpdateLock& lock) {
    LockState state = lock.TryLock();
    if (state == LockState::kBusy &&
        !platform.WaitWithCancel(
            "Waiting for another program to finish updating " + lock.Path() + "...", "Save", [&] {
                state = lock.TryLock();
                return state != LockState::kBusy;
            }))
        return false;
    if (state == LockState::kHeld) return true;
    ShowErrorBox(platform, "Could not save " + lock.Path() + ".\n" + lock.Error() + ".",
                 "Error - Save");
    return false;
}

void ShowPendingSave(Platform& platform, const std::string& strPath, const std::string& strCopy) {
    platform.MessageBox("An interrupted save of " + strPath +
                            " is pending: the file may hold part of its old content and part "
                            "of the new. The whole new content is kept in " +
                            strCopy + "; the next Save of the file writes it in first.",
                        "Open", MsgIcon::Warning, MsgButtons::Ok);
}

}  // namespace

// The end of every load that cannot keep the document: empty and untitled.
std::string CIflEditorDlg::DocumentFolder() const {
    const std::string strFolder = ListFolderOf(GetDocumentPath());
    if (!strFolder.empty() && strFolder != ".") return strFolder;
    // Whole, so that the tooltips of the marks name the folder.
    const std::string strWorking = WorkingFolder();
    return strWorking.empty() ? std::string(".") : strWorking;
}

void CIflEditorDlg::ResetToUntitled() {
    m_strFileTitle = kUntitled;
    m_lastOnDisk.reset();
    ResetDocument();
}

// What every load that succeeds does after its rows are in.
void CIflEditorDlg::FinishLoad(bool bOpen, int nInsertAt, WaitCursor& wait,
                               const FormValues& form) {
    m_spinStart.SetRange(1, m_table.GetRowCount());
    m_spinEnd.SetRange(1, kMaxRows);
    if (!bOpen) Renumber(nInsertAt);
    m_bModified = bOpen ? 0 : 1;
    wait.End();
    ApplySelection(form);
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
    const FormValues& form = ResetDocumentTo(std::move(parsed.rows));
    m_bUntitled = 0;
    FinishLoad(true, 0, wait, form);
}

// Merge: all or nothing. A file that does not fit, holds an invalid line or
// a name that cannot be rewritten for the document's folder leaves the
// document exactly as it was.
void CIflEditorDlg::MergeBytes(const std::string& strPath, int nInsertAt, std::string_view bytes,
                               WaitCursor& wait, const FormValues& form) {
    EntryTable& table = m_table;
    const int nAt = nInsertAt;
    IflParseResult parsed = ParseIflFile(bytes, RoomInTable(table));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowErrorBox(m_platform, kMsgMergeTooBig, "File error");
        else
            ShowErrorBox(m_platform, kMsgInvalidIflFile, "File Error");
        return;
    }
    // The file's names, relative to its own folder, are rewritten to name
    // the same files from the document's.
    if (const std::optional<std::string> strError =
            RebaseMergedRows(parsed.rows, strPath, GetDocumentPath())) {
        wait.End();
        ShowErrorBox(m_platform, *strError + "\nNothing was merged.", "Error - Merge");
        return;
    }
    table.InsertRows(nAt, std::move(parsed.rows));
    FinishLoad(false, nAt, wait, form);
}

void CIflEditorDlg::OpenIflFile(const std::string& strPath) {
    m_strPathName = strPath;
    if (const std::optional<std::string> strCopy = PendingSaveOf(strPath))
        ShowPendingSave(m_platform, strPath, *strCopy);
    WaitCursor wait(m_platform);
    const bool bRead = ReadAndLoad(strPath, [&](std::string_view bytes, const FileStamp& stamp) {
        OpenBytes(strPath, bytes, wait);
        if (!m_bUntitled) m_lastOnDisk = SnapshotOf(strPath, stamp, bytes);
    });
    if (!bRead) {
        wait.End();
        ShowErrorBox(m_platform, "Could not open file. Resetting.", "Error - Open");
        ResetToUntitled();
    }
}

void CIflEditorDlg::OpenChosenIflFile(const std::optional<std::string>& dropped) {
    // A file dropped on the window is the file the dialog would give.
    if (const std::optional<std::string> strPath =
            dropped ? dropped : ChooseIflFile(m_platform, false))
        OpenIflFile(*strPath);
}

void CIflEditorDlg::MergeChosenIflFile(int nInsertAt, const FormValues& form,
                                       const std::optional<std::string>& dropped) {
    const std::optional<std::string> strPath = dropped ? dropped : ChooseIflFile(m_platform, true);
    if (!strPath) return;
    WaitCursor wait(m_platform);
    const bool bRead = ReadAndLoad(*strPath, [&](std::string_view bytes, const FileStamp&) {
        MergeBytes(*strPath, nInsertAt, bytes, wait, form);
    });
    if (!bRead) {
        wait.End();
        ShowErrorBox(m_platform, kMsgMergeNotOpened, "Error - Merge");
    }
}

CIflEditorDlg::SaveOutcome CIflEditorDlg::SaveIflFile(SaveName name) {
    if (m_bUntitled || name == SaveName::Ask) {
        FileDialogOptions options;
        options.strInitialName = m_strFileTitle;
        options.bOverwritePrompt = true;
        std::optional<ChosenFile> chosen = m_platform.SaveFileDialog(options);
        if (!chosen) {
            // A cancelled Save As leaves a document that must be given a
            // name before it is saved again; it still has its file, whose
            // folder its names are taken in.
            if (name == SaveName::Ask && !m_bUntitled) {
                m_bUntitled = 1;
                m_bFileKept = 1;
            }
            return SaveOutcome::Cancelled;
        }
        // A document that takes a name is untitled until its file is written
        // under it; its names are taken in the new name's folder.
        if (!m_bUntitled) m_bFileKept = 1;
        m_bUntitled = 1;
        m_strPathName = chosen->strPathName;
        m_strFileTitle = chosen->strFileName;
    }
    std::string strBytes;
    {
        WaitCursor wait(m_platform);
        // Every row but the End row, which is never written.
        const std::vector<Entry>& rows = m_table.Rows();
        strBytes =
            FormatIflFile(std::span<const Entry>(rows.data(), rows.empty() ? 0 : rows.size() - 1));
    }
    const SaveOutcome outcome = WriteDocument(strBytes);
    if (outcome != SaveOutcome::Written) return outcome;
    m_platform.SetCaption(kCaptionPrefix + m_strFileTitle);
    m_bModified = 0;
    m_bUntitled = 0;
    m_bFileKept = 0;
    return SaveOutcome::Written;
}

// Writes the document under the file's update lock, which serialises this
// save with every other program updating the file (framewright-cli merge):
// first an interrupted save of the file is completed, then, when the file
// is not what the editor last read or wrote, the user is asked whether to
// write over it. The lock is not held while the question is open; a file
// that changes again meanwhile is asked about again.
CIflEditorDlg::SaveOutcome CIflEditorDlg::WriteDocument(const std::string& strBytes) {
    std::optional<DiskSnapshot> agreed;  // a file the user has said may go
    for (;;) {
        FileUpdateLock lock(m_strPathName);
        if (!TakeUpdateLock(m_platform, lock)) return SaveOutcome::Failed;
        WaitCursor wait(m_platform);
        FileResult result = CompletePendingSave(lock);
        if (result && m_lastOnDisk && m_lastOnDisk->strPath == m_strPathName) {
            const std::optional<DiskSnapshot> now = ChangedOnDisk(*m_lastOnDisk);
            if (now && now != agreed) {
                lock.Release();
                wait.End();
                if (m_platform.MessageBox(
                        m_strPathName + " has changed on disk since it was opened. Overwrite it?",
                        "Save", MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
                    return SaveOutcome::Failed;
                agreed = now;
                continue;
            }
        }
        if (result) result = WriteFileSafely(lock, strBytes);
        if (result) {
            m_lastOnDisk = SnapshotOf(m_strPathName,
                                      StampOfFile(m_strPathName).value_or(FileStamp{}), strBytes);
            return SaveOutcome::Written;
        }
        lock.Release();
        wait.End();
        ShowErrorBox(m_platform, "Could not save " + m_strPathName + ".\n" + result.strError + ".",
                     "Error - Save");
        return SaveOutcome::Failed;
    }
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

void CIflEditorDlg::OnFileOpen(const std::optional<std::string>& dropped) {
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
    OpenChosenIflFile(dropped);
}

void CIflEditorDlg::OnFileMerge(const std::optional<std::string>& dropped) {
    const std::string strStart = EditText(IDC_START);
    if (m_platform.MessageBox("Continue merging a file at entry number " + strStart + "? No undo.",
                              "Warning", MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const FormValues& form = UpdateData();
    // A typed Start the spin does not hold merges at the nearest end.
    MergeChosenIflFile(MergeIndexOf(form.nStart, m_table.GetRowCount() - 1), form, dropped);
    UpdateCommandStates(form);
}

void CIflEditorDlg::OnFileDropped(const std::string& strPath, bool bMerge) {
    ActionScope action(*this);
    if (bMerge)
        OnFileMerge(strPath);
    else
        OnFileOpen(strPath);
}

void CIflEditorDlg::OnFileSave() {
    SaveIflFile();
}

void CIflEditorDlg::OnFileSaveAs() {
    SaveIflFile(SaveName::Ask);
}

void CIflEditorDlg::OnClose() {
    m_platform.PostCloseRequest();
}

bool CIflEditorDlg::OnCloseRequest() {
    ActionScope action(*this);
    return ConfirmSaveChanges();
}

}  // namespace fw
