// Ids of the report editor's dialogs: search, replace, settings, macro
// files, special characters, table editor and database import.
#pragma once
#include "gui/framework/framework_ids.h"

// Gives the numbers by which the editor's dialogs and their controls are looked up. The IDD_
// values name whole forms; the IDC_ values name controls inside one form. A control number is
// unique within its own form but not across forms, so a lookup has to start from the right dialog.
// For instance 1009 and 1016 each stand for controls of two different dialogs, as do 11561 and
// 11562.
inline constexpr int IDD_ETXT_SETTINGS = 103;
inline constexpr int IDD_ETXT_VBS = 104;
inline constexpr int IDD_ETXT_GRID = 11503;
inline constexpr int IDD_ETXT_SEARCH = 11510;
inline constexpr int IDD_ETXT_REPLACE = 11511;
inline constexpr int IDD_ETXT_MAT = 11512;
inline constexpr int IDD_ETXT_SYMBOL = 11513;

// Search and replace (11510, 11511).
inline constexpr int IDC_SEARCH_TEXT = 11557;
inline constexpr int IDC_SEARCH_CASE = 11558;
inline constexpr int IDC_SEARCH_WHOLE_WORD = 11559;
inline constexpr int IDC_SEARCH_UP = 11560;
inline constexpr int IDC_SEARCH_DOWN = 11561;
inline constexpr int IDC_SEARCH_WHOLE_TEXT = 11562;
inline constexpr int IDC_SEARCH_REPLACE_TEXT = 11563;
inline constexpr int IDC_SEARCH_ASK = 11564;
inline constexpr int IDC_SEARCH_REPLACE_ALL = 11565;

// Settings (103).
inline constexpr int IDC_SETTINGS_GEN_ERRORS = 1007;
inline constexpr int IDC_SETTINGS_OVERWRITTEN = 1008;
inline constexpr int IDC_SETTINGS_UNKNOWN_VAR = 1009;
inline constexpr int IDC_SETTINGS_LT_CMD = 1023;
inline constexpr int IDC_SETTINGS_LT_HIDE = 1024;
inline constexpr int IDC_SETTINGS_START_PAGE = 1025;

// Macro files (104).
inline constexpr int IDC_VBS_TEVO_FILE = 1009;
inline constexpr int IDC_VBS_USER_FILE = 1010;
inline constexpr int IDC_VBS_EDIT_TEVO = 1011;
inline constexpr int IDC_VBS_EDIT_USER = 1012;
inline constexpr int IDC_VBS_EDIT_DOC = 1013;
inline constexpr int IDC_VBS_BROWSE = 1014;
inline constexpr int IDC_VBS_HELP = 1015;
inline constexpr int IDC_VBS_SCRIPT_HELP = 1016;

// Special characters (11513): the enlargement with its spin (one control),
// the buttons 11570 ... 11714.
inline constexpr int IDC_SYMBOL_ENLARGE = 1001;
inline constexpr int IDC_SYMBOL_SPIN = 1003;
inline constexpr int IDC_SYMBOL_FIRST = 11570;
// The range holds 145 buttons and a button's id is the first id plus its index: index 0 is 11570,
// index 144 is 11714. Changing either end changes the number of buttons.
inline constexpr int IDC_SYMBOL_LAST = 11714;

// Table editor (11503).
inline constexpr int IDC_GRID_CURRENT = 1016;
inline constexpr int IDC_GRID_NEW_WIDTH = 1017;
inline constexpr int IDC_GRID_MODE = 1018;
inline constexpr int IDC_GRID_APPLY_WIDTH = 1019;
inline constexpr int IDC_GRID_APPLY_COUNTS = 1021;
inline constexpr int IDC_GRID_HELP = 1022;
inline constexpr int IDC_GRID_SKETCH = 11522;
inline constexpr int IDC_GRID_COLS = 11549;
inline constexpr int IDC_GRID_ROWS = 11550;
inline constexpr int IDC_GRID_SAVE_TEMPLATE = 11555;
inline constexpr int IDC_GRID_LOAD_TEMPLATE = 11556;

// Database import (11512).
inline constexpr int IDC_MAT_TREE = 11561;
inline constexpr int IDC_MAT_GRID = 11562;

// The preview of the report import's file dialog.
inline constexpr int IDC_IMPORT_DOC_PREVIEW = 4677;
