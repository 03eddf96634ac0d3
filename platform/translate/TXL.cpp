#include "TXL.h"

#include <libintl.h>
#include <mutex>
#include <set>
#include <string>

#include "Env.h"

namespace {

std::mutex g_mutex;
std::set<std::string> g_boundDomains;

void BindOnce(const char* domain) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_boundDomains.insert(domain).second) return;
  const std::string dir = (pile::env::ProgramRoot() / "lang").string();
  bindtextdomain(domain, dir.c_str());
  bind_textdomain_codeset(domain, "UTF-8");
}

}  // namespace

extern "C" const char* TXL_Translate(const char* /*appKey*/, const char* domain, const char* /*section*/,
                                     const char* text) {
  if (!text) return "";
  // An empty key would return the catalogue's header.
  if (!*text || !domain || !*domain) return text;
  BindOnce(domain);
  return dgettext(domain, text);
}

namespace pile {

std::string Translate(const char* domain, const char* section, const char* text) {
  return TXL_Translate(kAppKey, domain, section, text);
}

}  // namespace pile
