// The words of a PDF with their boxes in points, as pdftotext reads them
// (poppler-utils): what the tests of the print loop measure on paper.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testsupport/TestSupport.h"

namespace pdftext {

struct Word {
  int page = 0;  // from 1
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

inline std::string Unescaped(std::string s) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, ch] : kEntities)
    for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
      s.replace(at, std::strlen(entity), ch);
  return s;
}

inline std::vector<Word> Words(const std::filesystem::path& pdf) {
  const std::filesystem::path html = pdf.string() + ".html";
  const std::string cmd = "pdftotext -bbox '" + pdf.string() + "' '" + html.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << " (pdftotext: poppler-utils, scripts/install-deps)";
  std::vector<Word> words;
  const std::string text = pile::test::ReadFile(html);
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  const std::regex piece("<page [^>]*>|<word [^>]*>[^<]*</word>");
  int pages = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), piece), end; m != end; ++m) {
    const std::string found = m->str();
    std::smatch parts;
    if (found.rfind("<page", 0) == 0) {
      ++pages;
    } else if (std::regex_match(found, parts, word)) {
      words.push_back({pages, std::stod(parts[1]), std::stod(parts[2]), std::stod(parts[3]), std::stod(parts[4]),
                       Unescaped(parts[5])});
    }
  }
  return words;
}

}  // namespace pdftext
