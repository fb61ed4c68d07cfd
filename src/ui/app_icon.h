#pragma once

#include <QIcon>

namespace fw::ui {

// The program's icon from the picture resources; a null icon when the
// resources do not hold it.
QIcon AppIcon();

}  // namespace fw::ui
