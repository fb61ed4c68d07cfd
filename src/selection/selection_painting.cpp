/*
 * Turns the form's Start, End and Every Nth into selected rows and enabled commands.
 * ApplySelection and PaintSelectionInto build the same SelectionRule, one for the table and one
 * for a vector of rows, so both select alike. UpdateCommandStates follows the painting but judges
 * from the form and the row count, not from the painted rows.
 */
#include <algorithm>
#include <cstdint>

#include "core/document.h"
#include "selection/range_controller.h"

namespace fw {

namespace {

// The rows the range selects: entries Start to End (at most the row count),
// every Nth of them.
struct SelectionRule {
    // nStep must not be 0, as the test takes a remainder by it.
    std::int64_t nStart, nStep, nLast;
    bool operator()(int nRow) const {
        // Rows count from 0, entries from 1: Start 2, step 3 and last 9 select rows 1, 4 and 7.
        const std::int64_t k = nRow + 1;
        return k >= nStart && k <= nLast && (k - nStart) % nStep == 0;
    }
};

}  // namespace

void RangeController::ApplySelection(const FormValues& form) {
    const SelectionRule rule{form.nStart, form.EffectiveEveryNth(),
                             std::min<std::int64_t>(form.nEnd, m_doc.Table().GetRowCount())};
    // Only the rows from Start to End can be selected afterwards.
    const auto row = [](std::int64_t n) {
        // Clamped before narrowing, so a large entry number cannot wrap; entry 0 gives row -1.
        return static_cast<int>(std::clamp<std::int64_t>(n - 1, -1, kMaxRows));
    };
    m_doc.Table().PaintSelection(rule, row(rule.nStart), row(rule.nLast));
    UpdateCommandStates(form);
}

void RangeController::PaintSelectionInto(std::vector<Entry>& rows, const FormValues& form) const {
    const int nRows = static_cast<int>(rows.size());
    const SelectionRule rule{form.nStart, form.EffectiveEveryNth(),
                             std::min<std::int64_t>(form.nEnd, nRows)};
    for (int i = 0; i < nRows; ++i) rows[i].bSelected = rule(i);
}

void RangeController::UpdateCommandStates(const FormValues& form) {
    const int R = m_doc.Table().GetRowCount();
    // With 5 rows, Start 2 and End 4 leave the commands on; End 5 turns them off.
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
    m_form.EnableControl(IDC_START, bStart);
    m_form.EnableControl(IDC_EDIT_DELETE, bDelete);
    m_form.EnableControl(IDC_EDIT_MOVE, bMove);
    m_form.EnableControl(IDC_EDIT_MULTIPLIER, bMultiplier);
    m_form.EnableControl(IDC_EDIT_REPLACE, bReplace);
    m_form.EnableControl(IDC_EDIT_RESET, bReset);
}

}  // namespace fw
