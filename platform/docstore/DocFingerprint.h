// Fingerprints of the document store: XXH3-128 of a subtree's canonical
// form or of a file's bytes, as 16 bytes that are never all zero.
#pragma once
#include <filesystem>
#include <string_view>

#include <pugixml.hpp>

namespace pile::docstore {

// Canonical form, so that equal content gives equal bytes whatever the
// file looked like: per element "E", its name, then per attribute "A",
// name and text, then the child elements, then ")"; every text carries its
// length in front. Only elements and attributes count.
void FingerprintElement(pugi::xml_node element, unsigned char out[16]);

// False (and 16 zero bytes) when the file cannot be read.
bool FingerprintFile(const std::filesystem::path& path, unsigned char out[16]);
// The same of bytes in memory: a file of these bytes has this fingerprint.
void FingerprintBytes(std::string_view bytes, unsigned char out[16]);

}  // namespace pile::docstore
