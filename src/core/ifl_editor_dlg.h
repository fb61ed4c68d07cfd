#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_ids.h"
#include "core/entry_table.h"
#include "core/ports.h"
#include "core/spin_field.h"

namespace fw {

class CIflEditorApp;
class FolderLister;
class WaitCursor;
namespace test {
class DocumentStateForTests;
}

// The title of a document that has no file yet, and what the caption shows
// before a document's title.
inline constexpr const char* kUntitled = "Untitled.ifl";
inline constexpr const char* kCaptionPrefix = "Framewright - ";

// What the document's file held when the editor last read or wrote it, so
// that a save sees whether another program has changed it since.
struct DiskSnapshot {
    std::string strPath;
    std::uint64_t nSize = 0;
    std::int64_t nModifiedNs = 0;
    std::uint64_t nHash = 0;  // of the bytes; 0 when they could not be read
    bool operator==(const DiskSnapshot&) const = default;
};

// A keyboard or mouse message on its way to a control of the editor window,
// as the keyboard and list-mouse filter sees it.
struct WindowMessage {
    enum Kind { KeyDown, MouseDown, MouseDoubleClick, MouseUp, Other };
    Kind kind = Other;
    int nKey = 0;       // virtual key for KeyDown (VK_RETURN, VK_ESCAPE, ...)
    int nTargetId = 0;  // id of the control the message is addressed to
};

// The fields of the form as one read of the controls gives them. Each
// command reads the form once, when it starts, and hands the value to every
// step that needs it; a step that moves a field writes the new value in.
struct FormValues {
    std::string strPrefix;
    std::string strExt;
    std::string strMultiplier;
    int nDigits = 0;
    int nFirstFrame = 0;
    int nStart = 0;
    int nEnd = 0;
    int nEveryNth = 0;
    int nNumber = 0;
    // Every Nth as the syncs, the painting and the commands use it: a value
    // below 1 counts as 1.
    int EffectiveEveryNth() const { return nEveryNth < 1 ? 1 : nEveryNth; }
};

// The editor: the one window of the program and the owner of the document.
// Its members are defined in the folder of the subsystem they belong to.
class CIflEditorDlg {
public:
    CIflEditorDlg(Platform& platform, std::string strPathName);
    CIflEditorDlg(const CIflEditorDlg&) = delete;
    CIflEditorDlg& operator=(const CIflEditorDlg&) = delete;

    void SetApp(CIflEditorApp* pApp) { m_pApp = pApp; }
    EntryTable& Table() { return m_table; }
    const EntryTable& Table() const { return m_table; }
    Platform& GetPlatform() { return m_platform; }
    // The spin with that id (or the spin of the edit with that id), or nullptr.
    SpinField* GetSpin(int nId);

    // --- lifecycle and commands (src/core/ifl_editor_dlg.cpp) ---------------
    // Binds the controls, writes the construction values into the fields,
    // sets the window up and starts the document.
    void OnInitDialog();
    // Routes a click on a control; false when the editor does not handle it
    // (HELP is passed to the application).
    bool OnCommand(int nId);
    void ResetDocument();
    // ResetDocument, with these entries (numbered, End row not included)
    // as the new document: the view sees one reset, the selection painted.
    // Returns the form as the reset left it.
    FormValues& ResetDocumentTo(std::vector<Entry> entries);
    void OnEditReset();
    void Renumber(int nFirst);
    void SizeListColumns();
    // Reads the controls into the form values and returns them: the one
    // reader of the form. A number field that does not hold an integer keeps
    // its old value; the first such field of an action is reported once.
    FormValues& UpdateData();
    void OnHelp();
    void OnAbout();
    void OnSysCommand(int nId);
    // Marks the start and end of one user action (a click, key, spin step);
    // see ActionScope.
    void BeginAction();
    void EndAction();

    // --- selection painting and command enablement (src/selection) ---------
    // Paints the range the form describes into the table.
    void ApplySelection(const FormValues& form);
    // Reads the form and paints its range: for a caller outside a command
    // (the window after typing, tests); commands pass the form they read.
    void ApplySelection() { ApplySelection(UpdateData()); }
    // Paints the range the form describes into rows that are about to
    // become the table, as ApplySelection would paint them there.
    void PaintSelectionInto(std::vector<Entry>& rows, const FormValues& form);
    void UpdateCommandStates(const FormValues& form);

    // --- range controller (src/selection/range_controller.cpp) -------------
    // The syncs and OnStartChanged move spins from the form's values and
    // write what the spins then hold back into the form.
    void SyncNumberFromEnd(FormValues& form);
    void SyncEndFromNumber(FormValues& form);
    void OnStartChanged(FormValues& form);
    void OnVScroll(int nSpinId);
    void OnFirst();
    void OnToEnd();
    void OnNumberDefault();
    void OnRest();
    void OnToStart();
    void OnLast();
    void OnEveryNthDefault();
    void OnNumberAnchor();
    void OnEndAnchor();
    // True when the message is consumed.
    bool PreTranslateMessage(const WindowMessage& message);

    // --- Add and Replace (src/edit/add_replace.cpp) -------------------------
    void OnEditAdd();
    void OnEditReplace();
    void AddOrReplace(bool bReplace, const FormValues& form);
    void OnDigitsDefault();
    void OnMultiplierDefault();
    void OnFirstFrameDefault();

    // --- Add Existing Frames (src/edit/existing_frames.cpp) -----------------
    // Asks for frames of a sequence on disk and inserts those that exist.
    void OnAddExistingFrames();
    // Inserts at Start the frames that exist of the one sequence these files
    // (full paths) belong to; what a drop of image files does.
    void AddExistingFrames(const std::vector<std::string>& paths);
    void AddExistingFrames(const std::vector<std::string>& paths, FormValues& form);
    // Where folders are listed from; the system's own unless set (tests).
    void SetFolderLister(FolderLister* pLister) { m_pFolderLister = pLister; }

    // --- Delete and Move (src/edit/delete_move.cpp) -------------------------
    void OnEditDelete();
    void OnEditMove();

    // --- Multiplier and Comment (src/edit/multiplier_comment.cpp) -----------
    void OnEditMultiplier();
    void OnEditComment();

    // --- IFL files (src/ifl/ifl_document.cpp) -------------------------------
    // Opens the file at strPath as the document; a file that cannot be read
    // or taken leaves an empty untitled document.
    void OpenIflFile(const std::string& strPath);
    // Opens the dropped file, or else the file the user picks; nothing
    // happens when the dialog is cancelled.
    void OpenChosenIflFile(const std::optional<std::string>& dropped = std::nullopt);
    // Merges the dropped file, or else the file the user picks, at row index
    // nInsertAt (0 .. the End row's index), all or nothing.
    void MergeChosenIflFile(int nInsertAt, const FormValues& form,
                            const std::optional<std::string>& dropped = std::nullopt);
    // How a save ended: the file written, the save dialog cancelled, or the
    // file not written (the user has been told why, or has chosen it: Cancel
    // while another program updated the file, No to overwriting a file
    // changed on disk).
    enum class SaveOutcome { Written, Cancelled, Failed };
    // Whether the save asks for a name: only when the document has none
    // (Save), or always (Save As).
    enum class SaveName { AsNeeded, Ask };
    SaveOutcome SaveIflFile(SaveName name = SaveName::AsNeeded);
    bool ConfirmSaveChanges();
    void OnFileNew();
    // Open and Merge take the dropped file when there is one, and ask for
    // one otherwise.
    void OnFileOpen(const std::optional<std::string>& dropped = std::nullopt);
    void OnFileMerge(const std::optional<std::string>& dropped = std::nullopt);
    void OnFileSave();
    void OnFileSaveAs();
    // A file dropped on the window: Open, or Merge at Start, with their
    // questions, taking that file instead of asking for one.
    void OnFileDropped(const std::string& strPath, bool bMerge);
    void OnClose();
    // The window's close request: true when the window may close.
    bool OnCloseRequest();

    // The document state, as code outside the editor reads it.
    const std::string& GetPathName() const { return m_strPathName; }
    const std::string& GetFileTitle() const { return m_strFileTitle; }
    bool IsUntitled() const { return m_bUntitled != 0; }
    // The path of the document's own file, whose folder its names are taken
    // in (ListFolderOf): the path name while the document is titled, and
    // while Save As asks for a new name or after that was cancelled; empty
    // for a new document (start-up, New, Reset, a load that failed), whose
    // path name, if it has one, is not its file.
    std::string_view GetDocumentPath() const {
        return m_bUntitled && !m_bFileKept ? std::string_view() : m_strPathName;
    }
    // The one folder the document's relative names are taken in, as a whole
    // path: the folder of its file (ListFolderOf of GetDocumentPath), or the
    // working folder for a document without a file or whose path names no
    // folder. The marks, the preview and Add Existing Frames all ask it.
    std::string DocumentFolder() const;
    bool IsModified() const { return m_bModified != 0; }
    // Form values, as UpdateData last read them.
    const std::string& GetMultiplier() const { return m_form.strMultiplier; }
    int GetDigits() const { return m_form.nDigits; }
    int GetEnd() const { return m_form.nEnd; }
    int GetNumber() const { return m_form.nNumber; }

    // --- the state record ---------------------------------------------------
    // Re-entrance guards of the range controller.
    int m_bEndTracking = 0;
    int m_bNumberTracking = 0;

    // The spins, each bound to its edit.
    SpinField m_spinDigits{IDC_DIGITS_SPIN, IDC_DIGITS};
    SpinField m_spinMultiplier{IDC_MULTIPLIER_SPIN, IDC_MULTIPLIER};
    SpinField m_spinFirstFrame{IDC_FIRST_FRAME_SPIN, IDC_FIRST_FRAME};
    SpinField m_spinStart{IDC_START_SPIN, IDC_START};
    SpinField m_spinEnd{IDC_END_SPIN, IDC_END};
    SpinField m_spinNumber{IDC_NUMBER_SPIN, IDC_NUMBER};
    SpinField m_spinEveryNth{IDC_EVERY_NTH_SPIN, IDC_EVERY_NTH};

private:
    // Tests reach a few document states (an untitled document that holds
    // entries yet counts as unchanged, a given title) that no command gives.
    friend class test::DocumentStateForTests;

    // The form as UpdateData last read it: a field that holds no integer
    // keeps the value it had.
    FormValues m_form;
    // Document state.
    std::string m_strPathName;
    std::string m_strFileTitle;
    int m_bUntitled = 1;
    int m_bModified = 0;
    std::optional<DiskSnapshot> m_lastOnDisk;
    // Set while a document that has a file is untitled only so that Save
    // asks for a name: after a Save As that was cancelled or whose name was
    // not yet written; cleared by every reset and every write.
    int m_bFileKept = 0;

    // Every spin of the window.
    std::array<SpinField*, 7> Spins();
    // Control ports, bound by id in OnInitDialog.
    TextControl* Edit(int nId) { return m_platform.Controls().Text(nId); }
    CheckControl* Check(int nId) { return m_platform.Controls().Check(nId); }
    WindowControl* Window(int nId) { return m_platform.Controls().Window(nId); }
    std::string EditText(int nId);
    bool IsChecked(int nId);
    void SetChecked(int nId, bool bOn);
    void EnableControl(int nId, bool bOn);

    // The steps of Open and Merge (src/ifl/ifl_document.cpp).
    void ResetToUntitled();
    void FinishLoad(bool bOpen, int nInsertAt, WaitCursor& wait, const FormValues& form);
    void OpenBytes(const std::string& strPath, std::string_view bytes, WaitCursor& wait);
    void MergeBytes(const std::string& strPath, int nInsertAt, std::string_view bytes,
                    WaitCursor& wait, const FormValues& form);
    // The save of the formatted document under the file's update lock.
    SaveOutcome WriteDocument(const std::string& strBytes);
    void ReadIntField(int nId, int& nValue);

    Platform& m_platform;
    CIflEditorApp* m_pApp = nullptr;
    FolderLister* m_pFolderLister = nullptr;
    EntryTable m_table;
    int m_nActionDepth = 0;
    bool m_bIntegerReported = false;
};

// Brackets one user action, so that a field that holds no integer is
// reported once however often the form is read during it. Every entry point
// the window calls for a user action (OnCommand, OnVScroll,
// PreTranslateMessage, OnSysCommand, OnCloseRequest) opens its own.
class ActionScope {
public:
    explicit ActionScope(CIflEditorDlg& dlg) : m_dlg(dlg) { m_dlg.BeginAction(); }
    ~ActionScope() { m_dlg.EndAction(); }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    CIflEditorDlg& m_dlg;
};

}  // namespace fw
