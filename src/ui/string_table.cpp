/*
 * Looks up a fixed text by its numeric id in a constant table and hands it out as a QString.
 * LoadString walks kStrings from the front and converts the first row whose id matches, so if two
 * rows shared an id the later one would never be seen. The rows hold plain pointers, and a new
 * QString is made on each call.
 */
#include "ui/string_table.h"

#include <algorithm>
#include <iterator>

#include "core/control_ids.h"

namespace fw::ui {

namespace {

struct StringEntry {
    int nId;
    // Must end in a null, which is where the conversion stops; the literals below live for the
    // whole run.
    const char* pszText;
};

// Kept as written, spelling included: these are the texts users know.
constexpr StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "&About Framewright..."},
    {IDC_PREFIX, "File name prefix [with optional path]"},
    {IDC_START, "Start frame"},
    {IDC_END, "End frame"},
    {IDC_NUMBER, "Number of frames"},
    {IDC_MULTIPLIER, "Multiplier"},
    {IDC_FIRST, "Move to start of list"},
    {IDC_TO_END, "Move to end entry"},
    {IDC_LAST, "Move to last entry"},
    {IDC_NUMBER_DEFAULT, "Default number of entries"},
    {IDC_REST, "Make equal rest of entries"},
    {IDC_MULTIPLIER_DEFAULT, "Default multiplier value"},
    {IDC_FILE_NEW, "New"},
    {IDC_FILE_OPEN, "Open..."},
    {IDC_FILE_SAVE, "Save"},
    {IDC_FILE_SAVE_AS, "Save As..."},
    {IDC_FILE_MERGE, "Merge..."},
    {IDC_ABOUT, "About..."},
    {IDC_TO_START, "Change to Start value"},
    {IDC_DIGITS, "Number of trailing digits"},
    {IDC_EXT, "File name extension"},
    {IDC_FIRST_FRAME_DEFAULT, "Default begining value"},
    {IDC_EDIT_ADD, "Add a Number of frames at Start position"},
    {IDC_EDIT_DELETE, "Delete selected entries"},
    {IDC_EDIT_MOVE, "Move selected entries to another position"},
    {IDC_EDIT_RESET, "Reset"},
    {IDC_EDIT_COMMENT, "Add comment"},
    {IDC_DIGITS_DEFAULT, "Default number of digits"},
    {IDC_CLOSE, "Close"},
    {IDC_EDIT_MULTIPLIER, "Change multiplier of selected entries"},
    {IDC_EDIT_REPLACE, "Replace selected entries"},
    {IDC_DECREMENT, "Decremental numbering"},
    {IDC_FIRST_FRAME, "First frame number"},
    {IDC_EVERY_NTH, "Every Nth frame"},
    {IDC_NUMBER_ANCHOR, "Set Number anchor ON/OFF"},
    {IDC_END_ANCHOR, "Set End anchor ON/OFF"},
    {IDC_EVERY_NTH_DEFAULT, "Default Nth value"},
    {ID_HELP, "Help (F1)"},
};

}  // namespace

QString LoadString(int nId) {
    // The search does not need the rows sorted by id, so a new row can go anywhere.
    const auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                                 [nId](const StringEntry& e) { return e.nId == nId; });
    // The end must be ruled out before the iterator is read. Each byte becomes one character, so a
    // letter stored as two UTF-8 bytes would show as two.
    return it == std::end(kStrings) ? QString() : QString::fromLatin1(it->pszText);
}

}  // namespace fw::ui
