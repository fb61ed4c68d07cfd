#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/control_ids.h"
#include "core/ifl_editor_app.h"
#include "editor/ifl_editor_dlg.h"
#include "support/fake_platform.h"

namespace fw::test {

// An editor started on the fake platform, with the helpers tests use to act
// as the user would and to read what the user would see.
class EditorFixture : public ::testing::Test {
protected:
    explicit EditorFixture(std::string strPathName = {});
    void SetUp() override { Start(); }
    // Runs start-up (OnInitDialog); SetUp does it unless a test overrides it.
    void Start() { dlg.OnInitDialog(); }

    std::string Text(int nId) { return platform.Control(nId).GetText(); }
    void Type(int nId, const std::string& strText) { platform.Control(nId).Type(strText); }
    bool Enabled(int nId) { return platform.Control(nId).IsEnabled(); }
    bool Checked(int nId) { return platform.Control(nId).GetCheck(); }
    // A click: check boxes and anchors toggle themselves first.
    void Click(int nId);
    // An arrow click (+1 up, -1 down) on a spin, by spin id.
    void Step(int nSpinId, int nDelta);
    // Enter pressed while the control has the focus; true when consumed.
    bool PressEnter(int nFocusId);

    // Puts entries straight into the table (titles "e1", "e2", ... unless
    // given), renumbers, and sets the Start range as a load would.
    void Fill(int nEntries);
    void Fill(const std::vector<std::string>& titles);
    // Types the range into Start, End and Every Nth and paints it, as Enter
    // in a range field would.
    void Range(int nStart, int nEnd, int nEveryNth);
    // Every entry is numbered 1, 2, 3, ... and the End row is still last.
    void ExpectNumberedWithEndRowLast();
    // The 1-based entry numbers of the selected rows.
    std::vector<int> SelectedEntries() const;
    // Column cells of every row before the End row.
    std::vector<std::string> Column(int nColumn) const;
    int Rows() const { return dlg.Document().Table().GetRowCount(); }

    FakePlatform platform;
    CIflEditorApp app;
    CIflEditorDlg dlg;
};

}  // namespace fw::test
