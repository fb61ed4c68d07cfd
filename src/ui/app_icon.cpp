#include "ui/app_icon.h"

#include <QFile>
#include <QString>

// The pictures are compiled into a static library, so they are registered by
// hand; the macro has to be used outside any namespace.
static void InitPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace fw::ui {

QIcon AppIcon() {
    InitPictureResources();
    const QString strPath = QStringLiteral(":/icons/framewright.ico");
    return QFile::exists(strPath) ? QIcon(strPath) : QIcon();
}

}  // namespace fw::ui
