// A position's report as the tests put it into the saved file and read it
// back, without the window or pilehost in between.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/docstore/TREEDOC.h"

namespace pile::test {

// Stores `rtf` (and a document macro) as the position's report.
inline void StoreReport(const std::filesystem::path& pos, const std::string& rtf, const std::string& macro = {}) {
  const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  ASSERT_NE(doc, 0u) << pos;
  const TD_HANDLE eTXT = TREEDOC_AddChildElement(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "eTXT");
  TREEDOC_SetBinData(eTXT, "rtfData", static_cast<int>(rtf.size()), rtf.data(), 0);
  if (!macro.empty()) TREEDOC_SetBinData(eTXT, "VBScript", static_cast<int>(macro.size()), macro.data(), 0);
  TREEDOC_SetInt(eTXT, "isEmpty", 0);
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
  TREEDOC_CloseDoc(doc);
}

// The report a position stores, without the zero a calculation of its
// formulas ends the text with.
inline std::string StoredReport(const std::filesystem::path& pos) {
  const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  const TD_HANDLE eTXT = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "eTXT");
  std::string stored(static_cast<std::size_t>(TREEDOC_GetBinDataLength(eTXT, "rtfData")), '\0');
  TREEDOC_GetBinData(eTXT, "rtfData", stored.data(), static_cast<int>(stored.size()));
  TREEDOC_CloseDoc(doc);
  while (!stored.empty() && stored.back() == '\0') stored.pop_back();
  return stored;
}

// Whether the saved position holds the fingerprint of a report: one that
// could not be written leaves none, and the report counts as not current.
inline bool HoldsReportFingerprint(const std::filesystem::path& pos) {
  const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
  unsigned char fp[16] = {};
  TREEDOC_GetBinData(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info"), "output_fingerprint", fp, 16);
  TREEDOC_CloseDoc(doc);
  for (const unsigned char b : fp)
    if (b != 0) return true;
  return false;
}

}  // namespace pile::test
