#include "support/null_platform.h"

#include "core/ifl_editor_dlg.h"

namespace fw::test {

FakeControl& FakeControlSite::Get(int nId) {
    auto& p = m_controls[nId];
    if (!p) p = std::make_unique<FakeControl>();
    return *p;
}

void FillAsLoad(CIflEditorDlg& dlg, std::vector<Entry> rows) {
    EntryTable& table = dlg.Table();
    table.InsertRows(table.GetRowCount() - 1, std::move(rows));
    dlg.Renumber(1);
    dlg.m_spinStart.SetRange(1, table.GetRowCount());
}

}  // namespace fw::test
