// Tests of elements kept aside and written back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "foundation/KeptElement.h"
#include "platform/docstore/TREEDOC.h"

namespace {

// Joins the names of the direct children in document order, so one string comparison checks order,
// count and duplicates together. A parent without children gives an empty string.
std::string ChildNames(TD_HANDLE parent) {
  std::string names;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(parent); c; c = TREEDOC_GetNextChild(c)) {
    if (!names.empty()) names += ',';
    names += TREEDOC_GetElementName(c);
  }
  return names;
}

}  // namespace

TEST(KeptElement, CopiesAreDeepAndOutliveTheirSource) {
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  TD_HANDLE source = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "steu");
  TREEDOC_SetString(source, "norm", "DIN");
  TREEDOC_SetInt(TREEDOC_AddChildElement(source, "code"), "id", 8);

  pile::KeptElement kept;
  EXPECT_TRUE(kept.Empty());
  kept.Take(source);
  TREEDOC_CloseDoc(doc);  // what was taken does not depend on the document
  // Copied after the source document is closed and before `kept` is cleared, so the checks on
  // `copy` show that it depends on neither.
  pile::KeptElement copy = kept;
  kept.Clear();
  ASSERT_FALSE(copy.Empty());

  TD_HANDLE target = TREEDOC_CreateDoc("");
  TD_HANDLE into = TREEDOC_AddChildElement(TREEDOC_GetRootElement(target), "steu");
  copy.WriteInto(into);
  EXPECT_STREQ(TREEDOC_GetString(into, "norm"), "DIN");
  EXPECT_EQ(TREEDOC_GetInt(TREEDOC_FindFirstChild(into, "code"), "id"), 8);
  // Writing into the target changed nothing that is kept.
  TREEDOC_SetString(into, "norm", "EC");
  EXPECT_STREQ(TREEDOC_GetString(copy.Element(), "norm"), "DIN");
  TREEDOC_CloseDoc(target);

  // `kept` is already empty here, so this shows that taking a null handle leaves it empty.
  kept.Take(0);
  EXPECT_TRUE(kept.Empty());
}

TEST(KeptElement, EmptyChildKeepsItsPlaceAndDropsDuplicates) {
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_AddChildElement(root, "info");
  TD_HANDLE rtf = TREEDOC_AddChildElement(root, "rtfFiles");
  // Two attributes, because a removal that stopped after the first would still leave "b" to be
  // found below.
  TREEDOC_SetString(rtf, "a", "1");
  TREEDOC_SetString(rtf, "b", "2");
  TREEDOC_AddChildElement(rtf, "file");
  TREEDOC_AddChildElement(root, "result");
  TREEDOC_AddChildElement(root, "rtfFiles");

  // The first match is emptied in place and returned under its old handle, and the later
  // "rtfFiles" behind "result" is removed.
  TD_HANDLE emptied = pile::KeptElement::EmptyChild(root, "rtfFiles");
  EXPECT_EQ(emptied, rtf);
  EXPECT_EQ(ChildNames(root), "info,rtfFiles,result");
  EXPECT_EQ(TREEDOC_GetFirstAttrHandle(rtf), 0u);
  EXPECT_EQ(TREEDOC_GetFirstChild(rtf), 0u);

  // No child has this name yet, so one is appended at the end.
  TD_HANDLE added = pile::KeptElement::EmptyChild(root, "exports");
  EXPECT_NE(added, 0u);
  EXPECT_EQ(ChildNames(root), "info,rtfFiles,result,exports");
  TREEDOC_CloseDoc(doc);
}
