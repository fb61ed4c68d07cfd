#pragma once

#include <QFont>
#include <QRect>

namespace fw::ui {

// The window layouts are given in dialog units of an 8-point "MS Sans Serif"
// font; where that family is missing, Liberation Sans stands in for it.
QFont DialogFont();

// Converts dialog units to pixels with the base units of a font: a
// horizontal unit is a quarter of the average character width, a vertical
// unit an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font = DialogFont());
    int X(int nUnits) const;
    int Y(int nUnits) const;
    QRect Rect(int x, int y, int w, int h) const;
    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }

private:
    int m_nBaseX;
    int m_nBaseY;
};

}  // namespace fw::ui
