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
void EndFollowsNumber(CIflEditorDlg& dlg) {
    TrackingOff off(dlg.m_bNumberTracking);
    dlg.SyncEndFromNumber();
}

void NumberFollowsEnd(CIflEditorDlg& dlg) {
    TrackingOff off(dlg.m_bEndTracking);
    dlg.SyncNumberFromEnd();
}

// Enter in one of the four range edits recomputes from what it shows.
void EnterInRangeField(CIflEditorDlg& dlg, int nFocusId) {
    switch (nFocusId) {
        case IDC_START:
        case IDC_EVERY_NTH:
            dlg.OnStartChanged();
            dlg.ApplySelection();
            break;
        case IDC_NUMBER:
            EndFollowsNumber(dlg);
            dlg.ApplySelection();
            break;
        case IDC_END:
            NumberFollowsEnd(dlg);
            dlg.ApplySelection();
            break;
        default:
            break;
    }
}

}  // namespace

void CIflEditorDlg::SyncNumberFromEnd() {
    UpdateData();
    const std::int64_t nStep = EffectiveEveryNth();
    // Integer division truncates toward zero; the spin turns 0 or less into 1.
    m_spinNumber.SetPos((std::int64_t{m_nEnd} - m_nStart + nStep) / nStep);
}

void CIflEditorDlg::SyncEndFromNumber() {
    UpdateData();
    // A Start above the upper bound inverts the bounds; the upper one wins.
    m_spinEnd.SetRange(m_nStart, kEndUpper);
    m_spinEnd.SetPos(std::int64_t{m_nStart} + (std::int64_t{m_nNumber} - 1) * EffectiveEveryNth());
}

void CIflEditorDlg::OnStartChanged() {
    if (IsChecked(IDC_NUMBER_ANCHOR)) {
        EndFollowsNumber(*this);
        return;
    }
    // End is held, raised to Start when it lies below, and Number follows.
    TrackingOff off(m_bEndTracking);
    m_spinEnd.SetRange(m_spinStart.GetPos(), kEndUpper);
    UpdateData();
    if (m_nStart > m_nEnd) m_spinEnd.SetPos(m_nStart);
    SyncNumberFromEnd();
}

void CIflEditorDlg::OnVScroll(int nSpinId) {
    ActionScope action(*this);
    if (nSpinId == IDC_START_SPIN) {
        OnStartChanged();
    } else if (nSpinId == IDC_END_SPIN) {
        if (!m_bEndTracking) return;
        TrackingOff off(m_bEndTracking);
        UpdateData();
        m_spinStart.SetRange(1, m_table.GetRowCount());
        SyncNumberFromEnd();
    } else if (nSpinId == IDC_EVERY_NTH_SPIN) {
        if (IsChecked(IDC_NUMBER_ANCHOR))
            EndFollowsNumber(*this);
        else
            NumberFollowsEnd(*this);
    } else if (nSpinId == IDC_NUMBER_SPIN) {
        if (!m_bNumberTracking) return;
        EndFollowsNumber(*this);
    } else {
        return;  // Digits, Multiplier and 1st Frame move nothing else
    }
    ApplySelection();
}

void CIflEditorDlg::OnFirst() {
    m_spinStart.SetPos(1);
    OnStartChanged();
    ApplySelection();
}

void CIflEditorDlg::OnToEnd() {
    m_spinStart.SetPos(m_table.GetRowCount());
    m_spinEnd.SetRange(m_spinStart.GetPos(), kEndUpper);
    OnStartChanged();
    ApplySelection();
}

void CIflEditorDlg::OnNumberDefault() {
    m_spinNumber.SetPos(1);
    SyncEndFromNumber();
    ApplySelection();
}

void CIflEditorDlg::OnRest() {
    UpdateData();
    // Counts to the last real entry whatever Every Nth is.
    m_spinNumber.SetPos(std::int64_t{m_table.GetRowCount()} - m_nStart);
    SyncEndFromNumber();
    ApplySelection();
}

void CIflEditorDlg::OnToStart() {
    m_spinEnd.SetPos(m_spinStart.GetPos());
    SyncNumberFromEnd();
    ApplySelection();
}

void CIflEditorDlg::OnLast() {
    m_spinEnd.SetPos(std::int64_t{m_table.GetRowCount()} - 1);
    SyncNumberFromEnd();
    ApplySelection();
}

void CIflEditorDlg::OnEveryNthDefault() {
    m_spinEveryNth.SetPos(1);
    OnStartChanged();
    ApplySelection();
}

// The clicked anchor has toggled itself; the other one takes the opposite
// state, so exactly one stays on.
void CIflEditorDlg::OnNumberAnchor() {
    SetChecked(IDC_END_ANCHOR, !IsChecked(IDC_END_ANCHOR));
    ApplySelection();
}

void CIflEditorDlg::OnEndAnchor() {
    SetChecked(IDC_NUMBER_ANCHOR, !IsChecked(IDC_NUMBER_ANCHOR));
    ApplySelection();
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
