#pragma once

#include <QComboBox>

namespace fw::ui {

// Whether an assistive technology listens: what the platform tells at the
// first call, then each change it announces. Views that do extra work for
// screen readers do it only then.
bool AssistiveTechnologyActive();

// An editable combo box that screen readers call by its accessible name
// whatever it holds (Qt's own interface on this platform speaks the text
// of the edit part as the name); its value is the text it holds.
class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget* pParent = nullptr);
};

}  // namespace fw::ui
