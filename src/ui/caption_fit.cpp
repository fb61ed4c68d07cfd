#include "ui/caption_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include <algorithm>

#include "ui/etched_group_box.h"

namespace fw::ui {

namespace {

// The room a caption's text takes in its current font.
int NeededWidth(const QWidget* pCaption) {
    if (auto* pLabel = qobject_cast<const QLabel*>(pCaption))
        return pLabel->fontMetrics().size(0, pLabel->text()).width() + 2 * pLabel->margin();
    return pCaption->sizeHint().width();
}

// The inside of a frame drawn behind other controls, or an empty rectangle
// for any other control.
QRect InsideOfFrame(const QWidget* pWidget) {
    if (auto* pGroup = qobject_cast<const EtchedGroupBox*>(pWidget))
        return pGroup->Inside().translated(pGroup->pos());
    // A sunken panel is a plain frame.
    if (pWidget->metaObject() == &QFrame::staticMetaObject)
        return pWidget->contentsRect().translated(pWidget->pos());
    return {};
}

bool SharesRow(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The columns, left and right inclusive, that a caption on the row of
// layout may take.
std::pair<int, int> FreeColumns(const QWidget* pCaption, const QRect& layout) {
    const QWidget* pParent = pCaption->parentWidget();
    int nLeft = kCaptionGap, nRight = pParent->width() - 1 - kCaptionGap;
    for (const QObject* pObject : pParent->children()) {
        auto* pOther = qobject_cast<const QWidget*>(pObject);
        if (!pOther || pOther == pCaption || pOther->isWindow()) continue;
        const QRect inside = InsideOfFrame(pOther);
        if (inside.contains(layout)) {
            nLeft = std::max(nLeft, inside.left() + kCaptionGap);
            nRight = std::min(nRight, inside.right() - kCaptionGap);
            continue;
        }
        const QRect other = pOther->geometry();
        if (!SharesRow(other, layout) || other.intersects(layout)) continue;
        if (other.right() < layout.left()) nLeft = std::max(nLeft, other.right() + 1 + kCaptionGap);
        if (other.left() > layout.right())
            nRight = std::min(nRight, other.left() - 1 - kCaptionGap);
    }
    return {std::min(nLeft, layout.left()), std::max(nRight, layout.right())};
}

}  // namespace

void FitCaption(QWidget* pCaption, const QRect& layout, Qt::Alignment align) {
    QRect geometry = layout;
    const auto [nLeft, nRight] = FreeColumns(pCaption, layout);
    // Grows by what is missing (or a share of it), first on its free side,
    // then on the other.
    auto grow = [&](bool bLeftward, int nShare) {
        const int nMissing = (NeededWidth(pCaption) - geometry.width() + nShare - 1) / nShare;
        if (nMissing <= 0) return;
        if (bLeftward)
            geometry.setLeft(std::max(nLeft, geometry.left() - nMissing));
        else
            geometry.setRight(std::min(nRight, geometry.right() + nMissing));
    };
    const bool bRightAligned = (align & Qt::AlignRight) != 0;
    if (align & Qt::AlignHCenter) grow(true, 2);
    grow(bRightAligned, 1);
    grow(!bRightAligned, 1);
    QFont font = pCaption->font();
    while (NeededWidth(pCaption) > geometry.width() && font.pointSizeF() > 5.0) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        pCaption->setFont(font);
    }
    pCaption->setGeometry(geometry);
}

}  // namespace fw::ui
