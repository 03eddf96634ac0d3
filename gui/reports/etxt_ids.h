// Ids of the report editor window: its form, the text control, the
// commands of its toolbars, keys and menus.
#pragma once

// Numbers the report editor's form, its controls and the commands that toolbar buttons, keys and
// menus send. Commands and controls share one number space here, so a new id has to differ from
// the others that reach the same window. Dialog ids are counted separately: 11505 is both the
// underline command and the formula overview's form. The numbers do not follow the order of the
// buttons.
inline constexpr int IDD_ETXT_SUBDLG = 11623;
inline constexpr int IDC_ETXT_BUTTON = 1000;
inline constexpr int IDC_ETXT_RICHEDIT = 4677;

// First toolbar.
inline constexpr int ID_ETXT_CUT = 11529;
inline constexpr int ID_ETXT_COPY = 11535;
inline constexpr int ID_ETXT_PASTE = 11536;
inline constexpr int ID_ETXT_UNDO = 11537;
inline constexpr int ID_ETXT_REDO = 11538;
inline constexpr int ID_ETXT_FIND = 11539;
inline constexpr int ID_ETXT_REPLACE = 11540;
inline constexpr int ID_ETXT_NEW_TABLE = 11541;
inline constexpr int ID_ETXT_EDIT_TABLE = 11542;
// This command lies in the 40000 block although its neighbours on the toolbar are numbered from
// 11500 up.
inline constexpr int ID_ETXT_SETTINGS = 40011;
inline constexpr int ID_ETXT_FORMULAS = 11545;
inline constexpr int ID_ETXT_CALCULATE = 11544;
inline constexpr int ID_ETXT_FORMULA = 11525;
inline constexpr int ID_ETXT_BOLD = 11503;
inline constexpr int ID_ETXT_ITALIC = 11504;
inline constexpr int ID_ETXT_UNDERLINE = 11505;
inline constexpr int ID_ETXT_SUBSCRIPT = 11526;
inline constexpr int ID_ETXT_SUPERSCRIPT = 11527;
inline constexpr int ID_ETXT_SYMBOL = 40049;
inline constexpr int ID_ETXT_INSERT = 40050;
inline constexpr int ID_ETXT_HELP = 40033;

// Second toolbar.
inline constexpr int IDC_ETXT_STYLE = 11522;
inline constexpr int IDC_ETXT_HEIGHT = 11524;
inline constexpr int ID_ETXT_LEFT = 11506;
inline constexpr int ID_ETXT_CENTER = 11507;
inline constexpr int ID_ETXT_RIGHT = 11509;
inline constexpr int ID_ETXT_JUSTIFY = 11528;
inline constexpr int ID_ETXT_SPACING = 11530;
inline constexpr int ID_ETXT_NUMBERING = 11531;
inline constexpr int ID_ETXT_BULLETS = 11532;
inline constexpr int ID_ETXT_INDENT = 11533;
inline constexpr int ID_ETXT_OUTDENT = 11534;
inline constexpr int IDC_ETXT_ZOOM = 11546;
inline constexpr int ID_ETXT_MACROS = 40003;
inline constexpr int ID_ETXT_TAKEOVER = 11547;
inline constexpr int ID_ETXT_CALC_OPEN = 40044;

// Keys.
inline constexpr int ID_ETXT_PAGE_BREAK = 40001;
inline constexpr int ID_ETXT_FORMULA_KEY = 40034;
inline constexpr int ID_ETXT_FIND_NEXT = 40035;
inline constexpr int ID_ETXT_REPLACE_NEXT = 40042;
inline constexpr int ID_ETXT_DATABASE = 40043;
inline constexpr int ID_ETXT_SYMBOL_DLG = 40051;
inline constexpr int ID_ETXT_INPUT_CALC = 40052;
// Alt+0..Alt+5 are 40036..40041, Alt+6..Alt+9 40045..40048.
inline constexpr int ID_ETXT_STYLE0 = 40036;
// Digits 6 to 9 count from here after subtracting 6, so Alt+7 is 40046.
inline constexpr int ID_ETXT_STYLE6 = 40045;

// The formula overview and the input values.
inline constexpr int IDD_ETXT_FORMULA = 11505;
inline constexpr int IDC_ETXT_FORMULA_GRID = 11556;
inline constexpr int IDD_ETXT_INPUTVAL = 11622;
// Form and grid carry the same number, so it has to be clear from the context whether a form or a
// control is meant.
inline constexpr int IDC_ETXT_INPUTVAL_GRID = 11622;
