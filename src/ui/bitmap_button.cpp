/*
 * Draws a button from pictures loaded once, in the constructor, under names made of the caption
 * and a letter for the look. Each paint asks CurrentLook for the look that fits the widget's state
 * and draws its picture, or a plain captioned face if that picture is null. The normal picture,
 * when present, also sets the button's fixed size.
 */
#include "ui/bitmap_button.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace fw::ui {

namespace {
// Indexed by Look, so the letters must stay in the order of its values.
const char kLookLetters[] = "UDFX";
}

BitmapButton::BitmapButton(const QString& caption, QSize fallbackSize, QWidget* pParent)
    : QAbstractButton(pParent), m_strCaption(caption), m_size(fallbackSize) {
    setText(caption);
    for (int i = 0; i < LookCount; ++i)
        m_pictures[i].load(
            QStringLiteral(":/bitmaps/%1%2.bmp").arg(caption, QChar(kLookLetters[i])));
    if (!m_pictures[Normal].isNull()) m_size = m_pictures[Normal].size();
    setFixedSize(m_size);
    setFocusPolicy(Qt::StrongFocus);
}

BitmapButton::Look BitmapButton::CurrentLook() const {
    // A disabled button without its own picture borrows the normal one; lacking both, it gets the
    // plain face.
    if (!isEnabled())
        return m_pictures[Disabled].isNull() && !m_pictures[Normal].isNull() ? Normal : Disabled;
    // Pressed is tested before focus, so a focused button still shows its press.
    if (isDown()) return Pressed;
    if (hasFocus()) return Focused;
    return Normal;
}

QString BitmapButton::CurrentPictureName() const {
    return m_strCaption + QChar(kLookLetters[CurrentLook()]);
}

QSize BitmapButton::sizeHint() const {
    return m_size;
}

void BitmapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& picture = m_pictures[CurrentLook()];
    if (picture.isNull()) {
        DrawCaption(painter);
        return;
    }
    painter.drawPixmap(0, 0, picture);
}

// Stands in for the pictures until they exist: a plain button face with the
// caption in small type.
void BitmapButton::DrawCaption(QPainter& painter) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    QFont small = font();
    small.setPixelSize(7);
    painter.setFont(small);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // Only the part after the last underscore is drawn: A_B gives B.
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextWrapAnywhere,
                     m_strCaption.section(QLatin1Char('_'), -1));
}

}  // namespace fw::ui
