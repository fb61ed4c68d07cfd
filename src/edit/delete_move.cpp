#include <algorithm>
#include <vector>

#include "core/ifl_editor_dlg.h"
#include "core/wait_cursor.h"
#include "edit/selected_rows.h"
#include "edit/small_dialogs.h"

namespace fw {

void CIflEditorDlg::OnEditDelete() {
    if (m_platform.MessageBox("Are you sure you want to delete the selected entries? No undo.",
                              "Confirm Delete", MsgIcon::Warning,
                              MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Read before the wait cursor shows: a field without a number is
    // reported in a message box.
    const FormValues& form = UpdateData();
    WaitCursor wait(m_platform);
    // The view hears of the renumbering and the repaint once each.
    EntryTable::Batch batch(m_table);
    const int nEndRow = m_table.GetRowCount() - 1;
    if (m_table.IsSelected(nEndRow)) m_table.SetSelected(nEndRow, false);
    m_table.RemoveSelectedFrom(FirstRowOf(form.nStart));
    Renumber(form.nStart);
    m_spinStart.SetRange(1, m_table.GetRowCount());
    ApplySelection(form);
    m_bModified = 1;
}

void CIflEditorDlg::OnEditMove() {
    const FormValues& form = UpdateData();
    int nDestination = 0;
    CMoveRangeDlg dlg(form.nStart, form.nEnd, m_table.GetRowCount(), &nDestination);
    if (!m_platform.RunModal(dlg)) return;

    WaitCursor wait(m_platform);
    // The rows come from the painted selection, not from Start and Every Nth
    // as typed, so a value not yet applied cannot move other rows.
    const std::vector<int> rows = SelectedRowsFrom(m_table, FirstRowOf(form.nStart));
    EntryTable::Batch batch(m_table);
    if (!rows.empty()) {
        const int nDestRow = nDestination - 1;
        m_table.MoveRows(rows, nDestRow);
        Renumber(std::min(nDestRow, rows.front()) + 1);
    }
    ApplySelection(form);
    m_bModified = 1;
}

}  // namespace fw
