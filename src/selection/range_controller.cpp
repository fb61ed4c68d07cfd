// The range controller: keeps Start, Number, End and Every Nth consistent
// with each other and with the table, and filters the keys and mouse presses
// that concern them. Sums are formed in 64 bits and then clamped by the spin
// that receives them, so no typed value can overflow.
#include "selection/range_controller.h"

#include <cstdint>

#include "core/document.h"

namespace fw {

namespace {

// Upper bound of the End spin: the largest entry number a range may reach.
constexpr int kEndUpper = kMaxRows;

}  // namespace

// Turns a spin's tracking flag off for its scope and on again on every way
// out, whatever it was before (a field's own move always re-arms it).
class RangeController::TrackingOff {
public:
    explicit TrackingOff(int& bTracking) : m_bTracking(bTracking) { m_bTracking = 0; }
    ~TrackingOff() { m_bTracking = 1; }
    TrackingOff(const TrackingOff&) = delete;
    TrackingOff& operator=(const TrackingOff&) = delete;

private:
    int& m_bTracking;
};

RangeController::RangeController(IflDocument& doc, Form& form, Platform& platform)
    : m_doc(doc), m_form(form), m_platform(platform) {}

void RangeController::Bind() {
    for (SpinField* p : Spins())
        p->Bind(m_form.Edit(p->EditId()), [this](int nSpinId) { OnVScroll(nSpinId); });
    m_spinNumber.SetRange(1, kMaxRows);
    m_spinEveryNth.SetRange(1, kMaxRows);
}

void RangeController::Reset() {
    m_spinStart.SetRange(1, 1);
    m_spinStart.SetPos(1);
    m_form.EnableControl(IDC_START, false);
    m_spinEnd.SetRange(1, kMaxRows);
    m_spinEnd.SetPos(1);
    m_spinNumber.SetPos(1);
    m_spinEveryNth.SetPos(1);
    m_form.SetChecked(IDC_NUMBER_ANCHOR, true);
    m_form.SetChecked(IDC_END_ANCHOR, false);
    m_bEndTracking = 1;
    m_bNumberTracking = 1;
}

void RangeController::FitStartToRows() {
    m_spinStart.SetRange(1, RowCount());
}

void RangeController::OpenEndRange() {
    m_spinEnd.SetRange(1, kMaxRows);
}

SpinField* RangeController::GetSpin(int nId) {
    for (SpinField* p : Spins())
        if (p->Owns(nId)) return p;
    return nullptr;
}

int RangeController::RowCount() const {
    return m_doc.Table().GetRowCount();
}

// End follows Number, and Number follows End. The leading field's tracking
// is off while the other one moves, so that the move does not echo back.
void RangeController::EndFollowsNumber(FormValues& form) {
    TrackingOff off(m_bNumberTracking);
    SyncEndFromNumber(form);
}

void RangeController::NumberFollowsEnd(FormValues& form) {
    TrackingOff off(m_bEndTracking);
    SyncNumberFromEnd(form);
}

// Enter in one of the four range edits recomputes from what it shows.
void RangeController::EnterInRangeField(int nFocusId) {
    switch (nFocusId) {
        case IDC_START:
        case IDC_EVERY_NTH:
        case IDC_NUMBER:
        case IDC_END:
            break;
        default:
            return;
    }
    FormValues& form = m_form.UpdateData();
    if (nFocusId == IDC_NUMBER)
        EndFollowsNumber(form);
    else if (nFocusId == IDC_END)
        NumberFollowsEnd(form);
    else
        OnStartChanged(form);
    ApplySelection(form);
}

void RangeController::SyncNumberFromEnd(FormValues& form) {
    const std::int64_t nStep = form.EffectiveEveryNth();
    // Integer division truncates toward zero; the spin turns 0 or less into 1.
    form.nNumber = m_spinNumber.SetPos((std::int64_t{form.nEnd} - form.nStart + nStep) / nStep);
}

void RangeController::SyncEndFromNumber(FormValues& form) {
    // A Start above the upper bound inverts the bounds; the upper one wins.
    m_spinEnd.SetRange(form.nStart, kEndUpper);
    form.nEnd = m_spinEnd.SetPos(std::int64_t{form.nStart} +
                                 (std::int64_t{form.nNumber} - 1) * form.EffectiveEveryNth());
}

void RangeController::OnStartChanged(FormValues& form) {
    if (m_form.IsChecked(IDC_NUMBER_ANCHOR)) {
        EndFollowsNumber(form);
        return;
    }
    // End is held, raised to Start when it lies below, and Number follows.
    TrackingOff off(m_bEndTracking);
    m_spinEnd.SetRange(m_spinStart.GetPos(), kEndUpper);
    if (form.nStart > form.nEnd) form.nEnd = m_spinEnd.SetPos(form.nStart);
    SyncNumberFromEnd(form);
}

void RangeController::OnVScroll(int nSpinId) {
    ActionScope action(m_form);
    // Digits, Multiplier and 1st Frame move nothing else, and a step of End
    // or Number that echoes the other's move is not followed.
    const bool bMovesRange = nSpinId == IDC_START_SPIN || nSpinId == IDC_EVERY_NTH_SPIN ||
                             (nSpinId == IDC_END_SPIN && m_bEndTracking) ||
                             (nSpinId == IDC_NUMBER_SPIN && m_bNumberTracking);
    if (!bMovesRange) return;
    FormValues& form = m_form.UpdateData();
    if (nSpinId == IDC_START_SPIN) {
        OnStartChanged(form);
    } else if (nSpinId == IDC_END_SPIN) {
        TrackingOff off(m_bEndTracking);
        m_spinStart.SetRange(1, RowCount());
        SyncNumberFromEnd(form);
    } else if (nSpinId == IDC_EVERY_NTH_SPIN) {
        if (m_form.IsChecked(IDC_NUMBER_ANCHOR))
            EndFollowsNumber(form);
        else
            NumberFollowsEnd(form);
    } else {
        EndFollowsNumber(form);
    }
    ApplySelection(form);
}

// The buttons below move their own field first and then read the form, so
// that the field they have just set is read as they set it.
void RangeController::OnFirst() {
    m_spinStart.SetPos(1);
    FormValues& form = m_form.UpdateData();
    OnStartChanged(form);
    ApplySelection(form);
}

void RangeController::OnToEnd() {
    m_spinStart.SetPos(RowCount());
    m_spinEnd.SetRange(m_spinStart.GetPos(), kEndUpper);
    FormValues& form = m_form.UpdateData();
    OnStartChanged(form);
    ApplySelection(form);
}

void RangeController::OnNumberDefault() {
    m_spinNumber.SetPos(1);
    FormValues& form = m_form.UpdateData();
    SyncEndFromNumber(form);
    ApplySelection(form);
}

void RangeController::OnRest() {
    FormValues& form = m_form.UpdateData();
    // Counts to the last real entry whatever Every Nth is.
    form.nNumber = m_spinNumber.SetPos(std::int64_t{RowCount()} - form.nStart);
    SyncEndFromNumber(form);
    ApplySelection(form);
}

void RangeController::OnToStart() {
    m_spinEnd.SetPos(m_spinStart.GetPos());
    FormValues& form = m_form.UpdateData();
    SyncNumberFromEnd(form);
    ApplySelection(form);
}

void RangeController::OnLast() {
    m_spinEnd.SetPos(std::int64_t{RowCount()} - 1);
    FormValues& form = m_form.UpdateData();
    SyncNumberFromEnd(form);
    ApplySelection(form);
}

void RangeController::OnEveryNthDefault() {
    m_spinEveryNth.SetPos(1);
    FormValues& form = m_form.UpdateData();
    OnStartChanged(form);
    ApplySelection(form);
}

// The clicked anchor has toggled itself; the other one takes the opposite
// state, so exactly one stays on.
void RangeController::OnNumberAnchor() {
    m_form.SetChecked(IDC_END_ANCHOR, !m_form.IsChecked(IDC_END_ANCHOR));
    ApplySelection(m_form.UpdateData());
}

void RangeController::OnEndAnchor() {
    m_form.SetChecked(IDC_NUMBER_ANCHOR, !m_form.IsChecked(IDC_NUMBER_ANCHOR));
    ApplySelection(m_form.UpdateData());
}

bool RangeController::PreTranslateMessage(const WindowMessage& message) {
    ActionScope action(m_form);
    switch (message.kind) {
        case WindowMessage::KeyDown:
            // Enter never presses a button and Escape never closes the window.
            if (message.nKey == VK_RETURN) {
                EnterInRangeField(m_platform.GetFocusId());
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
