// Messages and log lines of the load data.
#include "loads/LoadsText.h"

#include "platform/choice/Choice.h"
#include "platform/base/Env.h"
#include "foundation/Log.h"

namespace pile::loads {

void Message(const std::string& text) { pile::choice::MessageBox(text, "", pile::choice::MB_OK); }

void Messages(const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  constexpr size_t kShown = 10;
  std::string all;
  for (size_t i = 0; i < texts.size() && i < kShown; ++i) all += (i ? "\n" : "") + texts[i];
  if (texts.size() > kShown) all += "\n…";
  Message(all);
}

std::string UserFile(const std::string& name) { return (pile::env::UserDir() / name).string(); }

void LogLine(const std::string& text) { AppendLogLine(UserFile("pile.log"), text); }

}  // namespace pile::loads
