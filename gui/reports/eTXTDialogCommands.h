// The report editor's commands that run its small dialogs: search (11539),
// search again (F3, 40035), replace (11540), replace again (Alt+F3,
// 40042), settings (40011) and macro files (40003). The editor window's
// handlers call these with its text control and the position's report.
#pragma once

class COleRichEditCtrl;
class CeTXTSubData;
class QWidget;

void SearchCommand(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent = nullptr);
void SearchAgainCommand(COleRichEditCtrl& ctrl, const CeTXTSubData& report);
void ReplaceCommand(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent = nullptr);
void ReplaceAgainCommand(COleRichEditCtrl& ctrl, const CeTXTSubData& report);
// True after OK (the start page is then the report's "iPage").
bool SettingsCommand(CeTXTSubData& report, QWidget* parent = nullptr);
// Opens the macro-file dialog until the macros load or the engineer
// cancels; each OK stores the paths and the document macro first.
void MacroFilesCommand(CeTXTSubData& report, QWidget* parent = nullptr);
