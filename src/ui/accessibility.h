#pragma once

#include <QComboBox>

namespace fw::ui {

// Whether an assistive technology listens: what the platform tells at the
// first call, then each change it announces. Views that do extra work for
// screen readers do it only then.
bool AssistiveTechnologyActive();

// An editable combo box that screen readers call by its accessible name
// whatever it holds (Qt's own interface on this platform speaks the text
// of the edit part as the name); its value is the text it holds. Otherwise
// it offers what Qt's own interface offers: the drop-down list with its
// items, the edit part, and the action that opens and closes the list.
class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget* pParent = nullptr);
    void showPopup() override;
    // Closes the drop-down list. An item selected in it since it opened, as
    // assistive technology chooses one, becomes the combo box's item; with
    // none, the text stays as it is (also a typed text that is no item).
    void ClosePopupTakingChoice();

private:
    int m_nRowAtOpen = -1;
};

}  // namespace fw::ui
