#include "gui/framework/Help.h"

#include "foundation/ExecProg.h"
#include "platform/choice/Choice.h"
#include "platform/translate/TXL.h"

namespace pile::dialogs {
namespace {

// Every time it is asked for: a key that answers only once looks dead the
// second time.
void Tell(const std::string& why, const std::string& topic) {
  std::string text = pile::Translate("fermo_i_common", "dlgAllg", "Die Hilfe kann nicht angezeigt werden.") + "\n" + why;
  if (!topic.empty()) text += "\n" + pile::Translate("fermo_i_common", "dlgAllg", "Thema:") + " " + topic;
  pile::choice::MessageBox(text, pile::Translate("fermo_i_common", "dlgAllg", "Hilfe"),
                           pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
}

}  // namespace

void ShowHelp(QWidget* /*from*/, const std::string& file, const std::string& topic) {
  std::string why;
  // Without a topic the file opens at its start.
  const bool shown = topic.empty() ? ShellOpenInProgramDir(file, &why) : ShellOpenInProgramDir(file, topic, &why);
  if (!shown) Tell(why, topic);
}

void ShowHelpDocument(QWidget* /*from*/, const std::string& relativePath) {
  std::string why;
  if (!ShellOpenInRootDir(relativePath, &why)) Tell(why, "");
}

}  // namespace pile::dialogs
