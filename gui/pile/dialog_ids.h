// Ids of the main dialog's forms and controls: each control of a form
// carries its id as the property "ctrlId" and its constant's name as its
// object name.
#pragma once
#include "gui/framework/framework_ids.h"

// The main dialog.
inline constexpr int IDD_PILE_DLG = 5000;
inline constexpr int IDC_PILE_TAB = 21000;
inline constexpr int IDC_PILE_PAGES = 21001;  // the page area, never shown

// The settings page. A radio group is named by its first button.
inline constexpr int IDD_PILE_STEU = 5001;
inline constexpr int IDC_STEU_NORM_GROUP = 24110;
inline constexpr int IDC_STEU_NORM_0 = 24024;
inline constexpr int IDC_STEU_NORM_1 = 24025;
inline constexpr int IDC_STEU_NORM_2 = 24026;
inline constexpr int IDC_STEU_LAENDERCODE = 10133;
inline constexpr int IDC_STEU_SYSTEM_GROUP = 21033;
inline constexpr int IDC_STEU_SYSTEM_0 = 21029;
inline constexpr int IDC_STEU_SYSTEM_1 = 21030;
inline constexpr int IDC_STEU_SYSTEM_2 = 21031;
inline constexpr int IDC_STEU_SYSTEM_3 = 21032;
inline constexpr int IDC_STEU_EINSPANNUNG_LABEL = 21020;
inline constexpr int IDC_STEU_EINSPANNUNG = 21021;
inline constexpr int IDC_STEU_EINSPANNUNG_UNIT = 21022;
inline constexpr int IDC_STEU_BERART_GROUP = 21024;
inline constexpr int IDC_STEU_BERART_0 = 21025;
inline constexpr int IDC_STEU_BERART_1 = 21026;
inline constexpr int IDC_STEU_LASTFALL_GROUP = 21034;
inline constexpr int IDC_STEU_LASTFALL_0 = 21027;
inline constexpr int IDC_STEU_LASTFALL_1 = 21028;
inline constexpr int IDC_STEU_OUTPUT_GROUP = -1;  // no id of its own
inline constexpr int IDC_STEU_ALLGEMEIN = 21039;
inline constexpr int IDC_STEU_AUSGABE = 21035;
inline constexpr int IDC_STEU_TGF = 21037;
inline constexpr int IDC_STEU_ERDDRUCK_GROUP = 21011;
inline constexpr int IDC_STEU_NWSTAND = 21013;
inline constexpr int IDC_STEU_ERHSTAND_LABEL = 21018;
inline constexpr int IDC_STEU_ERHSTAND = 21015;
inline constexpr int IDC_STEU_ERHSTAND_UNIT = 21023;
inline constexpr int IDC_STEU_KUMLAG = 21017;
inline constexpr int IDC_STEU_GRID = 21054;
inline constexpr int IDC_STEU_ERDWIDERSTAND_GROUP = 21012;
inline constexpr int IDC_STEU_NWWAND = 21014;
inline constexpr int IDC_STEU_ERHWAND_LABEL = 21019;
inline constexpr int IDC_STEU_ERHWAND = 21016;
inline constexpr int IDC_STEU_ERHWAND_UNIT = 21038;
inline constexpr int IDC_STEU_VERDICHTUNG = 21060;

// The geometry page.
inline constexpr int IDD_PILE_GEOM = 5003;
inline constexpr int IDC_GEOM_WALL = 21040;
inline constexpr int IDC_GEOM_TERRAIN = 21041;
inline constexpr int IDC_GEOM_ANCHOR = 21042;
inline constexpr int IDC_GEOM_FURTHER = 21043;
inline constexpr int IDC_GEOM_PROFIL_MATERIAL = 21044;
inline constexpr int IDC_GEOM_PROFILE = 21045;
inline constexpr int IDC_GEOM_TGF_ANCHOR = 21046;

// The soil-layer page.
inline constexpr int IDD_PILE_BODE = 5006;
inline constexpr int IDC_BODE_DELTA_LABEL = -1;  // no id of its own
inline constexpr int IDC_BODE_DELTA_MODE = 21046;
inline constexpr int IDC_BODE_GRID = 21045;

// The loads page.
inline constexpr int IDD_PILE_LAST = 5007;
inline constexpr int IDC_LAST_GRID = 21047;
inline constexpr int IDC_LAST_LOADCASES = 21048;
inline constexpr int IDC_LAST_PARTIAL = 21049;
inline constexpr int IDC_LAST_TAKEOVER = 21050;
inline constexpr int IDC_LAST_ACTIONS = 21051;

// The results page.
inline constexpr int IDD_COMMON_RESULTS = 6552;
inline constexpr int IDC_RESULTS_TREE = 53034;
inline constexpr int IDC_RESULTS_LIST = 22058;
inline constexpr int IDC_RESULTS_PATH = 11082;
inline constexpr int IDC_RESULTS_MESSAGE = 11126;
inline constexpr int IDC_RESULTS_DOCUMENT = 53346;
inline constexpr int IDC_RESULTS_EXTRA = 11127;
inline constexpr int IDC_RESULTS_JUMP = 11128;

// The plausibility check (buttons 1 and 2 are IDOK and IDCANCEL).
inline constexpr int IDD_PLAU = 518;
inline constexpr int IDC_PLAU_CAPTION = 11137;
inline constexpr int IDC_PLAU_TREE = 10098;
inline constexpr int IDC_PLAU_ERRORS = 11117;
inline constexpr int IDC_PLAU_WARNINGS = 11118;
inline constexpr int IDC_PLAU_ERRORS_LABEL = 11119;
inline constexpr int IDC_PLAU_WARNINGS_LABEL = 11120;
inline constexpr int IDC_PLAU_JUMP = 11116;
inline constexpr int IDC_PLAU_START = 3;

// The output options (5002), those of the deep slip joint (5013) and the
// compaction earth pressure (5015).
inline constexpr int IDD_PILE_AUSG = 5002;
inline constexpr int IDC_AUSG_GENERAL = 21036;
inline constexpr int IDC_AUSG_PRESET = 21037;
inline constexpr int IDC_AUSG_GRID_TEXT = 21038;
inline constexpr int IDC_AUSG_GRID_GRAPHICS = 21039;
inline constexpr int IDD_PILE_AUSG_TGF = 5013;
inline constexpr int IDC_AUSG_TGF_GRID_TEXT = 21055;
inline constexpr int IDC_AUSG_TGF_GRID_GRAPHICS = 21056;
inline constexpr int IDD_PILE_AUSG_VERD = 5015;
inline constexpr int IDC_AUSG_VERD_GRID = 21061;

// The anchor of the deep slip joint.
inline constexpr int IDD_PILE_GEOM_ANKER = 5014;
inline constexpr int IDC_ANKER_PREVIEW = 21058;
inline constexpr int IDC_ANKER_GRID = 21059;

// Profile and material.
inline constexpr int IDD_PILE_PROFIL = 5004;
inline constexpr int IDC_PROFIL_PREVIEW = 21052;
inline constexpr int IDC_PROFIL_GRID = 21053;

// The partial safety factors of the resistances.
inline constexpr int IDD_PILE_TEIL = 5005;
inline constexpr int IDC_TEIL_GRID = 21010;

// The preview and its four pages.
inline constexpr int IDD_PILE_PREVIEW = 5008;
inline constexpr int IDC_PREVIEW_RTF = 21002;
inline constexpr int IDC_PREVIEW_EDIT = 21003;
inline constexpr int IDC_PREVIEW_PRINT = 21004;
inline constexpr int IDC_PREVIEW_TAB = 21005;
inline constexpr int IDC_PREVIEW_PAGES = 21006;  // the page area, never shown
inline constexpr int IDC_PREVIEW_3D = 21007;
inline constexpr int IDC_PREVIEW_2D = 21008;
inline constexpr int IDC_PREVIEW_RESU = 21009;
inline constexpr int IDD_PILE_PREVIEW_3D = 5009;
inline constexpr int IDD_PILE_PREVIEW_2D = 5010;
inline constexpr int IDD_PILE_PREVIEW_RTF = 5011;
inline constexpr int IDD_PILE_PREVIEW_RESU = 5012;
inline constexpr int IDB_PREVIEW_EDIT = 180;
inline constexpr int IDB_PREVIEW_PRINT = 181;
