/*
 * Derives pixel sizes from font metrics, so that layouts written in dialog units scale with the
 * font.
 */
#include "ui/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace fw::ui {

QFont DialogFont() {
    const QStringList families = QFontDatabase::families();
    QFont font(families.contains(QStringLiteral("MS Sans Serif"))
                   ? QStringLiteral("MS Sans Serif")
                   : QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Averages 52 letters with rounding: a sample 325 pixels wide gives 325 / 26 = 12, then 13 / 2
    // = 6.
    m_nBaseX = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
    m_nBaseY = fm.height();
}

int DialogUnits::X(int nUnits) const {
    return (nUnits * m_nBaseX + 2) / 4;
}
int DialogUnits::Y(int nUnits) const {
    return (nUnits * m_nBaseY + 4) / 8;
}

// Converts edges rather than sizes, so rectangles that touch in units still touch in pixels.
QRect DialogUnits::Rect(int x, int y, int w, int h) const {
    return QRect(X(x), Y(y), X(x + w) - X(x), Y(y + h) - Y(y));
}

}  // namespace fw::ui
