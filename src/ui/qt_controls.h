#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/ports.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QString;
class QWidget;

namespace fw::ui {

// Bytes of the core to the text a widget shows, and back. Cells and fields
// hold bytes; only what is shown and typed is converted.
QString ToQString(std::string_view strText);
std::string FromQString(const QString& text);
// A tooltip shows text that looks like markup as markup: such a text goes
// escaped, so that what shows is the text itself.
QString PlainToolTip(const QString& text);

// Lets an edit take digits only, as the number fields do.
void SetDigitsOnly(QLineEdit* pEdit);

// A port whose enabled state is that of its widget; Port is the port class.
template <class Port>
class WidgetEnabled : public Port {
public:
    explicit WidgetEnabled(QWidget* pWidget) : m_pWidget(pWidget) {}
    bool IsEnabled() const override;
    void SetEnabled(bool bEnabled) override;

private:
    QWidget* m_pWidget;
};

// Enabled state of any widget.
using WidgetControl = WidgetEnabled<WindowControl>;

// A command's button, and the menu item and keys that run the same
// command: both are enabled together.
class CommandButtonControl : public WindowControl {
public:
    explicit CommandButtonControl(QWidget* pButton) : m_pButton(pButton) {}
    // The command's menu item; it takes the button's state at once.
    void SetAction(QAction* pAction);
    bool IsEnabled() const override;
    void SetEnabled(bool bEnabled) override;

private:
    QWidget* m_pButton;
    QAction* m_pAction = nullptr;
};

class LineEditControl : public WidgetEnabled<TextControl> {
public:
    explicit LineEditControl(QLineEdit* pEdit);
    std::string GetText() const override;
    void SetText(const std::string& strText) override;
    void SetLimitText(int nMaxChars) override;

private:
    QLineEdit* m_pEdit;
};

// The edit part of an editable combo box.
class ComboEditControl : public WidgetEnabled<TextControl> {
public:
    explicit ComboEditControl(QComboBox* pCombo);
    std::string GetText() const override;
    // An item's text selects that item; any other text leaves no item
    // selected, so that an empty text also clears the selection.
    void SetText(const std::string& strText) override;
    void SetLimitText(int nMaxChars) override;

private:
    QComboBox* m_pCombo;
};

// A check box, or a push button that toggles.
class ButtonCheckControl : public WidgetEnabled<CheckControl> {
public:
    explicit ButtonCheckControl(QAbstractButton* pButton);
    bool GetCheck() const override;
    void SetCheck(bool bChecked) override;

private:
    QAbstractButton* m_pButton;
};

// The controls of a window by id. It owns the adapters, not the widgets.
class QtControlSite : public ControlSite {
public:
    void AddText(int nId, std::unique_ptr<TextControl> pControl);
    void AddCheck(int nId, std::unique_ptr<CheckControl> pControl);
    void AddWindow(int nId, std::unique_ptr<WindowControl> pControl);

    TextControl* Text(int nId) override;
    CheckControl* Check(int nId) override;
    // Any control with that id: an edit, a check box or another widget.
    WindowControl* Window(int nId) override;

private:
    std::map<int, std::unique_ptr<TextControl>> m_texts;
    std::map<int, std::unique_ptr<CheckControl>> m_checks;
    std::map<int, std::unique_ptr<WindowControl>> m_windows;
};

}  // namespace fw::ui
