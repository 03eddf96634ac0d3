#include "platform/translate/TXL.h"

#include <libintl.h>

#include <cstring>
#include <mutex>
#include <map>
#include <string>

#include "platform/base/Env.h"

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

// The keys are German text, but for a few that are English words; without a
// catalogue those would reach a German engineer as they stand.
const char* GermanOfEnglishKey(const char* domain, const char* text) {
  static const struct {
    const char* domain;
    const char* key;
    const char* german;
  } kKeys[] = {
      {"fermo_i_pile", "Pilewall", "Spundwand"},  // the sketch title
  };
  for (const auto& k : kKeys)
    if (std::strcmp(domain, k.domain) == 0 && std::strcmp(text, k.key) == 0) return k.german;
  return text;
}

}  // namespace

extern "C" const char* TXL_Translate(const char* /*appKey*/, const char* domain, const char* /*section*/,
                                     const char* text) {
  if (!text) return "";
  // An empty key would return the catalogue's header.
  if (!*text || !domain || !*domain) return text;
  Bind(domain);
  const char* translated = dgettext(domain, text);
  return translated == text ? GermanOfEnglishKey(domain, text) : translated;
}

namespace pile {

std::string Translate(const char* domain, const char* section, const char* text) {
  return TXL_Translate(kAppKey, domain, section, text);
}

}  // namespace pile
