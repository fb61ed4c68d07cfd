/*
 * Acts on the editor dialog through the fake platform's controls, commands and key messages, and
 * reads results from the document's table. Filling and ranging end by repainting the selection, so
 * the readers see current rows. The table's last row is the End row, which holds no entry, and the
 * readers treat it differently.
 */
#include "support/editor_fixture.h"

namespace fw::test {

EditorFixture::EditorFixture(std::string strPathName) : dlg(platform, std::move(strPathName)) {
    dlg.SetApp(&app);
}

void EditorFixture::Click(int nId) {
    // The toggle comes before the command, so the handler reads the new check state.
    if (nId == IDC_NUMBER_ANCHOR || nId == IDC_END_ANCHOR || nId == IDC_DECREMENT)
        platform.Control(nId).SetCheck(!platform.Control(nId).GetCheck());
    dlg.OnCommand(nId);
}

void EditorFixture::Step(int nSpinId, int nDelta) {
    SpinField* p = dlg.GetSpin(nSpinId);
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(p, nullptr);
    p->UserStep(nDelta);
}

bool EditorFixture::PressEnter(int nFocusId) {
    platform.SetFocus(nFocusId);
    WindowMessage m;
    m.kind = WindowMessage::KeyDown;
    m.nKey = VK_RETURN;
    m.nTargetId = nFocusId;
    return dlg.PreTranslateMessage(m);
}

void EditorFixture::Fill(int nEntries) {
    std::vector<std::string> titles;
    for (int i = 1; i <= nEntries; ++i) titles.push_back("e" + std::to_string(i));
    Fill(titles);
}

void EditorFixture::Fill(const std::vector<std::string>& titles) {
    std::vector<Entry> rows;
    for (const std::string& s : titles)
        rows.push_back(Entry::Make("", s, s.empty() || s[0] == ';' ? "" : "tga"));
    FillAsLoad(dlg, std::move(rows));
    dlg.Range().ApplySelection();
}

void EditorFixture::Range(int nStart, int nEnd, int nEveryNth) {
    Type(IDC_START, std::to_string(nStart));
    Type(IDC_END, std::to_string(nEnd));
    Type(IDC_EVERY_NTH, std::to_string(nEveryNth));
    dlg.Range().ApplySelection();
}

void EditorFixture::ExpectNumberedWithEndRowLast() {
    // A table of 3 rows must read "1", "2", "End >".
    for (int i = 0; i + 1 < Rows(); ++i)
        ASSERT_EQ(dlg.Document().Table().GetCell(i, COL_NUMBER), std::to_string(i + 1))
            << "row " << i;
    EXPECT_EQ(dlg.Document().Table().GetCell(Rows() - 1, COL_NUMBER), "End >");
}

// Rows are 0-based and entries 1-based. The End row counts too: with 10 entries, selecting it
// yields 11.
std::vector<int> EditorFixture::SelectedEntries() const {
    std::vector<int> v;
    for (int i = 0; i < dlg.Document().Table().GetRowCount(); ++i)
        if (dlg.Document().Table().IsSelected(i)) v.push_back(i + 1);
    return v;
}

std::vector<std::string> EditorFixture::Column(int nColumn) const {
    std::vector<std::string> v;
    for (int i = 0; i + 1 < dlg.Document().Table().GetRowCount(); ++i)
        v.push_back(dlg.Document().Table().GetCell(i, nColumn));
    return v;
}

}  // namespace fw::test
