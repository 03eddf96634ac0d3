// The words of a PDF with their boxes in points, as pdftotext reads them
// (poppler-utils) and the read-back check of printed reports parses them:
// what the tests of the print loop measure on paper.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/printcheck/PrintCheck.h"
#include "testsupport/TestSupport.h"

namespace pdftext {

struct Word {
  int page = 0;  // from 1
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

inline std::vector<Word> Words(const std::filesystem::path& pdf) {
  const std::filesystem::path html = pdf.string() + ".html";
  const std::string cmd = "pdftotext -bbox '" + pdf.string() + "' '" + html.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << " (pdftotext: poppler-utils, scripts/install-deps)";
  printcheck::PdfText parsed;
  printcheck::ParseBbox(pile::test::ReadFile(html), parsed);
  std::vector<Word> words;
  for (const printcheck::PdfWord& w : parsed.words)
    words.push_back({w.box.page, w.box.x0, w.box.y0, w.box.x1, w.box.y1, w.text});
  return words;
}

}  // namespace pdftext
