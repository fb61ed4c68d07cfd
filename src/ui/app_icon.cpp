/*
 * Checks the resource path first, so that a missing picture yields a null icon.
 */
#include "ui/app_icon.h"

#include <QFile>
#include <QString>

namespace fw::ui {

QIcon AppIcon() {
    const QString strPath = QStringLiteral(":/icons/framewright.ico");
    return QFile::exists(strPath) ? QIcon(strPath) : QIcon();
}

}  // namespace fw::ui
