/*
 * Sets up and checks three small modal dialogs that ask for a destination entry, a multiplier, and
 * a comment with its row. Setup binds a spin to its number edit, then limits and fills the fields.
 * On OK, the text is read back and a value is stored through the caller's pointer before its range
 * is checked, so the caller may rely on it only once the dialog has been accepted. Row numbers are
 * 1-based in the edits. Without controls text reads as empty, and without a platform no error box
 * appears.
 */
#include "edit/small_dialogs.h"

#include <climits>

#include "core/ports.h"
#include "core/whole_number.h"

namespace fw {

namespace {

constexpr int kDestinationDigits = 5;
constexpr int kMultiplierDigits = 3;
// The largest number that fits in kMultiplierDigits characters, so the two must change together.
constexpr int kMaxMultiplier = 999;
constexpr int kCommentChars = 49;
constexpr int kRowDigits = 5;

TextControl* Edit(ControlSite* pControls, int nId) {
    return pControls ? pControls->Text(nId) : nullptr;
}

// A missing control reads like an empty edit, so each OnOK takes its empty-text path instead of
// dereferencing null.
std::string TextOf(ControlSite* pControls, int nId) {
    TextControl* p = Edit(pControls, nId);
    return p ? p->GetText() : std::string();
}

// Binds a dialog's spin to its edit, limits the edit and sets the bounds.
TextControl* SetUpSpinEdit(ControlSite* pControls, SpinField& spin, int nLimit, int nUpper) {
    TextControl* pEdit = Edit(pControls, spin.EditId());
    spin.Bind(pEdit, {});
    spin.SetRange(1, nUpper);
    if (pEdit) pEdit->SetLimitText(nLimit);
    // Handed back so that the caller can set the opening text; null when there is no such control.
    return pEdit;
}

void ShowErrorBox(Platform* pPlatform, const std::string& strText, const std::string& strCaption) {
    // The dereferenced argument selects the overload taking a reference, so this does not call
    // itself.
    if (pPlatform) ShowErrorBox(*pPlatform, strText, strCaption);
}

}  // namespace

// --- Move Range -------------------------------------------------------------

CMoveRangeDlg::CMoveRangeDlg(int nRangeStart, int nRangeEnd, int nRowCount, int* pnDestination)
    : CSmallDialog(IDD_MOVE_RANGE),
      m_nRowCount(nRowCount),
      m_nRangeEnd(nRangeEnd),
      m_nRangeStart(nRangeStart),
      m_pnDestination(pnDestination) {}

void CMoveRangeDlg::OnInitDialog() {
    if (TextControl* pEdit =
            SetUpSpinEdit(m_pControls, m_spinDestination, kDestinationDigits, m_nRowCount))
        pEdit->SetText("");
}

bool CMoveRangeDlg::OnOK() {
    const std::string strText = TextOf(m_pControls, IDC_DLG_EDIT);
    if (strText.empty()) {
        ShowError("Enter destinatin entry.");
        return false;
    }
    const int nDestination = LeadingInt(strText);
    if (m_pnDestination) *m_pnDestination = nDestination;
    // Both ends count as inside: with rows 3 to 5 selected out of 10, entries 2 and 6 pass, while
    // 3, 5 and 11 are refused.
    const bool bInsideRange = nDestination >= m_nRangeStart && nDestination <= m_nRangeEnd;
    if (nDestination > m_nRowCount || nDestination < 1 || bInsideRange) {
        ShowError(
            "Destinatin position must be out of selected range\nand not greater than the end "
            "entry.");
        return false;
    }
    return true;
}

SpinField* CMoveRangeDlg::GetSpin(int nId) {
    return m_spinDestination.Owns(nId) ? &m_spinDestination : nullptr;
}

void CMoveRangeDlg::ShowError(const std::string& strText) {
    ShowErrorBox(m_pPlatform, strText, "Error - Move");
}

// --- Change Entry Multiplier ------------------------------------------------

CMultiplierDlg::CMultiplierDlg(std::string* pstrMultiplier)
    : CSmallDialog(IDD_MULTIPLIER), m_pstrMultiplier(pstrMultiplier) {}

void CMultiplierDlg::OnInitDialog() {
    if (TextControl* pEdit =
            SetUpSpinEdit(m_pControls, m_spinMultiplier, kMultiplierDigits, kMaxMultiplier))
        pEdit->SetText(m_pstrMultiplier ? *m_pstrMultiplier : std::string());
}

bool CMultiplierDlg::OnOK() {
    const std::string strText = TextOf(m_pControls, IDC_DLG_EDIT);
    if (m_pstrMultiplier) *m_pstrMultiplier = strText;
    if (strText.empty()) {
        ShowError("Enter a multiplier.");
        return false;
    }
    // "0" and "-2" stop here; "1" passes, and EditMultiplier then turns it into an empty cell.
    if (LeadingInt(strText) <= 0) {
        ShowError("Multiplier value must be greater than 0.");
        return false;
    }
    return true;
}

SpinField* CMultiplierDlg::GetSpin(int nId) {
    return m_spinMultiplier.Owns(nId) ? &m_spinMultiplier : nullptr;
}

void CMultiplierDlg::ShowError(const std::string& strText) {
    ShowErrorBox(m_pPlatform, strText, "Error - Multiplier");
}

// --- Add Comment ------------------------------------------------------------

CAddCommentDlg::CAddCommentDlg(int* pnRow, int nLastRow, std::string* pstrComment)
    : CSmallDialog(IDD_ADD_COMMENT),
      m_nLastRow(nLastRow),
      m_pnRow(pnRow),
      m_pstrComment(pstrComment) {}

void CAddCommentDlg::OnInitDialog() {
    if (TextControl* pComment = Edit(m_pControls, IDC_DLG_EDIT)) {
        pComment->SetLimitText(kCommentChars);
        pComment->SetText("");
    }
    // m_nLastRow is a 0-based index, hence the + 1: in a table of 10 rows it is 9, and the spin
    // runs from 1 to 10.
    SetUpSpinEdit(m_pControls, m_spinRow, kRowDigits, m_nLastRow + 1);
    // The position is clamped into the range, so an offered row beyond the
    // table shows as the End row's number.
    m_spinRow.SetPos(std::int64_t{m_pnRow ? *m_pnRow : 0} + 1);
}

bool CAddCommentDlg::OnOK() {
    const std::string strComment = TextOf(m_pControls, IDC_DLG_EDIT);
    if (m_pstrComment) *m_pstrComment = strComment;
    // Returning before the row is read leaves *m_pnRow at the row offered.
    if (strComment.empty()) return true;
    const int nRow = LeadingInt(TextOf(m_pControls, IDC_DLG_ROW_EDIT));
    // Subtracting 1 from INT_MIN would overflow, so that value is stored unchanged; the range
    // check below then refuses it.
    if (m_pnRow) *m_pnRow = nRow > INT_MIN ? nRow - 1 : INT_MIN;
    if (nRow < 1 || nRow > m_nLastRow + 1) {
        ShowErrorBox(m_pPlatform, "Out of range", "Error");
        return false;
    }
    return true;
}

SpinField* CAddCommentDlg::GetSpin(int nId) {
    return m_spinRow.Owns(nId) ? &m_spinRow : nullptr;
}

}  // namespace fw
