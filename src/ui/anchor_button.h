#pragma once

#include <QPushButton>

namespace fw::ui {

// A check box drawn as a push button (the anchors): while it is on it stays
// pressed in, sunken with a dark face and a light caption, so that a glance
// tells which anchor is on.
class AnchorButton : public QPushButton {
    Q_OBJECT
public:
    AnchorButton(const QString& caption, QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

}  // namespace fw::ui
