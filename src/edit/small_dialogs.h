#pragma once

#include <string>

#include "core/small_dialog.h"
#include "core/spin_field.h"

namespace fw {

class TextControl;

// "Move Range": asks where the selected block goes. Accepts 1 .. start - 1
// and end + 1 .. row count; the number typed is stored through
// pnDestination (owned by the caller), also when it is refused.
class CMoveRangeDlg : public CSmallDialog {
public:
    CMoveRangeDlg(int nRangeStart, int nRangeEnd, int nRowCount, int* pnDestination);

    void OnInitDialog() override;
    bool OnOK() override;
    SpinField* GetSpin(int nId) override;

private:
    SpinField m_spinDestination{IDC_DLG_SPIN, IDC_DLG_EDIT};
    int m_nRowCount;
    int m_nRangeEnd;
    int m_nRangeStart;
    int* m_pnDestination;
};

// "Change Entry Multiplier": opens with the text behind pstrMultiplier and
// stores the typed text back through it on OK.
class CMultiplierDlg : public CSmallDialog {
public:
    explicit CMultiplierDlg(std::string* pstrMultiplier);

    void OnInitDialog() override;
    bool OnOK() override;
    SpinField* GetSpin(int nId) override;

private:
    SpinField m_spinMultiplier{IDC_DLG_SPIN, IDC_DLG_EDIT};
    std::string* m_pstrMultiplier;
};

// "Add Comment": a comment text and the row number it goes in at. pnRow
// brings the 0-based row offered first and takes back the chosen number - 1.
// OK with an empty comment closes the dialog with the comment left empty,
// which the caller takes as a Cancel; the row number is then not checked.
class CAddCommentDlg : public CSmallDialog {
public:
    CAddCommentDlg(int* pnRow, int nLastRow, std::string* pstrComment);

    void OnInitDialog() override;
    bool OnOK() override;
    SpinField* GetSpin(int nId) override;

private:
    SpinField m_spinRow{IDC_DLG_SPIN, IDC_DLG_ROW_EDIT};
    int m_nLastRow;
    int* m_pnRow;
    std::string* m_pstrComment;
};

}  // namespace fw
