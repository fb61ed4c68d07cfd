/*
 * Copies the form's controls into one cached FormValues and writes the run's fields back through
 * their spins or by control id. UpdateData passes its integer fields through ReadIntField, which
 * shares a once-per-action error flag with BeginAction and EndAction. A lookup that finds no
 * control reads as empty or false and writes nothing.
 */
#include "core/form.h"

#include <optional>

#include "core/entry_table.h"
#include "core/whole_number.h"

namespace fw {

FormValues& Form::UpdateData() {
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

// A missing control or text that does not parse leaves nValue alone, so the caller goes on with
// the last good number: if Start held 12 and now reads "abc", nStart stays 12.
void Form::ReadIntField(int nId, int& nValue) {
    TextControl* p = Edit(nId);
    if (!p) return;
    if (std::optional<int> v = ParseFieldInt(p->GetText())) {
        nValue = *v;
        return;
    }
    if (m_bIntegerReported) return;
    // Raised before the box opens, so a read of the form while it is showing does not open a
    // second one.
    m_bIntegerReported = true;
    ShowErrorBox(m_platform, "Please enter an integer.", "Framewright");
    m_platform.SetFocus(nId);
}

void Form::BeginAction() {
    // Depth 0 to 1 clears the flag; the scope UpdateData opens inside a running action goes 1 to 2
    // and leaves it set.
    if (m_nActionDepth++ == 0) m_bIntegerReported = false;
}

void Form::EndAction() {
    --m_nActionDepth;
}

void Form::BindRunSpins(const SpinField::Notify& notify) {
    for (SpinField* p : RunSpins()) p->Bind(Edit(p->EditId()), notify);
    m_spinDigits.SetRange(1, 5);
    m_spinMultiplier.SetRange(1, 999);
    m_spinFirstFrame.SetRange(0, kMaxRows);
}

void Form::ResetRunFields() {
    SetText(IDC_PREFIX, "");
    SetText(IDC_EXT, "");
    m_spinDigits.SetPos(kDefaultDigits);
    m_spinMultiplier.SetPos(kDefaultMultiplier);
    m_spinFirstFrame.SetPos(kDefaultFirstFrame);
    SetChecked(IDC_DECREMENT, false);
}

SpinField* Form::GetSpin(int nId) {
    for (SpinField* p : RunSpins())
        if (p->Owns(nId)) return p;
    return nullptr;
}

std::string Form::EditText(int nId) {
    TextControl* p = Edit(nId);
    return p ? p->GetText() : std::string();
}

void Form::SetText(int nId, const std::string& strText) {
    if (TextControl* p = Edit(nId)) p->SetText(strText);
}

bool Form::IsChecked(int nId) {
    CheckControl* p = m_platform.Controls().Check(nId);
    return p && p->GetCheck();
}

void Form::SetChecked(int nId, bool bOn) {
    if (CheckControl* p = m_platform.Controls().Check(nId)) p->SetCheck(bOn);
}

void Form::EnableControl(int nId, bool bOn) {
    if (WindowControl* p = m_platform.Controls().Window(nId)) p->SetEnabled(bOn);
}

}  // namespace fw
