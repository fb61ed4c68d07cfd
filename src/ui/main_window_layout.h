#pragma once

#include <span>

namespace fw::ui {

// What each entry of a window layout builds.
enum class ControlKind {
    GroupBox,
    SunkenPanel,  // an empty frame with a sunken edge behind a row of fields
    Label,
    RightLabel,
    Edit,
    DigitsEdit,  // accepts digits only
    ComboBox,    // editable, with a drop-down list
    Spin,        // up/down arrows of the edit listed just before it
    PushButton,
    CheckBox,
    AnchorButton,  // a check box drawn as a push button
    BitmapButton,  // caption names its pictures
    List,
};

// One control of a window, placed in dialog units. Entries come in the
// window's tab order.
struct LayoutItem {
    ControlKind kind;
    int nId;                 // 0 for labels, frames and group boxes
    const char* pszCaption;  // label text, button caption or picture name
    int x, y, w, h;
    // Name spoken by screen readers; nullptr takes the control's tooltip.
    const char* pszAccessibleName;
};

inline constexpr int kMainWindowWidth = 330;  // dialog units
inline constexpr int kMainWindowHeight = 254;

// The editor window's controls.
std::span<const LayoutItem> MainWindowLayout();
// The Ext combo box's items, in their order.
std::span<const char* const> ExtComboItems();

}  // namespace fw::ui
