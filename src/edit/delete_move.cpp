#include <algorithm>
#include <vector>

#include "core/document.h"
#include "core/wait_cursor.h"
#include "edit/edit_commands.h"
#include "edit/selected_rows.h"
#include "edit/small_dialogs.h"
#include "selection/range_controller.h"

namespace fw {

void EditDelete(CommandContext& ctx) {
    EntryTable& table = ctx.doc.Table();
    if (ctx.platform.MessageBox("Are you sure you want to delete the selected entries? No undo.",
                                "Confirm Delete", MsgIcon::Warning,
                                MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Read before the wait cursor shows: a field without a number is
    // reported in a message box.
    const FormValues& form = ctx.form.UpdateData();
    WaitCursor wait(ctx.platform);
    // The view hears of the renumbering and the repaint once each.
    EntryTable::Batch batch(table);
    const int nEndRow = table.GetRowCount() - 1;
    if (table.IsSelected(nEndRow)) table.SetSelected(nEndRow, false);
    table.RemoveSelectedFrom(FirstRowOf(form.nStart));
    Renumber(table, form.nStart);
    ctx.range.FitStartToRows();
    ctx.range.ApplySelection(form);
    ctx.doc.MarkModified();
}

void EditMove(CommandContext& ctx) {
    EntryTable& table = ctx.doc.Table();
    const FormValues& form = ctx.form.UpdateData();
    int nDestination = 0;
    CMoveRangeDlg dlg(form.nStart, form.nEnd, table.GetRowCount(), &nDestination);
    if (!ctx.platform.RunModal(dlg)) return;

    WaitCursor wait(ctx.platform);
    // The rows come from the painted selection, not from Start and Every Nth
    // as typed, so a value not yet applied cannot move other rows.
    const std::vector<int> rows = SelectedRowsFrom(table, FirstRowOf(form.nStart));
    EntryTable::Batch batch(table);
    if (!rows.empty()) {
        const int nDestRow = nDestination - 1;
        table.MoveRows(rows, nDestRow);
        Renumber(table, std::min(nDestRow, rows.front()) + 1);
    }
    ctx.range.ApplySelection(form);
    ctx.doc.MarkModified();
}

}  // namespace fw
