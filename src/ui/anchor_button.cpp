#include "ui/anchor_button.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace fw::ui {

AnchorButton::AnchorButton(const QString& caption, QWidget* pParent)
    : QPushButton(caption, pParent) {
    setCheckable(true);
}

void AnchorButton::paintEvent(QPaintEvent* pEvent) {
    if (!isChecked()) {
        QPushButton::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect face = rect();
    const QColor faceColour = pal.color(QPalette::Dark).darker(140);
    painter.fillRect(face, faceColour);
    // The classic pressed button: shadow on the top and left edges.
    qDrawShadePanel(&painter, face, pal, true, 1);
    painter.setPen(isEnabled() ? pal.color(QPalette::Light) : pal.color(QPalette::Midlight));
    // The caption moves down and right by one pixel, as a pressed one does.
    painter.drawText(face.translated(1, 1), Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(2, 2, -2, -2);
        focus.backgroundColor = faceColour;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace fw::ui
