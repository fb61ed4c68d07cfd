/*
 * Holds the editor window's contents as constant data: one table that places each control in
 * dialog units, and one list of file extensions for a combo box. Nothing here creates a widget; a
 * caller walks the table through a span and builds a control for each entry according to its kind.
 * Both arrays are constexpr and have static storage, so the spans and the string pointers in them
 * stay valid for the whole run and can be read at any time, in any order. The position of an entry
 * in the table carries meaning as well as its fields, so a reorder changes the window.
 */
#include "ui/main_window_layout.h"

#include "core/control_ids.h"

namespace fw::ui {

namespace {

using K = ControlKind;

// Each Spin must directly follow its DigitsEdit, since it belongs to the edit listed before it; an
// edit slipped between them would take over the arrows. Sunken panels precede the fields they lie
// behind, so widgets created in table order stack above them. Rows step by 19 units (16, 35, 54,
// 73), a 16-unit panel plus a gap of 3. Moving a row means moving its panel, label, edit, spin and
// buttons together, and the "<<" labels of the upper group stand near the table's end. The list
// ends at 180 + 143 = 323 of 330 units across, leaving a margin of 7.
constexpr LayoutItem kLayout[] = {
    // "Add/Replace Info"
    {K::SunkenPanel, 0, "", 12, 16, 98, 16, ""},
    {K::SunkenPanel, 0, "", 113, 16, 56, 16, ""},
    {K::SunkenPanel, 0, "", 12, 35, 98, 16, ""},
    {K::SunkenPanel, 0, "", 113, 35, 56, 16, ""},
    {K::SunkenPanel, 0, "", 12, 54, 98, 16, ""},
    {K::SunkenPanel, 0, "", 12, 73, 98, 16, ""},
    {K::RightLabel, 0, "Prefix:", 27, 19, 20, 8, ""},
    {K::Edit, IDC_PREFIX, "", 49, 17, 58, 12, "Prefix"},
    {K::Label, 0, "Ext:", 116, 20, 13, 8, ""},
    {K::ComboBox, IDC_EXT, "", 130, 17, 34, 64, "Ext"},
    {K::RightLabel, 0, "Digits:", 27, 38, 20, 8, ""},
    {K::DigitsEdit, IDC_DIGITS, "", 49, 37, 30, 12, "Digits"},
    {K::Spin, IDC_DIGITS_SPIN, "", 74, 36, 10, 12, "Digits spin"},
    {K::PushButton, IDC_DIGITS_DEFAULT, "D", 92, 37, 15, 12, nullptr},
    {K::CheckBox, IDC_DECREMENT, "Decrement", 116, 37, 48, 12, "Decrement"},
    {K::SunkenPanel, 0, "", 12, 110, 158, 16, ""},
    {K::SunkenPanel, 0, "", 12, 129, 158, 16, ""},
    {K::SunkenPanel, 0, "", 12, 148, 158, 16, ""},
    {K::SunkenPanel, 0, "", 12, 167, 158, 16, ""},
    {K::RightLabel, 0, "Multiplier:", 17, 58, 30, 8, ""},
    {K::DigitsEdit, IDC_MULTIPLIER, "", 49, 56, 30, 12, "Multiplier"},
    {K::Spin, IDC_MULTIPLIER_SPIN, "", 74, 56, 10, 12, "Multiplier spin"},
    {K::PushButton, IDC_MULTIPLIER_DEFAULT, "D", 92, 56, 15, 12, nullptr},
    {K::RightLabel, 0, "1st Frame:", 13, 76, 34, 8, ""},
    {K::DigitsEdit, IDC_FIRST_FRAME, "", 49, 75, 30, 12, "1st Frame"},
    {K::Spin, IDC_FIRST_FRAME_SPIN, "", 74, 75, 10, 12, "1st Frame spin"},
    {K::PushButton, IDC_FIRST_FRAME_DEFAULT, "D", 92, 75, 15, 12, nullptr},
    {K::GroupBox, 0, "Add/Replace Info", 7, 6, 167, 88, ""},

    // "Selection Info"
    {K::RightLabel, 0, "Start:", 42, 113, 18, 8, ""},
    {K::DigitsEdit, IDC_START, "", 62, 112, 45, 12, "Start"},
    {K::Spin, IDC_START_SPIN, "", 102, 112, 10, 12, "Start spin"},
    {K::Label, 0, "<<", 111, 114, 9, 8, ""},
    {K::PushButton, IDC_FIRST, "First", 125, 112, 19, 12, "First"},
    {K::PushButton, IDC_TO_END, "End", 148, 112, 19, 12, "End"},
    {K::AnchorButton, IDC_NUMBER_ANCHOR, "A", 16, 132, 10, 10, nullptr},
    {K::RightLabel, 0, "Number:", 32, 133, 28, 8, ""},
    {K::DigitsEdit, IDC_NUMBER, "", 62, 131, 45, 12, "Number"},
    {K::Spin, IDC_NUMBER_SPIN, "", 102, 131, 9, 12, "Number spin"},
    {K::Label, 0, "<<", 111, 133, 9, 8, ""},
    {K::PushButton, IDC_NUMBER_DEFAULT, "D", 125, 131, 19, 12, nullptr},
    {K::PushButton, IDC_REST, "Rest", 148, 131, 19, 12, "Rest"},
    {K::AnchorButton, IDC_END_ANCHOR, "A", 16, 151, 10, 10, nullptr},
    {K::RightLabel, 0, "End:", 44, 152, 16, 8, ""},
    {K::DigitsEdit, IDC_END, "", 62, 150, 45, 12, "End"},
    {K::Spin, IDC_END_SPIN, "", 102, 150, 9, 12, "End spin"},
    {K::Label, 0, "<<", 111, 152, 9, 8, ""},
    {K::PushButton, IDC_TO_START, "Start", 125, 150, 19, 12, "Start"},
    {K::PushButton, IDC_LAST, "Last", 148, 150, 19, 12, "Last"},
    {K::Label, 0, "Every Nth:", 26, 170, 34, 8, ""},
    {K::DigitsEdit, IDC_EVERY_NTH, "", 62, 168, 45, 12, "Every Nth"},
    {K::Spin, IDC_EVERY_NTH_SPIN, "", 102, 168, 9, 14, "Every Nth spin"},
    {K::Label, 0, "<<", 111, 169, 9, 8, ""},
    {K::PushButton, IDC_EVERY_NTH_DEFAULT, "D", 125, 168, 19, 12, nullptr},

    // The buttons below the form, and the list.
    {K::GroupBox, 0, "Edit", 7, 194, 156, 32, ""},
    {K::BitmapButton, IDC_EDIT_ADD, "EDIT_ADD", 12, 203, 20, 18, nullptr},
    {K::BitmapButton, IDC_EDIT_MOVE, "EDIT_MOVE", 33, 203, 20, 18, nullptr},
    {K::BitmapButton, IDC_EDIT_DELETE, "EDIT_DELETE", 54, 203, 20, 18, nullptr},
    {K::BitmapButton, IDC_EDIT_REPLACE, "EDIT_REPLACE", 75, 203, 20, 18, nullptr},
    {K::BitmapButton, IDC_EDIT_MULTIPLIER, "EDIT_MULTIPLIER", 96, 203, 20, 18, nullptr},
    {K::BitmapButton, IDC_EDIT_COMMENT, "EDIT_COMMENT", 117, 203, 20, 18, nullptr},
    {K::BitmapButton, IDC_EDIT_RESET, "EDIT_RESET", 138, 203, 20, 18, nullptr},
    {K::GroupBox, 0, "", 7, 226, 79, 21, ""},
    {K::BitmapButton, IDC_FILE_NEW, "FILE_NEW", 10, 232, 12, 12, nullptr},
    {K::BitmapButton, IDC_FILE_OPEN, "FILE_OPEN", 25, 232, 12, 12, nullptr},
    {K::BitmapButton, IDC_FILE_SAVE, "FILE_SAVE", 40, 232, 12, 12, nullptr},
    {K::BitmapButton, IDC_FILE_SAVE_AS, "FILE_SAVE_AS", 55, 232, 12, 12, nullptr},
    {K::BitmapButton, IDC_FILE_MERGE, "FILE_MERGE", 70, 232, 12, 12, nullptr},
    {K::BitmapButton, ID_HELP, "HELP", 101, 232, 12, 12, nullptr},
    {K::BitmapButton, IDC_ABOUT, "ABOUT", 116, 232, 12, 12, nullptr},
    {K::BitmapButton, IDC_CLOSE, "CLOSE", 146, 232, 12, 12, nullptr},
    {K::GroupBox, 0, "Selection Info", 7, 100, 167, 88, ""},
    {K::Label, 0, "<<", 81, 77, 9, 8, ""},
    {K::Label, 0, "<<", 81, 58, 9, 8, ""},
    {K::GroupBox, 0, "", 98, 226, 34, 21, ""},
    {K::List, IDC_LIST, "", 180, 7, 143, 240, "Entries"},
    {K::Label, 0, "<<", 81, 38, 9, 8, ""},
};

// Written in lower case without the leading dot. The combo box is editable, so this list offers
// choices and does not limit what can be typed.
constexpr const char* kExtItems[] = {"tga", "tif", "gif", "jpg", "bmp", "psd",
                                     "rgb", "png", "rla", "cin", "yuv"};

}  // namespace

// The span takes its length from the array, so an entry added to the table reaches callers with no
// count to update.
std::span<const LayoutItem> MainWindowLayout() {
    return kLayout;
}
// The pointers lead to null-terminated literals that the caller must not free.
std::span<const char* const> ExtComboItems() {
    return kExtItems;
}

}  // namespace fw::ui
