#include "core/ifl_editor_dlg.h"

namespace fw {

void CIflEditorDlg::OnEditDelete() {}
void CIflEditorDlg::OnEditMove() {}

}  // namespace fw
