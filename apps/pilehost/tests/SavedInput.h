// The input of a saved position as the tests compare it: every attribute
// below "input" as "path@name" -> value, sibling elements of one name told
// apart by their index ("input/last[0]/gruppe[1]@art").
#pragma once
#include <gtest/gtest.h>
#include <pugixml.hpp>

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

}  // namespace pile::test
