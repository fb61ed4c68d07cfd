#pragma once

#include <QRect>
#include <Qt>

class QWidget;

namespace fw::ui {

// The gap a grown caption keeps to the control beside it and to the inner
// edge of the frame it sits in, in pixels.
inline constexpr int kCaptionGap = 2;

// Gives a label or check box room for its whole caption where the stand-in
// font runs wider than the layout's. It grows from its layout rectangle
// only into free space on its row: first away from the side it is aligned
// to, then the other way, never past the inside of the panel or group box
// it sits in nor within kCaptionGap of a neighbour; a centred caption grows
// to both sides. Where that room is not enough, the font of that one
// caption shrinks until the caption fits. Call once every control of the
// window is in place.
void FitCaption(QWidget* pCaption, const QRect& layout, Qt::Alignment align);

}  // namespace fw::ui
