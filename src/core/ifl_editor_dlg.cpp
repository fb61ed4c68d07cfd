/*
 * Sets the editor window up, routes its commands and puts the document back to a fresh state.
 * OnInitDialog binds the spins and fills the fields, then opens the given path or resets to an
 * untitled document. OnCommand opens an action scope and calls the matching handler; unknown ids
 * go to the application. ResetDocumentTo writes the controls first, reads them back through
 * UpdateData, and paints and installs the rows from that one read. The action depth and the
 * reported flag are shared by BeginAction, EndAction and ReadIntField.
 */
#include "core/ifl_editor_dlg.h"

#include <algorithm>
#include <array>

#include "core/ifl_editor_app.h"
#include "core/small_dialog.h"
#include "core/whole_number.h"

namespace fw {

// Stores the path without opening it; the file is loaded in OnInitDialog, once the spins are bound
// and the fields are filled.
CIflEditorDlg::CIflEditorDlg(Platform& platform, std::string strPathName)
    : m_strPathName(std::move(strPathName)), m_platform(platform) {}

std::array<SpinField*, 7> CIflEditorDlg::Spins() {
    return {&m_spinDigits, &m_spinMultiplier, &m_spinFirstFrame, &m_spinStart,
            &m_spinEnd,    &m_spinNumber,     &m_spinEveryNth};
}

SpinField* CIflEditorDlg::GetSpin(int nId) {
    for (SpinField* p : Spins())
        if (p->Owns(nId)) return p;
    return nullptr;
}

void CIflEditorDlg::OnInitDialog() {
    ActionScope action(*this);
    for (SpinField* p : Spins())
        p->Bind(Edit(p->EditId()), [this](int nSpinId) { OnVScroll(nSpinId); });

    // The construction values go into the fields once; afterwards the
    // controls are the master copy.
    for (int nId : {IDC_PREFIX, IDC_EXT, IDC_MULTIPLIER})
        if (TextControl* p = Edit(nId)) p->SetText("");
    for (int nId : {IDC_DIGITS, IDC_FIRST_FRAME, IDC_START, IDC_END, IDC_EVERY_NTH, IDC_NUMBER})
        if (TextControl* p = Edit(nId)) p->SetText("0");

    // Lengths in characters, fitted to the ranges set below: one digit covers Digits 1 to 5, and
    // three cover Multiplier up to 999.
    const std::pair<int, int> limits[] = {
        {IDC_PREFIX, 42}, {IDC_DIGITS, 1},      {IDC_MULTIPLIER, 3}, {IDC_START, 5}, {IDC_END, 5},
        {IDC_NUMBER, 5},  {IDC_FIRST_FRAME, 5}, {IDC_EVERY_NTH, 0},  {IDC_EXT, 3}};
    for (auto [nId, nLimit] : limits)
        if (TextControl* p = Edit(nId)) p->SetLimitText(nLimit);

    // Set before ResetDocument below, which builds the caption from the title.
    if (m_strPathName.empty()) m_strFileTitle = kUntitled;
    m_spinDigits.SetRange(1, 5);
    m_spinMultiplier.SetRange(1, 999);
    m_spinNumber.SetRange(1, kMaxRows);
    m_spinFirstFrame.SetRange(0, kMaxRows);
    m_spinEveryNth.SetRange(1, kMaxRows);
    if (!m_strPathName.empty()) {
        // The other branch gets its column widths from ResetDocumentTo, so the list is sized here
        // before a file is opened.
        SizeListColumns();
        OpenIflFile(m_strPathName);
    } else {
        ResetDocument();
    }
    m_platform.SetFocus(IDC_PREFIX);
}

// The scope spans the whole handler, so however many times the handler reads the form, a field
// without an integer is reported once per command.
bool CIflEditorDlg::OnCommand(int nId) {
    ActionScope action(*this);
    switch (nId) {
        case IDC_FILE_NEW:
            OnFileNew();
            break;
        case IDC_FILE_OPEN:
            OnFileOpen();
            break;
        case IDC_FILE_SAVE:
            OnFileSave();
            break;
        case IDC_FILE_SAVE_AS:
            OnFileSaveAs();
            break;
        case IDC_FILE_MERGE:
            OnFileMerge();
            break;
        case IDC_EDIT_ADD:
            OnEditAdd();
            break;
        case IDC_EDIT_REPLACE:
            OnEditReplace();
            break;
        case ID_ADD_EXISTING_FRAMES:
            OnAddExistingFrames();
            break;
        case IDC_EDIT_DELETE:
            OnEditDelete();
            break;
        case IDC_EDIT_MOVE:
            OnEditMove();
            break;
        case IDC_EDIT_MULTIPLIER:
            OnEditMultiplier();
            break;
        case IDC_EDIT_COMMENT:
            OnEditComment();
            break;
        case IDC_EDIT_RESET:
            OnEditReset();
            break;
        case IDC_CLOSE:
            OnClose();
            break;
        case IDC_ABOUT:
            OnAbout();
            break;
        case IDC_FIRST:
            OnFirst();
            break;
        case IDC_TO_END:
            OnToEnd();
            break;
        case IDC_TO_START:
            OnToStart();
            break;
        case IDC_LAST:
            OnLast();
            break;
        case IDC_NUMBER_DEFAULT:
            OnNumberDefault();
            break;
        case IDC_REST:
            OnRest();
            break;
        case IDC_EVERY_NTH_DEFAULT:
            OnEveryNthDefault();
            break;
        case IDC_NUMBER_ANCHOR:
            OnNumberAnchor();
            break;
        case IDC_END_ANCHOR:
            OnEndAnchor();
            break;
        case IDC_DIGITS_DEFAULT:
            OnDigitsDefault();
            break;
        case IDC_MULTIPLIER_DEFAULT:
            OnMultiplierDefault();
            break;
        case IDC_FIRST_FRAME_DEFAULT:
            OnFirstFrameDefault();
            break;
        // With no application set, the && stops early and the command counts as not handled.
        default:
            // What the editor leaves alone goes up to the application (HELP).
            return m_pApp && m_pApp->OnCommand(nId, m_platform);
    }
    return true;
}

void CIflEditorDlg::ResetDocument() {
    ResetDocumentTo({});
}

// The caller sets m_strFileTitle beforehand, since the caption is taken from it here. The entries
// come by value because the End row is appended to them and they are then moved into the table.
FormValues& CIflEditorDlg::ResetDocumentTo(std::vector<Entry> entries) {
    SizeListColumns();
    if (TextControl* p = Edit(IDC_PREFIX)) p->SetText("");
    if (TextControl* p = Edit(IDC_EXT)) p->SetText("");
    m_platform.SetCaption(kCaptionPrefix + m_strFileTitle);
    // Untitled with no file kept makes GetDocumentPath return empty, even though m_strPathName
    // still holds its old text.
    m_bUntitled = 1;
    m_bFileKept = 0;
    m_spinDigits.SetPos(4);
    m_spinMultiplier.SetPos(1);
    // Start is pinned to 1 and disabled even when entries are passed in; nothing later in this
    // method widens it.
    m_spinStart.SetRange(1, 1);
    m_spinStart.SetPos(1);
    EnableControl(IDC_START, false);
    m_spinEnd.SetRange(1, kMaxRows);
    m_spinEnd.SetPos(1);
    m_spinNumber.SetPos(1);
    m_spinFirstFrame.SetPos(0);
    m_spinEveryNth.SetPos(1);
    SetChecked(IDC_NUMBER_ANCHOR, true);
    SetChecked(IDC_END_ANCHOR, false);
    m_bEndTracking = 1;
    m_bNumberTracking = 1;
    SetChecked(IDC_DECREMENT, false);
    // The form is read once, as the reset has written it.
    FormValues& form = UpdateData();
    // The table takes its new rows and their selection in one go, which the
    // view sees as one reset; painting it again then changes nothing.
    entries.push_back(Entry::Make("End >"));
    // Painting comes before the move, while the rows are still held here, and uses the same form
    // values that ApplySelection gets afterwards.
    PaintSelectionInto(entries, form);
    m_table.ReplaceAll(std::move(entries));
    ApplySelection(form);
    m_bModified = 0;
    return form;
}

// An unchanged untitled document is reset without a question. Otherwise any answer but Yes leaves
// the document and its title untouched.
void CIflEditorDlg::OnEditReset() {
    if (m_bModified || !m_bUntitled) {
        if (m_platform.MessageBox("Are you sure you want reset? No undo.", "Warning",
                                  MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
            return;
    }
    m_strFileTitle = kUntitled;
    ResetDocument();
}

// Turns a row number counted from 1 into an index counted from 0: an nFirst of 5 numbers from
// index 4.
void CIflEditorDlg::Renumber(int nFirst) {
    // A first of 0 or less starts at row 0; the End row is never touched.
    m_table.NumberRowsFrom(nFirst - 1);
}

// The first column takes what the others leave. With a client width of 600, text widths 90, 40 and
// 30, a thumb of 16 and a border of 1, it gets 600 - 90 - 16 - 40 - 30 - 20 = 404. The title
// column gets 90 + 16 = 106, and the four add up to 580, leaving the 20 border widths free.
void CIflEditorDlg::SizeListColumns() {
    const ListMetrics m = m_platform.GetListMetrics();
    const int nTitle = m_platform.GetListTextWidth("FILE TITLEX");
    const int nExt = m_platform.GetListTextWidth("EXTXX");
    const int nMult = m_platform.GetListTextWidth("XXXX");
    const int widths[kColumnCount] = {
        m.nClientWidth - nTitle - m.nThumbWidth - nExt - nMult - 20 * m.nBorderWidth,
        nTitle + m.nThumbWidth, nExt, nMult};
    // In a narrow window the first width can come out negative; it is then raised to 0. The upper
    // bound keeps a width within 16 bits.
    for (int c = 0; c < kColumnCount; ++c)
        m_platform.SetListColumnWidth(c, std::clamp(widths[c], 0, 0xFFFF));
}

// Keeps nValue when the control is missing or its text does not parse. The first failure in an
// action also shows the box and moves the focus to that field; later ones in the same action are
// silent.
void CIflEditorDlg::ReadIntField(int nId, int& nValue) {
    TextControl* p = Edit(nId);
    if (!p) return;
    if (std::optional<int> v = ParseFieldInt(p->GetText())) {
        nValue = *v;
        return;
    }
    if (m_bIntegerReported) return;
    m_bIntegerReported = true;
    ShowErrorBox(m_platform, "Please enter an integer.", "Framewright");
    m_platform.SetFocus(nId);
}

// The reference returned is to m_form itself, so another call changes what earlier holders see,
// including edits they wrote into it. Multiplier is taken as text and is not checked for an
// integer here.
FormValues& CIflEditorDlg::UpdateData() {
    ActionScope action(*this);  // a read outside any action is one of its own
    m_form.strPrefix = EditText(IDC_PREFIX);
    m_form.strExt = EditText(IDC_EXT);
    ReadIntField(IDC_DIGITS, m_form.nDigits);
    m_form.strMultiplier = EditText(IDC_MULTIPLIER);
    ReadIntField(IDC_FIRST_FRAME, m_form.nFirstFrame);
    ReadIntField(IDC_START, m_form.nStart);
    ReadIntField(IDC_END, m_form.nEnd);
    ReadIntField(IDC_EVERY_NTH, m_form.nEveryNth);
    ReadIntField(IDC_NUMBER, m_form.nNumber);
    return m_form;
}

// Goes straight to the application rather than through OnCommand; without one, nothing happens.
void CIflEditorDlg::OnHelp() {
    if (m_pApp) m_pApp->OnCommand(ID_HELP, m_platform);
}

void CIflEditorDlg::OnAbout() {
    CAboutDlg dlg;
    m_platform.RunModal(dlg);
}

void CIflEditorDlg::OnSysCommand(int nId) {
    ActionScope action(*this);
    // Windows uses the low four bits of a system command id itself, so they are masked off before
    // the comparison: 0x0013 compares as 0x0010.
    if ((nId & 0xFFF0) == IDM_ABOUTBOX) OnAbout();
}

void CIflEditorDlg::BeginAction() {
    // Tests the depth before raising it, so the flag is cleared by the outermost action and
    // survives the nested scopes, such as the one in UpdateData.
    if (m_nActionDepth++ == 0) m_bIntegerReported = false;
}

void CIflEditorDlg::EndAction() {
    // Must pair with one BeginAction. A missed call would keep the depth above 0, and the flag
    // would never be cleared again; ActionScope pairs them on early returns too.
    --m_nActionDepth;
}

// A missing control reads as an empty string, the same as an empty field.
std::string CIflEditorDlg::EditText(int nId) {
    TextControl* p = Edit(nId);
    return p ? p->GetText() : std::string();
}

// A missing check box counts as not checked.
bool CIflEditorDlg::IsChecked(int nId) {
    CheckControl* p = Check(nId);
    return p && p->GetCheck();
}

void CIflEditorDlg::SetChecked(int nId, bool bOn) {
    if (CheckControl* p = Check(nId)) p->SetCheck(bOn);
}

void CIflEditorDlg::EnableControl(int nId, bool bOn) {
    if (WindowControl* p = Window(nId)) p->SetEnabled(bOn);
}

}  // namespace fw
