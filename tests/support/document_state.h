#pragma once

#include <string>

#include "core/ifl_editor_dlg.h"

namespace fw::test {

// Sets the editor's document state where no command reaches the state a test
// starts from (an untitled document holding entries that counts as unchanged,
// a title typed by the test).
class DocumentStateForTests {
public:
    static void SetModified(CIflEditorDlg& dlg, bool bModified) {
        dlg.m_bModified = bModified ? 1 : 0;
    }
    static void SetFileTitle(CIflEditorDlg& dlg, const std::string& strTitle) {
        dlg.m_strFileTitle = strTitle;
    }
    static void SetUntitled(CIflEditorDlg& dlg, bool bUntitled) {
        dlg.m_bUntitled = bUntitled ? 1 : 0;
    }
};

}  // namespace fw::test
