// The translation library. The German text is the key: a catalogue of the
// domain ("fermo_i_pile", "fermo_i_common", "fermo_i_eTXT") under the
// program root's lang/ folder may translate it; an unknown text comes back
// unchanged. Translations keep the printf conversions of their key, since
// callers use the result as a format.
#pragma once

extern "C" {

// Returns the text to show; valid at least as long as `text` itself.
// The application key and the section are accepted for the callers' sake;
// the catalogue is chosen by the domain.
const char* TXL_Translate(const char* appKey, const char* domain, const char* section, const char* text);
}

#include <string>

namespace pile {

// The application key every caller of the module passes.
inline constexpr const char* kAppKey = "TEVO Eingabe";

// TXL_Translate with the module's application key, as a string.
std::string Translate(const char* domain, const char* section, const char* text);

}  // namespace pile
