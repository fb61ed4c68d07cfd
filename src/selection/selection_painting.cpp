#include <algorithm>
#include <cstdint>

#include "core/ifl_editor_dlg.h"

namespace fw {

namespace {

// The rows the range selects: entries Start to End (at most the row count),
// every Nth of them.
struct SelectionRule {
    std::int64_t nStart, nStep, nLast;
    bool operator()(int nRow) const {
        const std::int64_t k = nRow + 1;
        return k >= nStart && k <= nLast && (k - nStart) % nStep == 0;
    }
};

}  // namespace

void CIflEditorDlg::ApplySelection(const FormValues& form) {
    const SelectionRule rule{form.nStart, form.EffectiveEveryNth(),
                             std::min<std::int64_t>(form.nEnd, m_table.GetRowCount())};
    // Only the rows from Start to End can be selected afterwards.
    const auto row = [](std::int64_t n) {
        return static_cast<int>(std::clamp<std::int64_t>(n - 1, -1, kMaxRows));
    };
    m_table.PaintSelection(rule, row(rule.nStart), row(rule.nLast));
    UpdateCommandStates(form);
}

void CIflEditorDlg::PaintSelectionInto(std::vector<Entry>& rows, const FormValues& form) {
    const int nRows = static_cast<int>(rows.size());
    const SelectionRule rule{form.nStart, form.EffectiveEveryNth(),
                             std::min<std::int64_t>(form.nEnd, nRows)};
    for (int i = 0; i < nRows; ++i) rows[i].bSelected = rule(i);
}

void CIflEditorDlg::UpdateCommandStates(const FormValues& form) {
    const int R = m_table.GetRowCount();
    const bool bReachesEnd = form.nStart == R || form.nEnd >= R;
    bool bStart = true, bDelete = false, bMove = false, bMultiplier = false, bReplace = false,
         bReset = true;
    if (R <= 1) {
        bStart = bReset = false;
    } else if (R == 2) {
        bDelete = bMultiplier = !bReachesEnd;
        bReplace = true;
    } else {
        bDelete = bMove = bMultiplier = bReplace = !bReachesEnd;
    }
    EnableControl(IDC_START, bStart);
    EnableControl(IDC_EDIT_DELETE, bDelete);
    EnableControl(IDC_EDIT_MOVE, bMove);
    EnableControl(IDC_EDIT_MULTIPLIER, bMultiplier);
    EnableControl(IDC_EDIT_REPLACE, bReplace);
    EnableControl(IDC_EDIT_RESET, bReset);
}

}  // namespace fw
