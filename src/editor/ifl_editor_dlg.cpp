/*
 * Routes window events to the work behind them: clicks, key messages, drops and close requests
 * become calls to the document and edit commands, which share the one m_ctx, or steps of m_range.
 * OnInitDialog has to run first, since it binds the controls and starts the document. The event
 * handlers open an ActionScope on m_form before anything else; OnHelp and OnAbout open none of
 * their own, and OnAbout runs under its caller's scope when reached from OnCommand or
 * OnSysCommand.
 */
#include "editor/ifl_editor_dlg.h"

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "core/small_dialog.h"
#include "edit/edit_commands.h"

namespace fw {

// The path is only stored here; OnInitDialog opens it. The other members are built from their
// initialisers in declaration order, m_form before m_range before m_ctx, and each takes references
// to earlier ones, so reordering them in the class breaks construction.
CIflEditorDlg::CIflEditorDlg(Platform& platform, std::string strPathName)
    : m_platform(platform), m_doc(std::move(strPathName)) {}

// The form is asked first, so an id known to both would give the form's spin.
SpinField* CIflEditorDlg::GetSpin(int nId) {
    if (SpinField* p = m_form.GetSpin(nId)) return p;
    return m_range.GetSpin(nId);
}

void CIflEditorDlg::OnInitDialog() {
    ActionScope action(m_form);
    // The callback keeps this pointer, which holds because the dialog can be neither copied nor
    // moved.
    m_form.BindRunSpins([this](int nSpinId) { m_range.OnVScroll(nSpinId); });
    m_range.Bind();

    // The construction values go into the fields once; afterwards the
    // controls are the master copy.
    for (int nId : {IDC_PREFIX, IDC_EXT, IDC_MULTIPLIER}) m_form.SetText(nId, "");
    for (int nId : {IDC_DIGITS, IDC_FIRST_FRAME, IDC_START, IDC_END, IDC_EVERY_NTH, IDC_NUMBER})
        m_form.SetText(nId, "0");

    const std::pair<int, int> limits[] = {
        {IDC_PREFIX, 42}, {IDC_DIGITS, 1},      {IDC_MULTIPLIER, 3}, {IDC_START, 5}, {IDC_END, 5},
        {IDC_NUMBER, 5},  {IDC_FIRST_FRAME, 5}, {IDC_EVERY_NTH, 0},  {IDC_EXT, 3}};
    // An id for which the form has no edit is skipped.
    for (auto [nId, nLimit] : limits)
        if (TextControl* p = m_form.Edit(nId)) p->SetLimitText(nLimit);

    // No path means a new document. Its title is set before the reset, as ResetDocument expects of
    // its caller.
    if (m_doc.GetPathName().empty()) {
        m_doc.SetFileTitle(kUntitled);
        // The member of the same name hides the free function inside this class, so the call needs
        // fw:: to compile. The same goes for OpenIflFile and SaveIflFile.
        fw::ResetDocument(m_ctx);
    } else {
        SizeListColumns(m_platform);
        fw::OpenIflFile(m_ctx, m_doc.GetPathName());
    }
    m_platform.SetFocus(IDC_PREFIX);
}

// True means the id was recognised, not that the command succeeded: a cancelled or failed save
// returns true as well.
bool CIflEditorDlg::OnCommand(int nId) {
    ActionScope action(m_form);
    switch (nId) {
        case IDC_FILE_NEW:
            FileNew(m_ctx);
            break;
        case IDC_FILE_OPEN:
            FileOpen(m_ctx);
            break;
        case IDC_FILE_SAVE:
            fw::SaveIflFile(m_ctx);
            break;
        case IDC_FILE_SAVE_AS:
            fw::SaveIflFile(m_ctx, SaveName::Ask);
            break;
        case IDC_FILE_MERGE:
            FileMerge(m_ctx);
            break;
        case IDC_EDIT_ADD:
            EditAdd(m_ctx);
            break;
        case IDC_EDIT_REPLACE:
            EditReplace(m_ctx);
            break;
        case ID_ADD_EXISTING_FRAMES:
            AddExistingFramesCommand(m_ctx);
            break;
        case IDC_EDIT_DELETE:
            EditDelete(m_ctx);
            break;
        case IDC_EDIT_MOVE:
            EditMove(m_ctx);
            break;
        case IDC_EDIT_MULTIPLIER:
            EditMultiplier(m_ctx);
            break;
        case IDC_EDIT_COMMENT:
            EditComment(m_ctx);
            break;
        case IDC_EDIT_RESET:
            EditReset(m_ctx);
            break;
        case IDC_CLOSE:
            // Only posts the request; the question about unsaved changes is asked in
            // OnCloseRequest.
            m_platform.PostCloseRequest();
            break;
        case IDC_ABOUT:
            OnAbout();
            break;
        case IDC_FIRST:
            m_range.OnFirst();
            break;
        case IDC_TO_END:
            m_range.OnToEnd();
            break;
        case IDC_TO_START:
            m_range.OnToStart();
            break;
        case IDC_LAST:
            m_range.OnLast();
            break;
        case IDC_NUMBER_DEFAULT:
            m_range.OnNumberDefault();
            break;
        case IDC_REST:
            m_range.OnRest();
            break;
        case IDC_EVERY_NTH_DEFAULT:
            m_range.OnEveryNthDefault();
            break;
        case IDC_NUMBER_ANCHOR:
            m_range.OnNumberAnchor();
            break;
        case IDC_END_ANCHOR:
            m_range.OnEndAnchor();
            break;
        case IDC_DIGITS_DEFAULT:
            // These three defaults go straight into their spins on the form, without a step of
            // m_range.
            m_form.Digits().SetPos(kDefaultDigits);
            break;
        case IDC_MULTIPLIER_DEFAULT:
            m_form.Multiplier().SetPos(kDefaultMultiplier);
            break;
        case IDC_FIRST_FRAME_DEFAULT:
            m_form.FirstFrame().SetPos(kDefaultFirstFrame);
            break;
        // Without an application set, an unknown id yields false.
        default:
            // What the editor leaves alone goes up to the application (HELP).
            return m_pApp && m_pApp->OnCommand(nId, m_platform);
    }
    return true;
}

void CIflEditorDlg::OnHelp() {
    if (m_pApp) m_pApp->OnCommand(ID_HELP, m_platform);
}

void CIflEditorDlg::OnAbout() {
    CAboutDlg dlg;
    m_platform.RunModal(dlg);
}

void CIflEditorDlg::OnSysCommand(int nId) {
    ActionScope action(m_form);
    // Windows uses the low four bits of a system command id itself, so they are masked off: 0x0013
    // compares as 0x0010. IDM_ABOUTBOX must therefore have those bits clear to match.
    if ((nId & 0xFFF0) == IDM_ABOUTBOX) OnAbout();
}

bool CIflEditorDlg::PreTranslateMessage(const WindowMessage& message) {
    ActionScope action(m_form);
    return m_range.PreTranslateMessage(message);
}

void CIflEditorDlg::OnFileDropped(const std::string& strPath, bool bMerge) {
    ActionScope action(m_form);
    // Passing strPath fills the commands' optional argument, which is what keeps them from asking
    // for a file.
    if (bMerge)
        FileMerge(m_ctx, strPath);
    else
        FileOpen(m_ctx, strPath);
}

void CIflEditorDlg::OnFramesDropped(const std::vector<std::string>& paths) {
    ActionScope action(m_form);
    AddExistingFrames(m_ctx, paths);
}

bool CIflEditorDlg::OnCloseRequest() {
    ActionScope action(m_form);
    return ConfirmSaveChanges(m_ctx);
}

}  // namespace fw
