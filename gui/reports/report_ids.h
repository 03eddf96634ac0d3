// Ids of the report dialogs' forms and controls.
#pragma once
#include "gui/framework/framework_ids.h"

// Tab 0 of the main dialog: the variable definitions.
inline constexpr int IDD_DLG_VARDEF = 509;
inline constexpr int IDC_VARDEF_GRID = 11050;

// The value-import dialogs.
inline constexpr int IDD_DLG_IMPORTVAL = 522;
inline constexpr int IDD_DLG_SIMPLE_IMPORTVAL = 536;
inline constexpr int IDC_IMPORT_POSLIST = 11076;
inline constexpr int IDC_IMPORT_TREE = 11077;
inline constexpr int IDC_IMPORT_GRID = 11079;
inline constexpr int IDC_IMPORT_TAKE = 11080;
inline constexpr int IDC_IMPORT_RELEASE = 11081;
inline constexpr int IDC_IMPORT_RELEASE_ALL = 11082;
