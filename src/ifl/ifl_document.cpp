#include "core/ifl_editor_dlg.h"

namespace fw {

void CIflEditorDlg::LoadIflFile(bool, int, bool) {}
int CIflEditorDlg::SaveIflFile() { return 0; }
bool CIflEditorDlg::ConfirmSaveChanges() { return true; }
void CIflEditorDlg::OnFileNew() {}
void CIflEditorDlg::OnFileOpen() {}
void CIflEditorDlg::OnFileMerge() {}
void CIflEditorDlg::OnFileSave() {}
void CIflEditorDlg::OnFileSaveAs() {}
void CIflEditorDlg::OnClose() { m_platform.PostCloseRequest(); }
bool CIflEditorDlg::OnCloseRequest() { return true; }

}  // namespace fw
