/*
 * Creates fake controls on demand and fills an editor's table with rows.
 */
#include "support/null_platform.h"

#include "editor/ifl_editor_dlg.h"

namespace fw::test {

FakeControl& FakeControlSite::Get(int nId) {
    auto& p = m_controls[nId];
    if (!p) p = std::make_unique<FakeControl>();
    return *p;
}

void FillAsLoad(CIflEditorDlg& dlg, std::vector<Entry> rows) {
    EntryTable& table = dlg.Document().Table();
    // The last row stays last: with one row, the insertion goes at index 0.
    table.InsertRows(table.GetRowCount() - 1, std::move(rows));
    fw::Renumber(dlg.Document().Table(), 1);
    dlg.Range().FitStartToRows();
}

}  // namespace fw::test
