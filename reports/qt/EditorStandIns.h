// The report editor's dialogs that are built elsewhere (table editor,
// special characters, search and replace, settings, macros, database
// values, report import and building blocks), declared under their own
// names as stand-ins: each tells the user that it is not available yet and
// answers IDCANCEL. EditorStandIns.cpp holds the editor window's commands
// that open them; both go when the real dialogs arrive.
#pragma once
#include "StandIn.h"

class CeTXTSubDlg;

#define PILE_ETXT_STAND_IN(Name)                                              \
  class Name : public CDlgStandIn {                                           \
   public:                                                                    \
    explicit Name(QWidget* parent = nullptr) : CDlgStandIn(#Name, parent) {} \
  };

PILE_ETXT_STAND_IN(CeTXTDlgSymbol)
PILE_ETXT_STAND_IN(CeTXTGridDlg)
PILE_ETXT_STAND_IN(CeTXTMatDlg)
PILE_ETXT_STAND_IN(CeTXTDlgImportDoc)
PILE_ETXT_STAND_IN(CeTXTDlgSearch)
PILE_ETXT_STAND_IN(CeTXTDlgReplace)
PILE_ETXT_STAND_IN(CeTXTDlgSettings)
PILE_ETXT_STAND_IN(CeTXTDlgVBS)

#undef PILE_ETXT_STAND_IN

// Shows or hides the open special-character window with the editor.
void ShowSymbolWindow(CeTXTSubDlg* editor, bool show);
