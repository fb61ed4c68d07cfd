#include "core/ifl_editor_dlg.h"

namespace fw {

void CIflEditorDlg::OnEditAdd() {}
void CIflEditorDlg::OnEditReplace() {}
void CIflEditorDlg::AddOrReplace(bool) {}
void CIflEditorDlg::OnDigitsDefault() {}
void CIflEditorDlg::OnMultiplierDefault() {}
void CIflEditorDlg::OnFirstFrameDefault() {}

}  // namespace fw
