#include <algorithm>
#include <cstdint>

#include "core/ifl_editor_dlg.h"

namespace fw {

void CIflEditorDlg::ApplySelection() {
    UpdateData();
    const std::int64_t nStart = m_nStart;
    const std::int64_t nStep = EffectiveEveryNth();
    const std::int64_t nLast = std::min<std::int64_t>(m_nEnd, m_table.GetRowCount());
    m_table.PaintSelection([&](int nRow) {
        const std::int64_t k = nRow + 1;
        return k >= nStart && k <= nLast && (k - nStart) % nStep == 0;
    });
    UpdateCommandStates();
}

void CIflEditorDlg::UpdateCommandStates() {
    const int R = m_table.GetRowCount();
    const bool bReachesEnd = m_nStart == R || m_nEnd >= R;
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
