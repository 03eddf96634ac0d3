#include "TXL.h"

#include <libintl.h>
#include <mutex>
#include <map>
#include <string>

#include "Env.h"

namespace {

// Function-local, so translations work from any other global's constructor.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::string>& BoundDomains() {  // domain -> catalogue folder
  static std::map<std::string, std::string> bound;
  return bound;
}

// Binds the domain to the program root's catalogues; again when the root
// changed since (another program tree in the same process).
void Bind(const char* domain) {
  const std::string dir = (pile::env::ProgramRoot() / "lang").string();
  std::lock_guard<std::mutex> lock(Mutex());
  std::string& bound = BoundDomains()[domain];
  if (bound == dir) return;
  bound = dir;
  bindtextdomain(domain, dir.c_str());
  bind_textdomain_codeset(domain, "UTF-8");
}

}  // namespace

extern "C" const char* TXL_Translate(const char* /*appKey*/, const char* domain, const char* /*section*/,
                                     const char* text) {
  if (!text) return "";
  // An empty key would return the catalogue's header.
  if (!*text || !domain || !*domain) return text;
  Bind(domain);
  return dgettext(domain, text);
}

namespace pile {

std::string Translate(const char* domain, const char* section, const char* text) {
  return TXL_Translate(kAppKey, domain, section, text);
}

}  // namespace pile
