#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace fw::ui {

// An owner-drawn push button that shows one of its pictures, loaded from
// ":/bitmaps/<caption><L>.bmp": L is U normal, D pressed, F focused and X
// disabled (a button without an X picture shows U while disabled). It takes
// the size of its normal picture; while its pictures are missing it draws
// its caption at the size it would have.
class BitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    BitmapButton(const QString& caption, QSize fallbackSize, QWidget* pParent = nullptr);

    // Picture name for the button's present state, e.g. "EDIT_MOVEX" while
    // disabled.
    QString CurrentPictureName() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    enum Look { Normal, Pressed, Focused, Disabled, LookCount };
    Look CurrentLook() const;
    void DrawCaption(QPainter& painter);

    QString m_strCaption;
    QPixmap m_pictures[LookCount];
    QSize m_size;
};

}  // namespace fw::ui
