#include "ui/preview/preview_canvas.h"

#include <QPainter>

namespace fw::ui {

namespace {
const QColor kStage(48, 48, 48);
const QColor kPlaceholder(128, 128, 128);
const QColor kPlaceholderText(240, 240, 240);
}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* pParent) : QWidget(pParent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Picture"));
}

void PreviewCanvas::ShowImage(const QImage& image, const QString& strName) {
    m_image = image;
    m_strName = strName;
    m_strReason.clear();
    setAccessibleDescription(strName);
    update();
}

void PreviewCanvas::ShowPlaceholder(const QString& strName, const QString& strReason) {
    m_image = QImage();
    m_strName = strName;
    m_strReason = strReason;
    setAccessibleDescription(strReason.isEmpty() ? strName
                                                 : strName + QStringLiteral(": ") + strReason);
    update();
}

void PreviewCanvas::ShowNothing(const QString& strText) {
    m_image = QImage();
    m_strName.clear();
    m_strReason = strText;
    setAccessibleDescription(strText);
    update();
}

QRect PreviewCanvas::FittedRect(QSize size) const {
    const QSize fitted = size.scaled(rect().size(), Qt::KeepAspectRatio);
    const QPoint corner((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    return {corner, fitted};
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kStage);
    if (m_image.isNull()) {
        PaintPlaceholder(painter);
        return;
    }
    const QRect target = FittedRect(m_image.size());
    // Small images are enlarged as blocks of pixels, large ones smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() < m_image.width());
    // Opaque: the decoder has composited transparent parts over its
    // checkerboard, laid in the image's own pixels.
    painter.drawImage(target, m_image);
}

void PreviewCanvas::PaintPlaceholder(QPainter& painter) {
    const QRect box = FittedRect(QSize(4, 3)).adjusted(8, 8, -8, -8);
    if (!m_strName.isEmpty()) painter.fillRect(box, kPlaceholder);
    painter.setPen(kPlaceholderText);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QRect nameRow(box.left(), box.center().y() - metrics.height(), box.width(),
                        metrics.height());
    const QRect reasonRow = nameRow.translated(0, metrics.height() + 4);
    painter.setFont(bold);
    painter.drawText(nameRow, Qt::AlignCenter,
                     metrics.elidedText(m_strName, Qt::ElideMiddle, box.width() - 8));
    painter.setFont(font());
    painter.drawText(m_strName.isEmpty() ? box : reasonRow, Qt::AlignCenter,
                     metrics.elidedText(m_strReason, Qt::ElideRight, box.width() - 8));
}

}  // namespace fw::ui
