// Ids of the load-combination dialogs' forms and controls: each control of
// a form carries its id as the property "ctrlId" and its constant's name as
// its object name.
#pragma once
#include "gui/framework/framework_ids.h"

// CLKDlg: the actions of a position.
inline constexpr int IDD_LK_DLG = 510;
inline constexpr int IDC_LK_GRID = 25058;
inline constexpr int IDC_LK_GAMMA_INF = 11110;
inline constexpr int IDC_LK_GINF_FACTOR = 11111;
inline constexpr int IDC_LK_HEIGHT_LABEL = 11130;
inline constexpr int IDC_LK_HEIGHT = 11129;
inline constexpr int IDC_LK_SHOW_RULES = 11054;
inline constexpr int IDC_LK_GENERATE_RULES = 11055;

// CLKResultDlg: the combinations generated.
inline constexpr int IDD_LK_RESULT = 511;
inline constexpr int IDC_LK_RESULT_GRID = 11057;
