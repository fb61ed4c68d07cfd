#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace fw::test {

// What a control is called in a problem: its id, else its text, else its class.
inline QString NameOf(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    if (auto* pLabel = qobject_cast<const QLabel*>(w)) return '"' + pLabel->text() + '"';
    if (auto* pGroup = qobject_cast<const QGroupBox*>(w)) return "group \"" + pGroup->title() + '"';
    if (auto* pButton = qobject_cast<const QAbstractButton*>(w)) return '"' + pButton->text() + '"';
    return QString::fromLatin1(w->metaObject()->className());
}

// A group box or a sunken panel: drawn behind the controls it holds.
inline bool IsFrame(const QWidget* w) {
    return qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QFrame::staticMetaObject;
}

// Where the controls a frame holds may lie: inside its border. A group box
// is drawn the classic way, its etched frame (two lines) starting halfway
// down its title, which nothing may cover.
inline QRect InsideOf(const QWidget* pFrame) {
    if (auto* pGroup = qobject_cast<const QGroupBox*>(pFrame)) {
        const int nTitleHalf = pGroup->fontMetrics().height() / 2;
        return pGroup->geometry().adjusted(2, nTitleHalf + 2, -2, -2);
    }
    return pFrame->contentsRect().translated(pFrame->pos());
}

inline QRect TitleOf(const QWidget* pFrame) {
    auto* pGroup = qobject_cast<const QGroupBox*>(pFrame);
    if (!pGroup || pGroup->title().isEmpty()) return {};
    const QFontMetrics fm = pGroup->fontMetrics();
    return QRect(pGroup->x(), pGroup->y(),
                 fm.horizontalAdvance(pGroup->title()) + 3 * fm.averageCharWidth(), fm.height());
}

// Texts that grow to their font: labels and check boxes.
inline bool IsCaption(const QWidget* w) {
    if (auto* pLabel = qobject_cast<const QLabel*>(w)) return !pLabel->text().isEmpty();
    return qobject_cast<const QCheckBox*>(w) != nullptr;
}

// Where a caption's ink lies: a label's text at its alignment, a check
// box whole.
inline QRect InkOf(const QWidget* w) {
    auto* pLabel = qobject_cast<const QLabel*>(w);
    if (!pLabel) return w->geometry();
    const int nText = std::min(pLabel->fontMetrics().size(0, pLabel->text()).width(), w->width());
    QRect ink = w->geometry();
    if (pLabel->alignment() & Qt::AlignRight)
        ink.setLeft(ink.right() + 1 - nText);
    else if (pLabel->alignment() & Qt::AlignHCenter)
        ink.adjust((ink.width() - nText) / 2, 0, -(ink.width() - nText + 1) / 2, 0);
    else
        ink.setWidth(nText);
    return ink;
}

// Every problem of a window's layout: two controls that overlap where the
// layout does not put one inside a frame, a control that crosses a frame's
// border, a caption closer than 2 pixels to the control beside it, a
// label whose text does not fit it.
inline QStringList LayoutProblems(QWidget* pWindow) {
    QStringList problems;
    std::vector<QWidget*> shown;
    for (QWidget* w : pWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->isWindow()) shown.push_back(w);
    for (QWidget* w : shown) {
        if (auto* pLabel = qobject_cast<QLabel*>(w); pLabel && !pLabel->text().isEmpty()) {
            const QFontMetrics fm = pLabel->fontMetrics();
            if (fm.size(0, pLabel->text()).width() > pLabel->width())
                problems << NameOf(w) + " is cut";
        }
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            const QString pair = NameOf(a) + " / " + NameOf(b);
            if (IsFrame(a) || IsFrame(b)) {
                const bool bInA = IsFrame(a) && InsideOf(a).contains(b->geometry());
                const bool bInB = IsFrame(b) && InsideOf(b).contains(a->geometry());
                if (a->geometry().intersects(b->geometry()) && !bInA && !bInB)
                    problems << pair + " cross";
                if (TitleOf(a).intersects(b->geometry()) || TitleOf(b).intersects(a->geometry()))
                    problems << pair + ": on the title";
                continue;
            }
            if (a->geometry().intersects(b->geometry())) {
                problems << pair + " overlap";
                continue;
            }
            const bool bCaption = IsCaption(a) || IsCaption(b);
            if (bCaption && InkOf(a).adjusted(-2, 0, 2, 0).intersects(InkOf(b)))
                problems << pair + " less than 2 pixels apart";
        }
    }
    return problems;
}

}  // namespace fw::test
