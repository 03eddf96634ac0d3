// The input of a saved position as the tests compare it: every attribute
// below "input" as "path@name" -> value, sibling elements of one name told
// apart by their index ("input/last[0]/gruppe[1]@art").
#pragma once
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace pile::test {

inline void Attributes(const pugi::xml_node& node, const std::string& path,
                       std::map<std::string, std::string>& out) {
  for (const pugi::xml_attribute& a : node.attributes()) out[path + "@" + a.name()] = a.value();
  std::map<std::string, int> seen;
  for (const pugi::xml_node& child : node.children()) {
    const std::string name = child.name();
    Attributes(child, path + "/" + name + "[" + std::to_string(seen[name]++) + "]", out);
  }
}

inline std::map<std::string, std::string> InputOf(const std::filesystem::path& file) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str())) << file;
  std::map<std::string, std::string> out;
  Attributes(doc.child("root").child("input"), "input", out);
  return out;
}

inline bool AsNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// Every input attribute `before` holds keeps its value in `after`: numbers
// compared as numbers, the names of the sketch files (made anew by every
// window) aside.
inline void ExpectKept(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
                const std::string& step) {
  for (const auto& [key, value] : before) {
    if (key.ends_with("@skizze2d_datei") || key.ends_with("@skizze3d_datei")) continue;
    const auto it = after.find(key);
    if (it == after.end()) {
      ADD_FAILURE() << step << ": " << key << " is gone";
      continue;
    }
    if (value == it->second) continue;
    double a = 0.0, b = 0.0;
    if (AsNumber(value, a) && AsNumber(it->second, b))
      EXPECT_EQ(a, b) << step << ": " << key << " \"" << value << "\" -> \"" << it->second << "\"";
    else
      EXPECT_EQ(value, it->second) << step << ": " << key;
  }
}

}  // namespace pile::test
