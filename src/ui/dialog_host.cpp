#include "ui/dialog_host.h"

#include "core/small_dialog.h"

namespace fw::ui {

bool RunSmallDialog(QWidget*, CSmallDialog&, Platform&) { return false; }

}  // namespace fw::ui
