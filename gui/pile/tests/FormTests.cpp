// Every form of the main dialog: names, ids, kinds and initial visibility
// of the controls its class binds, sizes from dialog units, captions that
// fit, and a picture of each.
#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "gui/framework/FormGlue.h"
#include "gui/pile/PileAusgGrids.h"
#include "gui/pile/PileGeomAnkerGrid.h"
#include "gui/pile/PileProfilGrid.h"
#include "gui/pile/PileTeilGrid.h"
#include "gui/framework/SpinEdit.h"
#include "gui/framework/TabCtrl.h"
#include "grid/TEVOGridCtrl.h"
#include "gui/pile/dialog_ids.h"
#include "gui/loads/loads_ids.h"
#include "gui/reports/report_ids.h"
#include "gui/framework/framework_ids.h"
#include "ui_common_results_6552.h"
#include "ui_dlg_allg_517.h"
#include "ui_dlg_vardef_509.h"
#include "ui_imp_val_warning_562.h"
#include "ui_pile_ausg_5002.h"
#include "ui_pile_ausg_tgf_5013.h"
#include "ui_pile_ausg_verd_5015.h"
#include "ui_pile_geom_anker_5014.h"
#include "ui_pile_profil_5004.h"
#include "ui_pile_teil_5005.h"
#include "ui_progress_504.h"
#include "ui_short_info_508.h"
#include "ui_lk_dlg_510.h"
#include "ui_lk_result_511.h"
#include "ui_pile_bode_5006.h"
#include "ui_pile_dlg_5000.h"
#include "ui_pile_geom_5003.h"
#include "ui_pile_last_5007.h"
#include "ui_pile_preview_2d_5010.h"
#include "ui_pile_preview_3d_5009.h"
#include "ui_pile_preview_5008.h"
#include "ui_pile_preview_resu_5012.h"
#include "ui_pile_preview_rtf_5011.h"
#include "ui_pile_steu_5001.h"
#include "ui_plau_518.h"
#include "gui/reports/etxt_ids.h"
#include "ui_dlg_import_val_522.h"
#include "ui_dlg_simple_import_val_536.h"
#include "ui_etxt_formula_11505.h"
#include "ui_etxt_input_val_11622.h"
#include "ui_etxt_sub_dlg_11623.h"
#include "gui/reports/editor_dialog_ids.h"
#include "ui_etxt_grid_11503.h"
#include "ui_etxt_mat_11512.h"
#include "ui_etxt_replace_11511.h"
#include "ui_etxt_search_11510.h"
#include "ui_etxt_settings_103.h"
#include "ui_etxt_symbol_11513.h"
#include "ui_etxt_vbs_104.h"

namespace {

// One expected control, a row in a form's table. The test finds the widget by `id` and then
// compares the other three fields with it, so a row ties an id to a name, a class and a starting
// state. The rows are filled by position, so the field order must stay as it is.
struct Control {
  // Must equal the widget's object name exactly. It also labels the failure messages, so a missing
  // control is reported by its name and not by a bare number.
  const char* name;
  // The search key. It need be unique only within its form: 21046 is both IDC_GEOM_TGF_ANCHOR on
  // the geometry page and IDC_BODE_DELTA_MODE on the soil-layer page.
  int id;
  // A class name, compared as text. A derived class passes too: "QFrame" would also accept a
  // QLabel, because QLabel inherits QFrame. Name the most specific class the dialog relies on.
  const char* kind;
  // The state straight after setupUi, before any dialog class has shown or hidden something.
  // IDC_PLAU_JUMP is true here, for example, although a dialog may show it later.
  bool hidden;
};

// One form with what is expected of it. The test builds the form from `setup` and checks it
// against the remaining fields, with no dialog class involved, so a failure points at the form or
// its ids and not at dialog code.
struct Form {
  // Compared with the object name of the form's top widget and used as the trace label of each
  // failure.
  const char* name;
  // Used three times: to choose the type of the top widget, to compare with the form's stored id,
  // and to name its picture. Two entries with one id would write the same picture file.
  int dlgId;
  QSize size;  // from the template's dialog units; empty: our own layout
  // Builds the form's controls into the widget it is given. That widget must be of the type the
  // Setup call names, since the cast inside is unchecked.
  std::function<void(QWidget*)> setup;
  // Need not be complete. A control left out is not checked for name, class or visibility, but if
  // it carries an id it still takes part in the checks for duplicate ids and for captions that
  // fit.
  std::vector<Control> controls;
};

// Wraps a generated form class as a plain function, so forms of unrelated types fit in one table.
// U is the generated class and W the widget type its setupUi expects. QDialog is the default; of
// the entries below only the main dialog's form names QWidget.
template <class U, class W = QDialog>
std::function<void(QWidget*)> Setup() {
  return [](QWidget* w) {
    // The object holds only pointers to the controls and may end with this call. The controls
    // themselves are children of `w` and live until it is destroyed.
    U ui;
    // The cast is not checked at run time: passing a plain QWidget to a form made for QDialog
    // would be undefined behaviour. The test picks the widget type by form id for this reason.
    ui.setupUi(static_cast<W*>(w));
  };
}

// Builds the table anew at each call. The DuRect sizes are thus worked out while the test runs and
// not during static initialisation, when no application object exists yet.
std::vector<Form> Forms() {
  using pile::dialogs::DuRect;
  // To add a form, include its generated header and give its name, id, size, Setup type and
  // controls. Empty braces for the size become an invalid QSize, which turns the size check off. A
  // form based on something other than QDialog also needs the choice of widget type in the test
  // extended.
  return {
      {"IDD_PILE_DLG", IDD_PILE_DLG, {}, Setup<Ui::IDD_PILE_DLG, QWidget>(),
       {{"IDC_PILE_TAB", IDC_PILE_TAB, "CTabCtrl", false}, {"IDC_PILE_PAGES", IDC_PILE_PAGES, "QWidget", true}}},
      {"IDD_PILE_STEU", IDD_PILE_STEU, DuRect(0, 0, 687, 139).size(), Setup<Ui::IDD_PILE_STEU>(),
       {{"IDC_STEU_NORM_GROUP", IDC_STEU_NORM_GROUP, "QGroupBox", false},
        {"IDC_STEU_NORM_0", IDC_STEU_NORM_0, "QRadioButton", false},
        {"IDC_STEU_NORM_1", IDC_STEU_NORM_1, "QRadioButton", false},
        {"IDC_STEU_NORM_2", IDC_STEU_NORM_2, "QRadioButton", false},
        {"IDC_STEU_LAENDERCODE", IDC_STEU_LAENDERCODE, "QComboBox", false},
        {"IDC_STEU_SYSTEM_GROUP", IDC_STEU_SYSTEM_GROUP, "QGroupBox", false},
        {"IDC_STEU_SYSTEM_0", IDC_STEU_SYSTEM_0, "QRadioButton", false},
        {"IDC_STEU_SYSTEM_1", IDC_STEU_SYSTEM_1, "QRadioButton", false},
        {"IDC_STEU_SYSTEM_2", IDC_STEU_SYSTEM_2, "QRadioButton", false},
        {"IDC_STEU_SYSTEM_3", IDC_STEU_SYSTEM_3, "QRadioButton", false},
        {"IDC_STEU_EINSPANNUNG_LABEL", IDC_STEU_EINSPANNUNG_LABEL, "QLabel", false},
        {"IDC_STEU_EINSPANNUNG", IDC_STEU_EINSPANNUNG, "QLineEdit", false},
        {"IDC_STEU_EINSPANNUNG_UNIT", IDC_STEU_EINSPANNUNG_UNIT, "QLabel", false},
        {"IDC_STEU_BERART_GROUP", IDC_STEU_BERART_GROUP, "QGroupBox", false},
        {"IDC_STEU_BERART_0", IDC_STEU_BERART_0, "QRadioButton", false},
        {"IDC_STEU_BERART_1", IDC_STEU_BERART_1, "QRadioButton", false},
        {"IDC_STEU_LASTFALL_GROUP", IDC_STEU_LASTFALL_GROUP, "QGroupBox", false},
        {"IDC_STEU_LASTFALL_0", IDC_STEU_LASTFALL_0, "QRadioButton", false},
        {"IDC_STEU_LASTFALL_1", IDC_STEU_LASTFALL_1, "QRadioButton", false},
        {"IDC_STEU_ALLGEMEIN", IDC_STEU_ALLGEMEIN, "QPushButton", false},
        {"IDC_STEU_AUSGABE", IDC_STEU_AUSGABE, "QPushButton", false},
        {"IDC_STEU_TGF", IDC_STEU_TGF, "QPushButton", false},
        {"IDC_STEU_ERDDRUCK_GROUP", IDC_STEU_ERDDRUCK_GROUP, "QGroupBox", false},
        {"IDC_STEU_NWSTAND", IDC_STEU_NWSTAND, "QComboBox", false},
        {"IDC_STEU_ERHSTAND_LABEL", IDC_STEU_ERHSTAND_LABEL, "QLabel", false},
        {"IDC_STEU_ERHSTAND", IDC_STEU_ERHSTAND, "QLineEdit", false},
        {"IDC_STEU_ERHSTAND_UNIT", IDC_STEU_ERHSTAND_UNIT, "QLabel", false},
        {"IDC_STEU_KUMLAG", IDC_STEU_KUMLAG, "QCheckBox", false},
        {"IDC_STEU_GRID", IDC_STEU_GRID, "CTEVOGridCtrl", false},
        {"IDC_STEU_ERDWIDERSTAND_GROUP", IDC_STEU_ERDWIDERSTAND_GROUP, "QGroupBox", false},
        {"IDC_STEU_NWWAND", IDC_STEU_NWWAND, "QComboBox", false},
        {"IDC_STEU_ERHWAND_LABEL", IDC_STEU_ERHWAND_LABEL, "QLabel", false},
        {"IDC_STEU_ERHWAND", IDC_STEU_ERHWAND, "QLineEdit", false},
        {"IDC_STEU_ERHWAND_UNIT", IDC_STEU_ERHWAND_UNIT, "QLabel", false},
        {"IDC_STEU_VERDICHTUNG", IDC_STEU_VERDICHTUNG, "QPushButton", false}}},
      {"IDD_PILE_GEOM", IDD_PILE_GEOM, DuRect(0, 0, 606, 200).size(), Setup<Ui::IDD_PILE_GEOM>(),
       {{"IDC_GEOM_WALL", IDC_GEOM_WALL, "CTEVOGridCtrl", false},
        {"IDC_GEOM_TERRAIN", IDC_GEOM_TERRAIN, "CTEVOGridCtrl", false},
        {"IDC_GEOM_ANCHOR", IDC_GEOM_ANCHOR, "CTEVOGridCtrl", false},
        {"IDC_GEOM_FURTHER", IDC_GEOM_FURTHER, "CTEVOGridCtrl", false},
        {"IDC_GEOM_PROFILE", IDC_GEOM_PROFILE, "CTEVOGridCtrl", false},
        {"IDC_GEOM_PROFIL_MATERIAL", IDC_GEOM_PROFIL_MATERIAL, "QPushButton", true},
        {"IDC_GEOM_TGF_ANCHOR", IDC_GEOM_TGF_ANCHOR, "QPushButton", true}}},
      {"IDD_PILE_BODE", IDD_PILE_BODE, DuRect(0, 0, 520, 156).size(), Setup<Ui::IDD_PILE_BODE>(),
       {{"IDC_BODE_DELTA_MODE", IDC_BODE_DELTA_MODE, "QComboBox", false},
        {"IDC_BODE_GRID", IDC_BODE_GRID, "CTEVOGridCtrl", false}}},
      {"IDD_PILE_LAST", IDD_PILE_LAST, DuRect(0, 0, 534, 140).size(), Setup<Ui::IDD_PILE_LAST>(),
       {{"IDC_LAST_GRID", IDC_LAST_GRID, "CTEVOGridCtrl", false},
        {"IDC_LAST_LOADCASES", IDC_LAST_LOADCASES, "CTEVOGridCtrl", false},
        {"IDC_LAST_PARTIAL", IDC_LAST_PARTIAL, "QPushButton", false},
        {"IDC_LAST_TAKEOVER", IDC_LAST_TAKEOVER, "QPushButton", false},
        {"IDC_LAST_ACTIONS", IDC_LAST_ACTIONS, "QPushButton", false}}},
      {"IDD_COMMON_RESULTS", IDD_COMMON_RESULTS, {}, Setup<Ui::IDD_COMMON_RESULTS>(),
       {{"IDC_RESULTS_TREE", IDC_RESULTS_TREE, "QTreeWidget", false},
        {"IDC_RESULTS_LIST", IDC_RESULTS_LIST, "QTreeWidget", false},
        {"IDC_RESULTS_PATH", IDC_RESULTS_PATH, "QLineEdit", false},
        {"IDC_RESULTS_MESSAGE", IDC_RESULTS_MESSAGE, "QPlainTextEdit", true},
        {"IDC_RESULTS_DOCUMENT", IDC_RESULTS_DOCUMENT, "QPushButton", false},
        {"IDC_RESULTS_EXTRA", IDC_RESULTS_EXTRA, "QPushButton", true}}},
      {"IDD_PLAU", IDD_PLAU, {}, Setup<Ui::IDD_PLAU>(),
       {{"IDC_PLAU_CAPTION", IDC_PLAU_CAPTION, "QLabel", false},
        {"IDC_PLAU_TREE", IDC_PLAU_TREE, "QTreeWidget", false},
        {"IDC_PLAU_ERRORS", IDC_PLAU_ERRORS, "QLineEdit", true},
        {"IDC_PLAU_WARNINGS", IDC_PLAU_WARNINGS, "QLineEdit", true},
        {"IDC_PLAU_ERRORS_LABEL", IDC_PLAU_ERRORS_LABEL, "QLabel", true},
        {"IDC_PLAU_WARNINGS_LABEL", IDC_PLAU_WARNINGS_LABEL, "QLabel", true},
        {"IDCANCEL", IDCANCEL, "QPushButton", true},
        {"IDC_PLAU_START", IDC_PLAU_START, "QPushButton", false},
        {"IDC_PLAU_JUMP", IDC_PLAU_JUMP, "QPushButton", true},
        {"IDOK", IDOK, "QPushButton", false}}},
      {"IDD_DLG_VARDEF", IDD_DLG_VARDEF, DuRect(0, 0, 432, 124).size(), Setup<Ui::IDD_DLG_VARDEF>(),
       {{"IDC_VARDEF_GRID", IDC_VARDEF_GRID, "CTEVOGridCtrl", false}}},
      {"IDD_PILE_AUSG", IDD_PILE_AUSG, {}, Setup<Ui::IDD_PILE_AUSG>(),
       {{"IDC_AUSG_PRESET", IDC_AUSG_PRESET, "QComboBox", false},
        {"IDC_AUSG_GRID_TEXT", IDC_AUSG_GRID_TEXT, "CTEVOGridCtrl", false},
        {"IDC_AUSG_GRID_GRAPHICS", IDC_AUSG_GRID_GRAPHICS, "CTEVOGridCtrl", false},
        {"IDC_AUSG_GENERAL", IDC_AUSG_GENERAL, "QPushButton", true},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_PILE_AUSG_TGF", IDD_PILE_AUSG_TGF, {}, Setup<Ui::IDD_PILE_AUSG_TGF>(),
       {{"IDC_AUSG_TGF_GRID_TEXT", IDC_AUSG_TGF_GRID_TEXT, "CTEVOGridCtrl", false},
        {"IDC_AUSG_TGF_GRID_GRAPHICS", IDC_AUSG_TGF_GRID_GRAPHICS, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_PILE_AUSG_VERD", IDD_PILE_AUSG_VERD, {}, Setup<Ui::IDD_PILE_AUSG_VERD>(),
       {{"IDC_AUSG_VERD_GRID", IDC_AUSG_VERD_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_PILE_GEOM_ANKER", IDD_PILE_GEOM_ANKER, DuRect(0, 0, 537, 290).size(), Setup<Ui::IDD_PILE_GEOM_ANKER>(),
       {{"IDC_ANKER_PREVIEW", IDC_ANKER_PREVIEW, "QFrame", false},
        {"IDC_ANKER_GRID", IDC_ANKER_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_PILE_PROFIL", IDD_PILE_PROFIL, DuRect(0, 0, 455, 222).size(), Setup<Ui::IDD_PILE_PROFIL>(),
       {{"IDC_PROFIL_PREVIEW", IDC_PROFIL_PREVIEW, "QFrame", false},
        {"IDC_PROFIL_GRID", IDC_PROFIL_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_PILE_PREVIEW", IDD_PILE_PREVIEW, {}, Setup<Ui::IDD_PILE_PREVIEW>(),
       {{"IDC_PREVIEW_TAB", IDC_PREVIEW_TAB, "QTabBar", false},
        {"IDC_PREVIEW_PAGES", IDC_PREVIEW_PAGES, "QLabel", false},
        {"IDC_PREVIEW_EDIT", IDC_PREVIEW_EDIT, "QPushButton", false},
        {"IDC_PREVIEW_PRINT", IDC_PREVIEW_PRINT, "QPushButton", false}}},
      {"IDD_PILE_PREVIEW_3D", IDD_PILE_PREVIEW_3D, {}, Setup<Ui::IDD_PILE_PREVIEW_3D>(),
       {{"IDC_PREVIEW_3D", IDC_PREVIEW_3D, "QFrame", false}}},
      {"IDD_PILE_PREVIEW_2D", IDD_PILE_PREVIEW_2D, {}, Setup<Ui::IDD_PILE_PREVIEW_2D>(),
       {{"IDC_PREVIEW_2D", IDC_PREVIEW_2D, "QFrame", false}}},
      {"IDD_PILE_PREVIEW_RTF", IDD_PILE_PREVIEW_RTF, {}, Setup<Ui::IDD_PILE_PREVIEW_RTF>(),
       {{"IDC_PREVIEW_RTF", IDC_PREVIEW_RTF, "QFrame", false}}},
      {"IDD_PILE_PREVIEW_RESU", IDD_PILE_PREVIEW_RESU, {}, Setup<Ui::IDD_PILE_PREVIEW_RESU>(),
       {{"IDC_PREVIEW_RESU", IDC_PREVIEW_RESU, "QFrame", false}}},
      {"IDD_PILE_TEIL", IDD_PILE_TEIL, DuRect(0, 0, 231, 103).size(), Setup<Ui::IDD_PILE_TEIL>(),
       {{"IDC_TEIL_GRID", IDC_TEIL_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_PROGRESS", IDD_PROGRESS, {}, Setup<Ui::IDD_PROGRESS>(),
       {{"IDC_PROGRESS_STATUS", IDC_PROGRESS_STATUS, "QLabel", false},
        {"IDC_PROGRESS_PERCENT", IDC_PROGRESS_PERCENT, "QLabel", false},
        {"IDC_PROGRESS_BAR", IDC_PROGRESS_BAR, "QProgressBar", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_SHORT_INFO", IDD_SHORT_INFO, {}, Setup<Ui::IDD_SHORT_INFO>(),
       {{"IDC_SHORT_INFO_TEXT", IDC_SHORT_INFO_TEXT, "QLabel", false}, {"IDOK", IDOK, "QPushButton", false}}},
      {"IDD_DLG_ALLG", IDD_DLG_ALLG, {}, Setup<Ui::IDD_DLG_ALLG>(),
       {{"IDC_ALLG_FREE_TEXT", IDC_ALLG_FREE_TEXT, "QLineEdit", false},
        {"IDC_ALLG_FIRST_PAGE", IDC_ALLG_FIRST_PAGE, "CSpinEdit", false},
        {"IDC_ALLG_PAGE_BREAK", IDC_ALLG_PAGE_BREAK, "QCheckBox", false},
        {"IDC_ALLG_THICK_LINES", IDC_ALLG_THICK_LINES, "QCheckBox", false},
        {"IDHELP", IDHELP, "QPushButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_IMPVAL_WARNING", IDD_IMPVAL_WARNING, DuRect(0, 0, 352, 204).size(), Setup<Ui::IDD_IMPVAL_WARNING>(),
       {{"IDC_IMPVAL_TREE", IDC_IMPVAL_TREE, "QTreeWidget", false},
        {"IDC_IMPVAL_REMOVE_ALL", IDC_IMPVAL_REMOVE_ALL, "QPushButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_DLG_IMPORTVAL", IDD_DLG_IMPORTVAL, DuRect(0, 0, 417, 314).size(), Setup<Ui::IDD_DLG_IMPORTVAL>(),
       {{"IDC_IMPORT_POSLIST", IDC_IMPORT_POSLIST, "QTreeWidget", false},
        {"IDC_IMPORT_TREE", IDC_IMPORT_TREE, "QTreeWidget", false},
        {"IDC_IMPORT_GRID", IDC_IMPORT_GRID, "CTEVOGridCtrl", false},
        {"IDC_IMPORT_TAKE", IDC_IMPORT_TAKE, "QPushButton", false},
        {"IDC_IMPORT_RELEASE", IDC_IMPORT_RELEASE, "QPushButton", false},
        {"IDC_IMPORT_RELEASE_ALL", IDC_IMPORT_RELEASE_ALL, "QPushButton", false},
        {"IDHELP", IDHELP, "QPushButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_DLG_SIMPLE_IMPORTVAL", IDD_DLG_SIMPLE_IMPORTVAL, DuRect(0, 0, 412, 214).size(),
       Setup<Ui::IDD_DLG_SIMPLE_IMPORTVAL>(),
       {{"IDC_IMPORT_POSLIST", IDC_IMPORT_POSLIST, "QTreeWidget", false},
        {"IDC_IMPORT_TREE", IDC_IMPORT_TREE, "QTreeWidget", false},
        {"IDHELP", IDHELP, "QPushButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_SUBDLG", IDD_ETXT_SUBDLG, DuRect(0, 0, 531, 306).size(), Setup<Ui::IDD_ETXT_SUBDLG>(),
       {{"IDC_ETXT_BUTTON", IDC_ETXT_BUTTON, "QPushButton", false}}},
      {"IDD_ETXT_FORMULA", IDD_ETXT_FORMULA, DuRect(0, 0, 497, 234).size(), Setup<Ui::IDD_ETXT_FORMULA>(),
       {{"IDC_ETXT_FORMULA_GRID", IDC_ETXT_FORMULA_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_INPUTVAL", IDD_ETXT_INPUTVAL, DuRect(0, 0, 272, 145).size(), Setup<Ui::IDD_ETXT_INPUTVAL>(),
       {{"IDC_ETXT_INPUTVAL_GRID", IDC_ETXT_INPUTVAL_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_SEARCH", IDD_ETXT_SEARCH, {}, Setup<Ui::IDD_ETXT_SEARCH>(),
       {{"IDC_SEARCH_TEXT", IDC_SEARCH_TEXT, "QLineEdit", false},
        {"IDC_SEARCH_CASE", IDC_SEARCH_CASE, "QCheckBox", false},
        {"IDC_SEARCH_WHOLE_WORD", IDC_SEARCH_WHOLE_WORD, "QCheckBox", false},
        {"IDC_SEARCH_WHOLE_TEXT", IDC_SEARCH_WHOLE_TEXT, "QCheckBox", false},
        {"IDC_SEARCH_UP", IDC_SEARCH_UP, "QRadioButton", false},
        {"IDC_SEARCH_DOWN", IDC_SEARCH_DOWN, "QRadioButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_REPLACE", IDD_ETXT_REPLACE, {}, Setup<Ui::IDD_ETXT_REPLACE>(),
       {{"IDC_SEARCH_TEXT", IDC_SEARCH_TEXT, "QLineEdit", false},
        {"IDC_SEARCH_REPLACE_TEXT", IDC_SEARCH_REPLACE_TEXT, "QLineEdit", false},
        {"IDC_SEARCH_CASE", IDC_SEARCH_CASE, "QCheckBox", false},
        {"IDC_SEARCH_WHOLE_WORD", IDC_SEARCH_WHOLE_WORD, "QCheckBox", false},
        {"IDC_SEARCH_WHOLE_TEXT", IDC_SEARCH_WHOLE_TEXT, "QCheckBox", false},
        {"IDC_SEARCH_ASK", IDC_SEARCH_ASK, "QCheckBox", false},
        {"IDC_SEARCH_REPLACE_ALL", IDC_SEARCH_REPLACE_ALL, "QCheckBox", false},
        {"IDC_SEARCH_UP", IDC_SEARCH_UP, "QRadioButton", false},
        {"IDC_SEARCH_DOWN", IDC_SEARCH_DOWN, "QRadioButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_SETTINGS", IDD_ETXT_SETTINGS, DuRect(0, 0, 217, 214).size(), Setup<Ui::IDD_ETXT_SETTINGS>(),
       {{"IDC_SETTINGS_GEN_ERRORS", IDC_SETTINGS_GEN_ERRORS, "QCheckBox", false},
        {"IDC_SETTINGS_OVERWRITTEN", IDC_SETTINGS_OVERWRITTEN, "QCheckBox", false},
        {"IDC_SETTINGS_UNKNOWN_VAR", IDC_SETTINGS_UNKNOWN_VAR, "QCheckBox", false},
        {"IDC_SETTINGS_LT_CMD", IDC_SETTINGS_LT_CMD, "QCheckBox", false},
        {"IDC_SETTINGS_LT_HIDE", IDC_SETTINGS_LT_HIDE, "QCheckBox", false},
        {"IDC_SETTINGS_START_PAGE", IDC_SETTINGS_START_PAGE, "QLineEdit", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_VBS", IDD_ETXT_VBS, DuRect(0, 0, 372, 150).size(), Setup<Ui::IDD_ETXT_VBS>(),
       {{"IDC_VBS_TEVO_FILE", IDC_VBS_TEVO_FILE, "QLineEdit", false},
        {"IDC_VBS_USER_FILE", IDC_VBS_USER_FILE, "QLineEdit", false},
        {"IDC_VBS_EDIT_TEVO", IDC_VBS_EDIT_TEVO, "QPushButton", false},
        {"IDC_VBS_EDIT_USER", IDC_VBS_EDIT_USER, "QPushButton", false},
        {"IDC_VBS_EDIT_DOC", IDC_VBS_EDIT_DOC, "QPushButton", false},
        {"IDC_VBS_BROWSE", IDC_VBS_BROWSE, "QToolButton", false},
        {"IDC_VBS_HELP", IDC_VBS_HELP, "QPushButton", false},
        {"IDC_VBS_SCRIPT_HELP", IDC_VBS_SCRIPT_HELP, "QPushButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_SYMBOL", IDD_ETXT_SYMBOL, DuRect(0, 0, 407, 146).size(), Setup<Ui::IDD_ETXT_SYMBOL>(),
       {{"IDC_SYMBOL_ENLARGE", IDC_SYMBOL_ENLARGE, "CSpinEdit", false}}},
      {"IDD_ETXT_GRID", IDD_ETXT_GRID, DuRect(0, 0, 517, 340).size(), Setup<Ui::IDD_ETXT_GRID>(),
       {{"IDC_GRID_CURRENT", IDC_GRID_CURRENT, "QLabel", false},
        {"IDC_GRID_NEW_WIDTH", IDC_GRID_NEW_WIDTH, "QLineEdit", false},
        {"IDC_GRID_MODE", IDC_GRID_MODE, "QComboBox", false},
        {"IDC_GRID_APPLY_WIDTH", IDC_GRID_APPLY_WIDTH, "QPushButton", false},
        {"IDC_GRID_ROWS", IDC_GRID_ROWS, "QLineEdit", false},
        {"IDC_GRID_COLS", IDC_GRID_COLS, "QLineEdit", false},
        {"IDC_GRID_APPLY_COUNTS", IDC_GRID_APPLY_COUNTS, "QPushButton", false},
        {"IDC_GRID_SAVE_TEMPLATE", IDC_GRID_SAVE_TEMPLATE, "QPushButton", false},
        {"IDC_GRID_LOAD_TEMPLATE", IDC_GRID_LOAD_TEMPLATE, "QPushButton", false},
        {"IDC_GRID_HELP", IDC_GRID_HELP, "QPushButton", true},
        {"IDC_GRID_SKETCH", IDC_GRID_SKETCH, "QFrame", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_ETXT_MAT", IDD_ETXT_MAT, DuRect(0, 0, 517, 220).size(), Setup<Ui::IDD_ETXT_MAT>(),
       {{"IDC_MAT_TREE", IDC_MAT_TREE, "QTreeWidget", false},
        {"IDC_MAT_GRID", IDC_MAT_GRID, "QFrame", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_LK_DLG", IDD_LK_DLG, DuRect(0, 0, 476, 164).size(), Setup<Ui::IDD_LK_DLG>(),
       {{"IDC_LK_GRID", IDC_LK_GRID, "CTEVOGridCtrl", false},
        {"IDC_LK_GAMMA_INF", IDC_LK_GAMMA_INF, "QCheckBox", false},
        {"IDC_LK_GINF_FACTOR", IDC_LK_GINF_FACTOR, "QCheckBox", false},
        {"IDC_LK_HEIGHT_LABEL", IDC_LK_HEIGHT_LABEL, "QLabel", false},
        {"IDC_LK_HEIGHT", IDC_LK_HEIGHT, "QLineEdit", false},
        {"IDC_LK_SHOW_RULES", IDC_LK_SHOW_RULES, "QPushButton", false},
        {"IDC_LK_GENERATE_RULES", IDC_LK_GENERATE_RULES, "QPushButton", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
      {"IDD_LK_RESULT", IDD_LK_RESULT, DuRect(0, 0, 362, 231).size(), Setup<Ui::IDD_LK_RESULT>(),
       {{"IDC_LK_RESULT_GRID", IDC_LK_RESULT_GRID, "CTEVOGridCtrl", false},
        {"IDOK", IDOK, "QPushButton", false},
        {"IDCANCEL", IDCANCEL, "QPushButton", false}}},
  };
}

// The text a control shows and must have room for, or empty.
QString Caption(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  // Covers push buttons, tool buttons, radio buttons and check boxes alike, since all of them
  // derive from QAbstractButton.
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  // A group box is not a button and keeps its text as a title, so it needs a case of its own.
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  // Edits, lists, trees and grids end here: their contents can scroll or change, so no room is
  // demanded for them.
  return {};
}

// Checks each form in two passes. The first goes through the table and looks up each listed
// control; the second goes through the widgets really present, and so also reaches those the table
// leaves out. A picture is written last. Widgets are created, so a QApplication must exist.
TEST(FormTest, EveryFormHoldsTheControlsItsClassBinds) {
  // The loop keeps the returned table alive until it ends, so the reference to each entry stays
  // valid.
  for (const Form& f : Forms()) {
    // Adds the form's name to each failure in this round. Without it, messages such as a wrong
    // size would not tell which form they belong to.
    SCOPED_TRACE(f.name);
    // Both branches end up as a pointer to QWidget, the common base. The main dialog's form is set
    // up on a plain widget and the others on a QDialog, matching the types given in Forms().
    std::unique_ptr<QWidget> w = f.dlgId == IDD_PILE_DLG ? std::make_unique<QWidget>() : std::make_unique<QDialog>();
    f.setup(w.get());
    // The generated code names the top widget only if it has no name yet. The widget is fresh, so
    // this compares the name stored in the form.
    EXPECT_EQ(w->objectName(), f.name);
    // A form without the property reads as 0 here, so a forgotten id fails as a wrong one does.
    EXPECT_EQ(w->property(pile::dialogs::kDlgId).toInt(), f.dlgId);
    // An entry with empty braces holds the size -1 x -1, which counts as empty and skips the
    // comparison.
    if (!f.size.isEmpty()) {
      EXPECT_EQ(w->size(), f.size);
    }
    for (const Control& c : f.controls) {
      // Finding the control by id and checking its name afterwards shows that both belong to the
      // same widget. For id 10098 in form 518 the name must be "IDC_PLAU_TREE".
      QWidget* control = pile::dialogs::FindControl(w.get(), c.id);
      // Has to stop the test, because the lines below use the pointer. It leaves the whole test
      // and not just this form, so the forms further down the table stay unchecked until the
      // control is found.
      ASSERT_NE(control, nullptr) << c.name;
      EXPECT_EQ(control->objectName(), c.name);
      // The grid layer's classes have no meta-object of their own.
      const bool kind = std::string(c.kind) == "CTEVOGridCtrl" ? dynamic_cast<CTEVOGridCtrl*>(control) != nullptr
                                                               : control->inherits(c.kind);
      EXPECT_TRUE(kind) << c.name << " is " << control->metaObject()->className();
      // isHidden tells whether the control itself was hidden. isVisible would be no use, because
      // the form is never shown and it would be false for each control.
      EXPECT_EQ(control->isHidden(), c.hidden) << c.name;
    }
    // Made anew for each form, since ids may repeat from one form to another: 21045 is a grid on
    // both the geometry and the soil-layer page.
    QSet<int> ids;
    // Searches all levels, so controls nested in a group box or another container are included.
    for (QWidget* child : w->findChildren<QWidget*>()) {
      const int id = pile::dialogs::CtrlId(child);
      // Leaves out controls marked as having no id, which may occur several times in a form, and
      // widgets Qt makes for itself, such as the viewport inside a tree. Neither gets the caption
      // check below.
      if (id == -1 || !child->property(pile::dialogs::kCtrlId).isValid()) continue;
      // The first widget with an id passes and a second one fails. A duplicate would make a search
      // by id ambiguous, so a dialog could bind the wrong control.
      EXPECT_FALSE(ids.contains(id)) << "id " << id << " twice";
      ids.insert(id);
      // German captions are long: each must fit its rectangle.
      const QString caption = Caption(child);
      // No test for visibility is made, so the caption of a button that starts hidden must fit as
      // well; it may be shown later.
      if (caption.isEmpty()) continue;
      // The hint depends on the font and style in force, so a change of either can make this check
      // fail although no form was edited.
      const QSize hint = child->sizeHint();
      // An exact fit passes. The message gives the caption along with the control, so the text
      // that is too long can be seen at once.
      EXPECT_LE(hint.width(), child->width()) << child->objectName().toStdString() << " \"" << caption.toStdString() << "\"";
      EXPECT_LE(hint.height(), child->height()) << child->objectName().toStdString();
      if (auto* group = qobject_cast<QGroupBox*>(child)) {
        // A title needs its own check with a margin: one that measures 120 pixels requires a box
        // at least 136 wide.
        EXPECT_LE(group->fontMetrics().horizontalAdvance(caption) + 16, group->width()) << child->objectName().toStdString();
      }
    }
    // The form's id makes the name, so form 518 gives "form-518.png" and a new run replaces the
    // old picture.
    const std::string png = std::string(PILE_BINARY_DIR) + "/form-" + std::to_string(f.dlgId) + ".png";
    // grab draws the form without showing it. The checks above that only record a failure let the
    // test reach this line, so a form with a caption that does not fit still leaves a picture to
    // look at. Saving fails if the folder does not exist or cannot be written.
    EXPECT_TRUE(w->grab().save(QString::fromStdString(png)));
  }
}

}  // namespace
