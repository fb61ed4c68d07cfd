/*
 * Paints the frame as two offset rectangles with the caption over them, and works out the area
 * left inside.
 */
#include "ui/etched_group_box.h"

#include <QFontMetrics>
#include <QPainter>

namespace fw::ui {

QRect EtchedGroupBox::Inside() const {
    return rect().adjusted(2, fontMetrics().height() / 2 + 2, -2, -2);
}

void EtchedGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics fm(font());
    const QRect frame = rect().adjusted(0, fm.height() / 2, -1, -1);
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Light));
    // The light rectangle goes first, so that the dark one covers it where they cross.
    painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (title().isEmpty()) return;
    const int nIndent = fm.averageCharWidth();
    const QRect text(nIndent, 0, fm.horizontalAdvance(title()) + nIndent, fm.height());
    // Blanks both lines behind the caption: a 60 pixel title with 6 pixel characters clears 66
    // pixels from x = 6.
    painter.fillRect(text, pal.color(QPalette::Window));
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter, title());
}

}  // namespace fw::ui
