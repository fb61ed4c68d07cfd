#include <climits>
#include <string>

#include "core/ifl_editor_dlg.h"
#include "core/whole_number.h"
#include "edit/selected_rows.h"
#include "edit/small_dialogs.h"
#include "ifl/entry_image.h"

namespace fw {

void CIflEditorDlg::OnEditMultiplier() {
    std::string strMultiplier;
    CMultiplierDlg dlg(&strMultiplier);
    if (!m_platform.RunModal(dlg)) return;
    // A multiplier of exactly "1" is written as no multiplier at all.
    if (strMultiplier == "1") strMultiplier.clear();
    const FormValues& form = UpdateData();

    // Comments and lines kept whole have no multiplier in the file: their M
    // cell stays empty, so the list never shows a hold that is not saved.
    EntryTable::Batch batch(m_table);
    for (int i : SelectedRowsFrom(m_table, FirstRowOf(form.nStart)))
        if (HasMultiplierCell(m_table.Rows()[i])) m_table.SetCell(i, COL_MULTIPLIER, strMultiplier);
    m_bModified = 1;
}

void CIflEditorDlg::OnEditComment() {
    // The row offered is the one the Start edit shows now, applied or not.
    const int nShown = LeadingInt(EditText(IDC_START));
    int nRow = nShown > INT_MIN ? nShown - 1 : INT_MIN;
    const int R = m_table.GetRowCount();
    if (R >= m_table.GetCapacity()) {
        ShowErrorBox(m_platform, "Can not add any more entries.", "Error - Comment");
        return;
    }
    std::string strComment;
    CAddCommentDlg dlg(&nRow, R - 1, &strComment);
    if (!m_platform.RunModal(dlg) || strComment.empty()) return;

    if (m_table.InsertRows(nRow, {Entry::MakeNumbered(";" + strComment)}) == 0) return;
    const FormValues& form = UpdateData();
    {
        EntryTable::Batch batch(m_table);
        Renumber(nRow);
        m_spinStart.SetRange(1, m_table.GetRowCount());
        EnableControl(IDC_START_SPIN, true);
        EnableControl(IDC_START, true);
        EnableControl(IDC_EDIT_MOVE, m_table.GetRowCount() > 2);
        ApplySelection(form);
    }
    UpdateCommandStates(form);
    m_bModified = 1;
}

}  // namespace fw
