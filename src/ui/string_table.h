#pragma once

#include <QString>

namespace fw::ui {

// The program's string table: the window menu's About item (IDS_ABOUTBOX)
// and, under each control's id, that control's tooltip. An id without a
// string gives an empty text, and its control shows no tip.
QString LoadString(int nId);

}  // namespace fw::ui
