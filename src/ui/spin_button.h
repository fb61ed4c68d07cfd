#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace fw::ui {

// The up/down arrows of a spin field, a control of their own beside their
// edit. They hold no number: each arrow click, and the Up or Down key while
// the edit has the focus, asks for one step and the editor's spin field
// decides what it means. They never take the focus.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* pParent = nullptr);
    // The edit whose Up and Down keys step this spin.
    void SetBuddy(QLineEdit* pEdit);
    // Takes its place at the right end of pEdit, which gives up nWidth for
    // it, at the edit's height, and makes pEdit its buddy: the up-down
    // control's place beside its edit.
    void AttachToEdit(QLineEdit* pEdit, int nWidth);
    // Lets go of an arrow held down: it stops repeating, and its release
    // steps nothing. Done by itself when a modal window opens over this
    // spin's window, which then takes no input.
    void Release();

Q_SIGNALS:
    // +1 for up, -1 for down.
    void Stepped(int nDelta);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    QToolButton* MakeArrow(Qt::ArrowType arrow, int nDelta);

    QToolButton* m_pUp;
    QToolButton* m_pDown;
    QLineEdit* m_pBuddy = nullptr;
};

}  // namespace fw::ui
