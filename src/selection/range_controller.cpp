// The range controller: keeps Start, Number, End and Every Nth consistent
// with each other and with the table, and filters the keys and mouse presses
// that concern them. Sums are formed in 64 bits and then clamped by the spin
// that receives them, so no typed value can overflow.
#include <cstdint>

#include "core/ifl_editor_dlg.h"

namespace fw {

namespace {

// Upper bound of the End spin: the largest entry number a range may reach.
constexpr int kEndUpper = kMaxRows;

// Turns a spin's tracking flag off for its scope and on again on every way
// out, whatever it was before (a field's own move always re-arms it).
class TrackingOff {
public:
    explicit TrackingOff(int& bTracking) : m_bTracking(bTracking) { m_bTracking = 0; }
    ~TrackingOff() { m_bTracking = 1; }
    TrackingOff(const TrackingOff&) = delete;
    TrackingOff& operator=(const TrackingOff&) = delete;

private:
    int& m_bTracking;
};

// End follows Number, and Number follows End. The leading field's tracking
// is off while the other one moves, so that the move does not echo back.
void EndFollowsNumber(CIflEditorDlg& dlg, FormValues& form) {
    TrackingOff off(dlg.m_bNumberTracking);
    dlg.SyncEndFromNumber(form);
}

void NumberFollowsEnd(CIflEditorDlg& dlg, FormValues& form) {
    TrackingOff off(dlg.m_bEndTracking);
    dlg.SyncNumberFromEnd(form);
}

// Enter in one of the four range edits recomputes from what it shows.
void EnterInRangeField(CIflEditorDlg& dlg, int nFocusId) {
    switch (nFocusId) {
        case IDC_START:
        case IDC_EVERY_NTH:
        case IDC_NUMBER:
        case IDC_END:
            break;
        default:
            return;
    }
    FormValues& form = dlg.UpdateData();
    if (nFocusId == IDC_NUMBER)
        EndFollowsNumber(dlg, form);
    else if (nFocusId == IDC_END)
        NumberFollowsEnd(dlg, form);
    else
        dlg.OnStartChanged(form);
    dlg.ApplySelection(form);
}

}  // namespace

void CIflEditorDlg::SyncNumberFromEnd(FormValues& form) {
    const std::int64_t nStep = form.EffectiveEveryNth();
    // Integer division truncates toward zero; the spin turns 0 or less into 1.
    form.nNumber = m_spinNumber.SetPos((std::int64_t{form.nEnd} - form.nStart + nStep) / nStep);
}

void CIflEditorDlg::SyncEndFromNumber(FormValues& form) {
    // A Start above the upper bound inverts the bounds; the upper one wins.
    m_spinEnd.SetRange(form.nStart, kEndUpper);
    form.nEnd = m_spinEnd.SetPos(std::int64_t{form.nStart} +
                                 (std::int64_t{form.nNumber} - 1) * form.EffectiveEveryNth());
}

void CIflEditorDlg::OnStartChanged(FormValues& form) {
    if (IsChecked(IDC_NUMBER_ANCHOR)) {
        EndFollowsNumber(*this, form);
        return;
    }
    // End is held, raised to Start when it lies below, and Number follows.
    TrackingOff off(m_bEndTracking);
    m_spinEnd.SetRange(m_spinStart.GetPos(), kEndUpper);
    if (form.nStart > form.nEnd) form.nEnd = m_spinEnd.SetPos(form.nStart);
    SyncNumberFromEnd(form);
}

void CIflEditorDlg::OnVScroll(int nSpinId) {
    ActionScope action(*this);
    // Digits, Multiplier and 1st Frame move nothing else, and a step of End
    // or Number that echoes the other's move is not followed.
    const bool bMovesRange = nSpinId == IDC_START_SPIN || nSpinId == IDC_EVERY_NTH_SPIN ||
                             (nSpinId == IDC_END_SPIN && m_bEndTracking) ||
                             (nSpinId == IDC_NUMBER_SPIN && m_bNumberTracking);
    if (!bMovesRange) return;
    FormValues& form = UpdateData();
    if (nSpinId == IDC_START_SPIN) {
        OnStartChanged(form);
    } else if (nSpinId == IDC_END_SPIN) {
        TrackingOff off(m_bEndTracking);
        m_spinStart.SetRange(1, m_table.GetRowCount());
        SyncNumberFromEnd(form);
    } else if (nSpinId == IDC_EVERY_NTH_SPIN) {
        if (IsChecked(IDC_NUMBER_ANCHOR))
            EndFollowsNumber(*this, form);
        else
            NumberFollowsEnd(*this, form);
    } else {
        EndFollowsNumber(*this, form);
    }
    ApplySelection(form);
}

// The buttons below move their own field first and then read the form, so
// that the field they have just set is read as they set it.
void CIflEditorDlg::OnFirst() {
    m_spinStart.SetPos(1);
    FormValues& form = UpdateData();
    OnStartChanged(form);
    ApplySelection(form);
}

void CIflEditorDlg::OnToEnd() {
    m_spinStart.SetPos(m_table.GetRowCount());
    m_spinEnd.SetRange(m_spinStart.GetPos(), kEndUpper);
    FormValues& form = UpdateData();
    OnStartChanged(form);
    ApplySelection(form);
}

void CIflEditorDlg::OnNumberDefault() {
    m_spinNumber.SetPos(1);
    FormValues& form = UpdateData();
    SyncEndFromNumber(form);
    ApplySelection(form);
}

void CIflEditorDlg::OnRest() {
    FormValues& form = UpdateData();
    // Counts to the last real entry whatever Every Nth is.
    form.nNumber = m_spinNumber.SetPos(std::int64_t{m_table.GetRowCount()} - form.nStart);
    SyncEndFromNumber(form);
    ApplySelection(form);
}

void CIflEditorDlg::OnToStart() {
    m_spinEnd.SetPos(m_spinStart.GetPos());
    FormValues& form = UpdateData();
    SyncNumberFromEnd(form);
    ApplySelection(form);
}

void CIflEditorDlg::OnLast() {
    m_spinEnd.SetPos(std::int64_t{m_table.GetRowCount()} - 1);
    FormValues& form = UpdateData();
    SyncNumberFromEnd(form);
    ApplySelection(form);
}

void CIflEditorDlg::OnEveryNthDefault() {
    m_spinEveryNth.SetPos(1);
    FormValues& form = UpdateData();
    OnStartChanged(form);
    ApplySelection(form);
}

// The clicked anchor has toggled itself; the other one takes the opposite
// state, so exactly one stays on.
void CIflEditorDlg::OnNumberAnchor() {
    SetChecked(IDC_END_ANCHOR, !IsChecked(IDC_END_ANCHOR));
    ApplySelection(UpdateData());
}

void CIflEditorDlg::OnEndAnchor() {
    SetChecked(IDC_NUMBER_ANCHOR, !IsChecked(IDC_NUMBER_ANCHOR));
    ApplySelection(UpdateData());
}

bool CIflEditorDlg::PreTranslateMessage(const WindowMessage& message) {
    ActionScope action(*this);
    switch (message.kind) {
        case WindowMessage::KeyDown:
            // Enter never presses a button and Escape never closes the window.
            if (message.nKey == VK_RETURN) {
                EnterInRangeField(*this, m_platform.GetFocusId());
                return true;
            }
            return message.nKey == VK_ESCAPE;
        case WindowMessage::MouseDown:
        case WindowMessage::MouseDoubleClick:
            // The selection is the range alone; a click on the list never changes it.
            return message.nTargetId == IDC_LIST;
        default:
            return false;
    }
}

}  // namespace fw
