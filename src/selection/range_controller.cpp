#include "core/ifl_editor_dlg.h"

namespace fw {

void CIflEditorDlg::SyncNumberFromEnd() {}
void CIflEditorDlg::SyncEndFromNumber() {}
void CIflEditorDlg::OnStartChanged() {}
void CIflEditorDlg::OnVScroll(int) {}
void CIflEditorDlg::OnFirst() {}
void CIflEditorDlg::OnToEnd() {}
void CIflEditorDlg::OnNumberDefault() {}
void CIflEditorDlg::OnRest() {}
void CIflEditorDlg::OnToStart() {}
void CIflEditorDlg::OnLast() {}
void CIflEditorDlg::OnEveryNthDefault() {}
void CIflEditorDlg::OnNumberAnchor() {}
void CIflEditorDlg::OnEndAnchor() {}
bool CIflEditorDlg::PreTranslateMessage(const WindowMessage&) { return false; }
void CIflEditorDlg::OnListSetFocus() {}

}  // namespace fw
