#include "core/ifl_editor_dlg.h"

namespace fw {

void CIflEditorDlg::OnEditMultiplier() {}
void CIflEditorDlg::OnEditComment() {}

}  // namespace fw
