#include <climits>
#include <string>

#include "core/document.h"
#include "core/whole_number.h"
#include "edit/edit_commands.h"
#include "edit/selected_rows.h"
#include "edit/small_dialogs.h"
#include "ifl/entry_image.h"
#include "selection/range_controller.h"

namespace fw {

void EditMultiplier(CommandContext& ctx) {
    EntryTable& table = ctx.doc.Table();
    std::string strMultiplier;
    CMultiplierDlg dlg(&strMultiplier);
    if (!ctx.platform.RunModal(dlg)) return;
    // A multiplier of exactly "1" is written as no multiplier at all.
    if (strMultiplier == "1") strMultiplier.clear();
    const FormValues& form = ctx.form.UpdateData();

    // Comments and lines kept whole have no multiplier in the file: their M
    // cell stays empty, so the list never shows a hold that is not saved.
    EntryTable::Batch batch(table);
    for (int i : SelectedRowsFrom(table, FirstRowOf(form.nStart)))
        if (HasMultiplierCell(table.Rows()[i])) table.SetCell(i, COL_MULTIPLIER, strMultiplier);
    ctx.doc.MarkModified();
}

void EditComment(CommandContext& ctx) {
    EntryTable& table = ctx.doc.Table();
    // The row offered is the one the Start edit shows now, applied or not.
    const int nShown = LeadingInt(ctx.form.EditText(IDC_START));
    int nRow = nShown > INT_MIN ? nShown - 1 : INT_MIN;
    const int R = table.GetRowCount();
    if (R >= table.GetCapacity()) {
        ShowErrorBox(ctx.platform, "Can not add any more entries.", "Error - Comment");
        return;
    }
    std::string strComment;
    CAddCommentDlg dlg(&nRow, R - 1, &strComment);
    if (!ctx.platform.RunModal(dlg) || strComment.empty()) return;

    if (table.InsertRows(nRow, {Entry::MakeNumbered(";" + strComment)}) == 0) return;
    const FormValues& form = ctx.form.UpdateData();
    {
        EntryTable::Batch batch(table);
        Renumber(table, nRow);
        ctx.range.FitStartToRows();
        ctx.form.EnableControl(IDC_START_SPIN, true);
        ctx.form.EnableControl(IDC_START, true);
        ctx.form.EnableControl(IDC_EDIT_MOVE, table.GetRowCount() > 2);
        ctx.range.ApplySelection(form);
    }
    ctx.range.UpdateCommandStates(form);
    ctx.doc.MarkModified();
}

}  // namespace fw
