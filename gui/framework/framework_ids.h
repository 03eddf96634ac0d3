// The ids every form shares (the buttons that end a dialog, help) and those
// of the framework's own small dialogs.
#pragma once

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDHELP = 9;

// The progress window.
inline constexpr int IDD_PROGRESS = 504;
inline constexpr int IDC_PROGRESS_BAR = 11000;
inline constexpr int IDC_PROGRESS_PERCENT = 11001;
inline constexpr int IDC_PROGRESS_STATUS = 11002;

// The self-closing information.
inline constexpr int IDD_SHORT_INFO = 508;
inline constexpr int IDC_SHORT_INFO_TEXT = 13368;

// The general output settings.
inline constexpr int IDD_DLG_ALLG = 517;
inline constexpr int IDC_ALLG_FREE_TEXT = 11071;
inline constexpr int IDC_ALLG_FIRST_PAGE = 11072;  // the edit with its up-down arrows (11073)
inline constexpr int IDC_ALLG_PAGE_BREAK = 11075;
inline constexpr int IDC_ALLG_THICK_LINES = 11138;

// The imported values that are no longer available.
inline constexpr int IDD_IMPVAL_WARNING = 562;
inline constexpr int IDC_IMPVAL_TREE = 11159;
inline constexpr int IDC_IMPVAL_REMOVE_ALL = 11160;
