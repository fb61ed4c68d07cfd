#pragma once

#include <QGroupBox>

namespace fw::ui {

// A group box drawn the classic way, whatever the style: an etched frame
// whose top line runs through the middle of the caption. Every window of
// the program draws its group boxes so.
class EtchedGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit EtchedGroupBox(const QString& title, QWidget* pParent = nullptr)
        : QGroupBox(title, pParent) {}

    // Where the controls it frames may lie: inside the two lines of the
    // frame, below the top line.
    QRect Inside() const;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace fw::ui
