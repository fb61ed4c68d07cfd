#include <algorithm>
#include <climits>

#include "core/document.h"
#include "core/wait_cursor.h"
#include "edit/edit_commands.h"
#include "edit/run_generator.h"
#include "selection/range_controller.h"

namespace fw {

namespace {

// Inserts the run at its Start as one block; the rows that do not fit the
// table are refused and the user is told how many went in. Returns that count.
int InsertRun(EntryTable& table, const RunRequest& run, Platform& platform, WaitCursor& wait) {
    const std::int64_t nRoom = std::max(table.GetCapacity() - table.GetRowCount(), 0);
    // Each entry is made straight into its place in the table.
    int nAdded = 0;
    if (CheckRun(run) == RunCheck::Ok) {
        const RunEntries entries(run);
        nAdded = table.InsertMade(run.nStart - 1, static_cast<int>(std::min(run.Count(), nRoom)),
                                  [&](int k) { return entries(k); });
    }
    if (nAdded < run.Count()) {
        const RunMessage message = InsertLimitMessage(nAdded);
        wait.WhileLifted([&] { ShowErrorBox(platform, message.strText, message.strCaption); });
    }
    return nAdded;
}

// Writes the run over every Nth row from Start. Rows before the first entry
// are passed over, as the selection shows them, and the run stops before it
// would reach the End row.
void ReplaceRun(EntryTable& table, const RunRequest& run) {
    const std::int64_t nStep = run.Step();
    const std::int64_t nStartRow = std::int64_t{run.nStart} - 1;
    const std::int64_t nEndRow = table.GetRowCount() - 1;
    if (nStartRow >= nEndRow) return;
    const std::int64_t kFirst = nStartRow < 0 ? (nStep - run.nStart) / nStep : 0;
    const std::int64_t kEnd = (nEndRow - 1 - nStartRow) / nStep + 1;
    const std::vector<Entry> rows = GenerateRun(run, kFirst, kEnd);
    EntryTable::Batch batch(table);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const int nRow =
            static_cast<int>(nStartRow + (kFirst + static_cast<std::int64_t>(j)) * nStep);
        for (int nColumn : {COL_TITLE, COL_EXT, COL_MULTIPLIER})
            table.SetCell(nRow, nColumn, rows[j].Cell(nColumn));
    }
}

}  // namespace

void EditAdd(CommandContext& ctx) {
    AddOrReplace(ctx, false, ctx.form.UpdateData());
}

void EditReplace(CommandContext& ctx) {
    const FormValues& form = ctx.form.UpdateData();
    const int R = ctx.doc.Table().GetRowCount();
    // A range that begins or ends at the End row is not replaced.
    if (form.nStart > R - 1 || form.nEnd > R - 1) return;
    if (ctx.platform.MessageBox("Replace selected entries? No undo.", "Warning", MsgIcon::Warning,
                                MsgButtons::YesNo) != MsgResult::Yes)
        return;
    AddOrReplace(ctx, true, form);
}

void AddOrReplace(CommandContext& ctx, bool bReplace, const FormValues& form) {
    EntryTable& table = ctx.doc.Table();
    const int R = table.GetRowCount();
    // Add inserts at entries 1 .. R only, so the End row stays last.
    const int nStart = bReplace ? form.nStart : std::clamp(form.nStart, 1, R);
    const RunRequest run{.strPrefix = form.strPrefix,
                         .strExt = form.strExt,
                         .nDigits = form.nDigits,
                         .strMultiplier = form.strMultiplier,
                         .nFirstFrame = form.nFirstFrame,
                         .nNumber = form.nNumber,
                         .nEveryNth = form.nEveryNth,
                         .bDecrement = ctx.form.IsChecked(IDC_DECREMENT),
                         .nStart = nStart};
    if (std::optional<RunMessage> message = CheckMessage(CheckRun(run))) {
        ShowErrorBox(ctx.platform, message->strText, message->strCaption);
        return;
    }
    WaitCursor wait(ctx.platform);
    // The view hears of the renumbering and the repaint in one change.
    EntryTable::Batch batch(table);
    const std::int64_t n = bReplace ? run.Count() : InsertRun(table, run, ctx.platform, wait);
    if (bReplace) ReplaceRun(table, run);
    Renumber(table, static_cast<int>(std::min<std::int64_t>(nStart + n, INT_MAX)));
    ctx.range.FitStartToRows();
    ctx.range.ApplySelection(form);
    ctx.doc.MarkModified();
}

}  // namespace fw
