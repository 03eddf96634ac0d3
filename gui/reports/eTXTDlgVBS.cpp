/*
 * Lets the engineer choose and edit the macro sources of a report. File macros are read, edited in
 * the macro host and written back at once, so cancelling the dialog does not undo those edits. The
 * document macro and the two paths only change in the members, which the caller takes over after
 * OK. The caller must set m_hSession before the dialog runs, as the macro editor is opened with
 * it.
 */
#include "gui/reports/eTXTDlgVBS.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "gui/framework/Help.h"
#include "platform/choice/Choice.h"
#include "gui/framework/DataExchange.h"
#include "gui/framework/FormGlue.h"
#include "platform/base/PathEdge.h"
#include "gui/framework/QtFileChoice.h"
#include "platform/translate/TXL.h"
#include "gui/reports/editor_dialog_ids.h"

namespace {

const char* const kSection = "DlgVBS";

void ShowError(const std::string& text) {
  pile::choice::MessageBox(text, "", pile::choice::MB_OK | pile::choice::MB_ICONERROR);
}

}  // namespace

CeTXTDlgVBS::CeTXTDlgVBS(QWidget* parent) : CDlgBase(IDD_ETXT_VBS, parent) {
  ui.setupUi(this);
  OnCommandId(IDC_VBS_EDIT_TEVO, [this] { OnEditTevo(); });
  OnCommandId(IDC_VBS_EDIT_USER, [this] { OnEditUser(); });
  OnCommandId(IDC_VBS_EDIT_DOC, [this] { OnEditDocument(); });
  OnCommandId(IDC_VBS_BROWSE, [this] { OnBrowse(); });
  OnCommandId(IDC_VBS_HELP, [this] { OnHelp(); });
  OnCommandId(IDC_VBS_SCRIPT_HELP, [this] { OnScriptHelp(); });
}

bool CeTXTDlgVBS::OnInitDialog() {
  CDlgBase::OnInitDialog();
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", kSection, this);
  return true;
}

void CeTXTDlgVBS::DoDataExchange(CDataExchange& dx) {
  dx.Text(ui.IDC_VBS_TEVO_FILE, m_strTevoFile);
  dx.Text(ui.IDC_VBS_USER_FILE, m_strUserFile);
}

// A file that does not exist is edited as empty text. If the editor returns it still empty, no
// file is created.
void CeTXTDlgVBS::EditMacroFile(const std::string& path) {
  const std::filesystem::path file = pile::FromStoredPath(path);
  std::error_code ec;
  std::string text;
  if (std::filesystem::exists(file, ec)) {
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so an oversized file is not loaded into memory. The
    // limit is 67,108,864 bytes, and a file of exactly that size is still accepted. If the size
    // cannot be determined, the read error below is shown instead.
    if (!ec && static_cast<long long>(size) > kMaxMacroFile) {
      ShowError(fmt::format("Die Makrodatei \"{}\" ist zu groß.", path));
      return;
    }
    if (ec || !pile::ReadFileBytes(file, text)) {
      ShowError(fmt::format("Die Makrodatei \"{}\" kann nicht gelesen werden.", path));
      return;
    }
  }
  const std::string edited = MACRORUN_EditMacro(m_hSession, text, nullptr, -1, -1);
  // Written only when changed, and in one step: a failed write keeps the
  // file as it was (a missing file is created by the first change).
  if (edited == text) return;
  std::string why;
  if (!pile::WriteFileAtomic(file, edited, pile::Durability::Fsync, &why))
    ShowError(fmt::format("Die Makrodatei \"{}\" kann nicht geschrieben werden: {}", path, why));
}

void CeTXTDlgVBS::OnEditUser() {
  // What was typed into the path counts.
  UpdateData(true);
  EditMacroFile(m_strUserFile);
}

// The result stays in the member and is not exchanged with a control, so it reaches the report
// only when the caller stores it after OK.
void CeTXTDlgVBS::OnEditDocument() { m_strDocMacro = MACRORUN_EditMacro(m_hSession, m_strDocMacro, "", -1, -1); }

void CeTXTDlgVBS::OnBrowse() {
  // Reads both path fields first. Otherwise the UpdateData(false) below would put older member
  // values over what was typed.
  UpdateData(true);
  pile::choice::FileQuestion q;
  q.defaultSuffix = "*.bas";
  q.filter = pile::Translate("fermo_i_eTXT", kSection, "Visual BasicScript Dateien|*.bas;*.vbs||");
  // The folder of the user's file: its parent, as the path edge reads it.
  q.startFolder = pile::PathText(pile::FromStoredPath(m_strUserFile).parent_path());
  // Cancelling the file question gives no value and leaves the path as it is.
  if (const std::optional<std::string> chosen = pile::dialogs::AskFile(q)) {
    m_strUserFile = *chosen;
    UpdateData(false);
  }
}

bool CeTXTDlgVBS::OnHelpInfo() {
  OnHelp();
  return true;
}

void CeTXTDlgVBS::OnHelp() { pile::dialogs::ShowHelp(this, "kv-etxt.chm", "/Visual_Basic_Script.htm"); }

void CeTXTDlgVBS::OnScriptHelp() { pile::dialogs::ShowHelp(this, "script56.chm", "/html/vsgrpfeatures.htm"); }
