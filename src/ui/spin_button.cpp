#include "ui/spin_button.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace fw::ui {

SpinButton::SpinButton(QWidget* pParent)
    : QWidget(pParent), m_pUp(MakeArrow(Qt::UpArrow, +1)), m_pDown(MakeArrow(Qt::DownArrow, -1)) {
    setFocusPolicy(Qt::NoFocus);
    // A box that a step opens (a field that holds no number) must not find
    // the arrow still repeating under it and after it.
    if (pParent) pParent->window()->installEventFilter(this);
}

void SpinButton::Release() {
    // An arrow no longer down stops its repeat timer and ignores the
    // mouse release that follows.
    m_pUp->setDown(false);
    m_pDown->setDown(false);
}

QToolButton* SpinButton::MakeArrow(Qt::ArrowType arrow, int nDelta) {
    auto* pButton = new QToolButton(this);
    pButton->setArrowType(arrow);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setAutoRaise(false);
    // Held down, an arrow keeps stepping, as an up-down control does.
    pButton->setAutoRepeat(true);
    pButton->setAutoRepeatDelay(400);
    pButton->setAutoRepeatInterval(60);
    connect(pButton, &QToolButton::clicked, this, [this, nDelta]() { Q_EMIT Stepped(nDelta); });
    return pButton;
}

void SpinButton::SetBuddy(QLineEdit* pEdit) {
    if (m_pBuddy) m_pBuddy->removeEventFilter(this);
    m_pBuddy = pEdit;
    if (m_pBuddy) m_pBuddy->installEventFilter(this);
}

void SpinButton::AttachToEdit(QLineEdit* pEdit, int nWidth) {
    const QRect edit = pEdit->geometry();
    pEdit->resize(edit.width() - nWidth, edit.height());
    setGeometry(edit.right() - nWidth + 1, edit.y(), nWidth, edit.height());
    SetBuddy(pEdit);
}

bool SpinButton::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::WindowBlocked && pWatched == window()) Release();
    if (pWatched == m_pBuddy && pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
            Q_EMIT Stepped(nKey == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void SpinButton::resizeEvent(QResizeEvent*) {
    const int nUpHeight = height() / 2;
    m_pUp->setGeometry(0, 0, width(), nUpHeight);
    m_pDown->setGeometry(0, nUpHeight, width(), height() - nUpHeight);
}

}  // namespace fw::ui
