#pragma once

// Numeric ids of the editor window's controls and commands. They double as
// the widgets' object names and as the keys of the tooltip string table.
namespace fw {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

inline constexpr int IDC_LIST = 1000;
inline constexpr int IDC_PREFIX = 1001;
inline constexpr int IDC_START = 1002;
inline constexpr int IDC_END = 1003;
inline constexpr int IDC_NUMBER = 1004;
inline constexpr int IDC_MULTIPLIER = 1005;
inline constexpr int IDC_FIRST = 1006;  // "First" button
inline constexpr int IDC_START_SPIN = 1007;
inline constexpr int IDC_END_SPIN = 1008;
inline constexpr int IDC_NUMBER_SPIN = 1009;
inline constexpr int IDC_TO_END = 1010;  // "End" button
inline constexpr int IDC_LAST = 1011;
inline constexpr int IDC_NUMBER_DEFAULT = 1012;
inline constexpr int IDC_REST = 1013;
inline constexpr int IDC_MULTIPLIER_DEFAULT = 1014;
inline constexpr int IDC_MULTIPLIER_SPIN = 1015;
inline constexpr int IDC_FILE_NEW = 1016;
inline constexpr int IDC_FILE_OPEN = 1017;
inline constexpr int IDC_FILE_SAVE = 1018;
inline constexpr int IDC_FILE_SAVE_AS = 1019;
inline constexpr int IDC_FILE_MERGE = 1020;
inline constexpr int IDC_ABOUT = 1021;
inline constexpr int IDC_TO_START = 1022;  // "Start" button
inline constexpr int IDC_DIGITS = 1023;
inline constexpr int IDC_DIGITS_SPIN = 1024;
inline constexpr int IDC_EXT = 1025;
inline constexpr int IDC_FIRST_FRAME_DEFAULT = 1026;
inline constexpr int IDC_EDIT_ADD = 1027;
inline constexpr int IDC_EDIT_DELETE = 1028;
inline constexpr int IDC_EDIT_MOVE = 1029;
inline constexpr int IDC_EDIT_RESET = 1030;
inline constexpr int IDC_EDIT_COMMENT = 1031;
inline constexpr int IDC_DIGITS_DEFAULT = 1032;
inline constexpr int IDC_CLOSE = 1034;
inline constexpr int IDC_EDIT_MULTIPLIER = 1035;
inline constexpr int IDC_EDIT_REPLACE = 1036;
inline constexpr int IDC_DECREMENT = 1039;
inline constexpr int IDC_FIRST_FRAME = 1040;
inline constexpr int IDC_FIRST_FRAME_SPIN = 1041;
inline constexpr int IDC_EVERY_NTH = 1042;
inline constexpr int IDC_EVERY_NTH_SPIN = 1043;
inline constexpr int IDC_NUMBER_ANCHOR = 1047;
inline constexpr int IDC_END_ANCHOR = 1048;
inline constexpr int IDC_EVERY_NTH_DEFAULT = 1049;
inline constexpr int ID_HELP = 57670;
// Commands of the window menu that have no button.
inline constexpr int ID_ADD_EXISTING_FRAMES = 32800;

// Controls of the small dialogs (Move Range, Change Entry Multiplier, Add
// Comment): their ids repeat between dialogs.
inline constexpr int IDC_DLG_EDIT = 1001;
inline constexpr int IDC_DLG_ROW_EDIT = 1002;
inline constexpr int IDC_DLG_SPIN = 1007;

// Templates of the windows.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_IFLEDITOR_DIALOG = 102;
inline constexpr int IDD_MOVE_RANGE = 165;
inline constexpr int IDD_ADD_COMMENT = 167;
inline constexpr int IDD_MULTIPLIER = 169;

// The window menu's About item and the help topic every help request opens.
inline constexpr int IDM_ABOUTBOX = 0x0010;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr unsigned kHelpContext = 66558;  // 0x103FE

// Virtual keys the keyboard filter looks at.
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;

}  // namespace fw
