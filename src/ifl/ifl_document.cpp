#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include "ifl/document_commands.h"

#include "core/document.h"
#include "core/wait_cursor.h"
#include "ifl/entry_image.h"
#include "ifl/file_io.h"
#include "ifl/file_system.h"
#include "ifl/ifl_format.h"
#include "ifl/ifl_merge.h"
#include "ifl/name_rebase.h"
#include "selection/range_controller.h"

namespace fw {

std::string IflDocument::DocumentFolder() const {
    const std::string strFolder = ListFolderOf(GetDocumentPath());
    if (!strFolder.empty() && strFolder != ".") return strFolder;
    // Whole, so that the tooltips of the marks name the folder.
    const std::string strWorking = WorkingFolder();
    return strWorking.empty() ? std::string(".") : strWorking;
}

namespace {

MsgResult AskSaveChanges(CommandContext& ctx) {
    return ctx.platform.MessageBox("Save changes to " + ctx.doc.GetFileTitle() + "?", "Framewright",
                                   MsgIcon::Warning, MsgButtons::YesNoCancel);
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

// The end of every load that cannot keep the document: empty and untitled.
void ResetToUntitled(CommandContext& ctx) {
    ctx.doc.SetFileTitle(kUntitled);
    ctx.doc.SetLastOnDisk(std::nullopt);
    ResetDocument(ctx);
}

// What every load that succeeds does after its rows are in.
void FinishLoad(CommandContext& ctx, bool bOpen, int nInsertAt, WaitCursor& wait,
                const FormValues& form) {
    ctx.range.FitStartToRows();
    ctx.range.OpenEndRange();
    if (!bOpen) Renumber(ctx.doc.Table(), nInsertAt);
    ctx.doc.SetModified(!bOpen);
    wait.End();
    // An open's reset has painted the file's rows and enabled the commands
    // already; the ranges set above move no field.
    if (!bOpen) ctx.range.ApplySelection(form);
}

// Open: the file replaces the document. The whole file is parsed before the
// table changes, so a failure is known first, and the document is reset to
// the file's rows in one go: the view sees one reset, whatever the outcome.
void OpenBytes(CommandContext& ctx, const std::string& strPath, std::string_view bytes,
               WaitCursor& wait) {
    // The file's rows replace every line: the room of an empty document. The
    // rows come numbered.
    IflParseResult parsed = ParseIflFile(bytes, RoomForLines(0, ctx.doc.Table().GetCapacity()));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowErrorBox(ctx.platform, "File is too big. Resetting", "File error");
        else if (parsed.nErrorLine == 1)
            ShowErrorBox(ctx.platform, kMsgInvalidIflFile, "File Error");
        else
            ShowErrorBox(ctx.platform,
                         "This is an invalid IFL file and your data had been changed. Resetting.",
                         "File Error");
        // Even a file whose first line is invalid leaves the document
        // untitled, so that Save cannot empty that file.
        ResetToUntitled(ctx);
        return;
    }
    // The parsed rows become the table as they are: no copy.
    ctx.doc.SetFileTitle(FileNameOf(strPath));
    const FormValues& form = ResetDocumentTo(ctx, std::move(parsed.rows));
    ctx.doc.SetUntitled(false);
    FinishLoad(ctx, true, 0, wait, form);
}

// Merge: all or nothing. A file that does not fit, holds an invalid line or
// a name that cannot be rewritten for the document's folder leaves the
// document exactly as it was.
void MergeBytes(CommandContext& ctx, const std::string& strPath, int nInsertAt,
                std::string_view bytes, WaitCursor& wait, const FormValues& form) {
    EntryTable& table = ctx.doc.Table();
    const int nAt = nInsertAt;
    IflParseResult parsed = ParseIflFile(bytes, RoomInTable(table));
    if (parsed.error != IflError::None) {
        wait.End();
        if (parsed.error == IflError::TooManyLines)
            ShowErrorBox(ctx.platform, kMsgMergeTooBig, "File error");
        else
            ShowErrorBox(ctx.platform, kMsgInvalidIflFile, "File Error");
        return;
    }
    // The file's names, relative to its own folder, are rewritten to name
    // the same files from the document's.
    if (const std::optional<std::string> strError =
            RebaseMergedRows(parsed.rows, strPath, ctx.doc.GetDocumentPath())) {
        wait.End();
        ShowErrorBox(ctx.platform, *strError + "\nNothing was merged.", "Error - Merge");
        return;
    }
    table.InsertRows(nAt, std::move(parsed.rows));
    FinishLoad(ctx, false, nAt, wait, form);
}

// Writes the document under the file's update lock, which serialises this
// save with every other program updating the file (framewright-cli merge):
// first an interrupted save of the file is completed, then, when the file
// is not what the editor last read or wrote, the user is asked whether to
// write over it. The lock is not held while the question is open; a file
// that changes again meanwhile is asked about again.
SaveOutcome WriteDocument(CommandContext& ctx, const std::string& strBytes) {
    IflDocument& doc = ctx.doc;
    const std::string& strPath = doc.GetPathName();
    std::optional<DiskSnapshot> agreed;  // a file the user has said may go
    for (;;) {
        FileUpdateLock lock(strPath);
        if (!TakeUpdateLock(ctx.platform, lock)) return SaveOutcome::Failed;
        WaitCursor wait(ctx.platform);
        FileResult result = CompletePendingSave(lock);
        if (const std::optional<DiskSnapshot>& last = doc.GetLastOnDisk();
            result && last && last->strPath == strPath) {
            const std::optional<DiskSnapshot> now = ChangedOnDisk(*last);
            if (now && now != agreed) {
                lock.Release();
                wait.End();
                if (ctx.platform.MessageBox(
                        strPath + " has changed on disk since it was opened. Overwrite it?", "Save",
                        MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
                    return SaveOutcome::Failed;
                agreed = now;
                continue;
            }
        }
        if (result) result = WriteFileSafely(lock, strBytes);
        if (result) {
            doc.SetLastOnDisk(
                SnapshotOf(strPath, StampOfFile(strPath).value_or(FileStamp{}), strBytes));
            return SaveOutcome::Written;
        }
        lock.Release();
        wait.End();
        ShowErrorBox(ctx.platform, "Could not save " + strPath + ".\n" + result.strError + ".",
                     "Error - Save");
        return SaveOutcome::Failed;
    }
}

}  // namespace

void OpenIflFile(CommandContext& ctx, const std::string& strPath) {
    ctx.doc.SetPathName(strPath);
    if (const std::optional<std::string> strCopy = PendingSaveOf(strPath))
        ShowPendingSave(ctx.platform, strPath, *strCopy);
    WaitCursor wait(ctx.platform);
    const bool bRead = ReadAndLoad(strPath, [&](std::string_view bytes, const FileStamp& stamp) {
        OpenBytes(ctx, strPath, bytes, wait);
        if (!ctx.doc.IsUntitled()) ctx.doc.SetLastOnDisk(SnapshotOf(strPath, stamp, bytes));
    });
    if (!bRead) {
        wait.End();
        ShowErrorBox(ctx.platform, "Could not open file. Resetting.", "Error - Open");
        ResetToUntitled(ctx);
    }
}

void OpenChosenIflFile(CommandContext& ctx, const std::optional<std::string>& dropped) {
    // A file dropped on the window is the file the dialog would give.
    if (const std::optional<std::string> strPath =
            dropped ? dropped : ChooseIflFile(ctx.platform, false))
        OpenIflFile(ctx, *strPath);
}

void MergeChosenIflFile(CommandContext& ctx, int nInsertAt, const FormValues& form,
                        const std::optional<std::string>& dropped) {
    const std::optional<std::string> strPath =
        dropped ? dropped : ChooseIflFile(ctx.platform, true);
    if (!strPath) return;
    WaitCursor wait(ctx.platform);
    const bool bRead = ReadAndLoad(*strPath, [&](std::string_view bytes, const FileStamp&) {
        MergeBytes(ctx, *strPath, nInsertAt, bytes, wait, form);
    });
    if (!bRead) {
        wait.End();
        ShowErrorBox(ctx.platform, kMsgMergeNotOpened, "Error - Merge");
    }
}

SaveOutcome SaveIflFile(CommandContext& ctx, SaveName name) {
    IflDocument& doc = ctx.doc;
    if (doc.IsUntitled() || name == SaveName::Ask) {
        FileDialogOptions options;
        options.strInitialName = doc.GetFileTitle();
        options.bOverwritePrompt = true;
        std::optional<ChosenFile> chosen = ctx.platform.SaveFileDialog(options);
        // A cancelled Save As leaves a document that must be given a name
        // before it is saved again; it still has its file, whose folder its
        // names are taken in. A document that takes a name is untitled until
        // its file is written under it; its names are taken in the new
        // name's folder.
        if (name == SaveName::Ask && !doc.IsUntitled()) doc.SetUntitled(true, true);
        if (!chosen) return SaveOutcome::Cancelled;
        doc.SetPathName(chosen->strPathName);
        doc.SetFileTitle(chosen->strFileName);
    }
    std::string strBytes;
    {
        WaitCursor wait(ctx.platform);
        // Every row but the End row, which is never written.
        const std::vector<Entry>& rows = doc.Table().Rows();
        strBytes =
            FormatIflFile(std::span<const Entry>(rows.data(), rows.empty() ? 0 : rows.size() - 1));
    }
    const SaveOutcome outcome = WriteDocument(ctx, strBytes);
    if (outcome != SaveOutcome::Written) return outcome;
    ctx.platform.SetCaption(kCaptionPrefix + doc.GetFileTitle());
    doc.SetModified(false);
    doc.SetUntitled(false);
    return SaveOutcome::Written;
}

bool ConfirmSaveChanges(CommandContext& ctx) {
    if (!ctx.doc.IsModified()) return true;
    switch (AskSaveChanges(ctx)) {
        case MsgResult::Yes:
            return SaveIflFile(ctx) == SaveOutcome::Written;
        case MsgResult::No:
            return true;
        default:
            return false;
    }
}

void FileNew(CommandContext& ctx) {
    if (!ConfirmSaveChanges(ctx)) return;
    ResetToUntitled(ctx);
}

void FileOpen(CommandContext& ctx, const std::optional<std::string>& dropped) {
    if (ctx.doc.IsModified()) {
        const MsgResult answer = AskSaveChanges(ctx);
        if (answer == MsgResult::Cancel) return;
        if (answer == MsgResult::Yes) {
            const SaveOutcome saved = SaveIflFile(ctx);
            // A failed write has told the user already.
            if (saved == SaveOutcome::Cancelled)
                ShowErrorBox(ctx.platform, "Error saving file.", "Error - Save");
            if (saved != SaveOutcome::Written) return;
        }
    }
    OpenChosenIflFile(ctx, dropped);
}

void FileMerge(CommandContext& ctx, const std::optional<std::string>& dropped) {
    const std::string strStart = ctx.form.EditText(IDC_START);
    if (ctx.platform.MessageBox(
            "Continue merging a file at entry number " + strStart + "? No undo.", "Warning",
            MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const FormValues& form = ctx.form.UpdateData();
    // A typed Start the spin does not hold merges at the nearest end.
    MergeChosenIflFile(ctx, MergeIndexOf(form.nStart, ctx.doc.Table().GetRowCount() - 1), form,
                       dropped);
    ctx.range.UpdateCommandStates(form);
}

void ResetDocument(CommandContext& ctx) {
    ResetDocumentTo(ctx, {});
}

FormValues& ResetDocumentTo(CommandContext& ctx, std::vector<Entry> entries) {
    SizeListColumns(ctx.platform);
    ctx.form.ResetRunFields();
    ctx.platform.SetCaption(kCaptionPrefix + ctx.doc.GetFileTitle());
    ctx.doc.SetUntitled(true);
    ctx.range.Reset();
    // The form is read once, as the reset has written it.
    FormValues& form = ctx.form.UpdateData();
    // The table takes its new rows and their selection in one go, which the
    // view sees as one reset; the commands are then enabled for it.
    entries.push_back(Entry::Make("End >"));
    ctx.range.PaintSelectionInto(entries, form);
    ctx.doc.Table().ReplaceAll(std::move(entries));
    ctx.range.UpdateCommandStates(form);
    ctx.doc.SetModified(false);
    return form;
}

void EditReset(CommandContext& ctx) {
    if (ctx.doc.IsModified() || !ctx.doc.IsUntitled()) {
        if (ctx.platform.MessageBox("Are you sure you want reset? No undo.", "Warning",
                                    MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
            return;
    }
    ctx.doc.SetFileTitle(kUntitled);
    ResetDocument(ctx);
}

void SizeListColumns(Platform& platform) {
    const ListMetrics m = platform.GetListMetrics();
    const int nTitle = platform.GetListTextWidth("FILE TITLEX");
    const int nExt = platform.GetListTextWidth("EXTXX");
    const int nMult = platform.GetListTextWidth("XXXX");
    const int widths[kColumnCount] = {
        m.nClientWidth - nTitle - m.nThumbWidth - nExt - nMult - 20 * m.nBorderWidth,
        nTitle + m.nThumbWidth, nExt, nMult};
    for (int c = 0; c < kColumnCount; ++c)
        platform.SetListColumnWidth(c, std::clamp(widths[c], 0, 0xFFFF));
}

}  // namespace fw
