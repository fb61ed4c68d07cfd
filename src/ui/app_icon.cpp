#include "ui/app_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace fw::ui {

QIcon AppIcon() {
    // Each size the file holds, read as ICO: QIcon(path) reads it too, but
    // then asks every image plugin Qt has (loading TIFF, WebP, MNG ...) for
    // more pictures, which the start-up would wait for.
    QIcon icon;
    QImageReader reader(QStringLiteral(":/icons/framewright.ico"), "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace fw::ui
