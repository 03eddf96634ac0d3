// Reading and building call documents.
#include <gtest/gtest.h>

#include <cstdint>

#include "progdb/CallDocument.h"

TEST(CallDocument, ParamsAreNumberedFromZeroAndCarry64Bits) {
  const TD_HANDLE doc = CreateCallDocument("Export", true);
  ASSERT_NE(doc, 0u);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  EXPECT_EQ(TREEDOC_GetInt(root, "NotImplementedWarning"), 1);
  EXPECT_EQ(GetActionName(doc), "Export");
  EXPECT_EQ(GetActionParamCount(doc), 0);

  int hostObject = 0;
  const intptr_t address = reinterpret_cast<intptr_t>(&hostObject);
  AddActionParam(doc, "int", 17);
  AddActionParam(doc, "CString*", address);
  AddActionParam(doc, "int", -5);
  EXPECT_EQ(GetActionParamCount(doc), 3);

  struct Case {
    int n;
    const char* type;
    intptr_t value;
  } cases[] = {{0, "int", 17}, {1, "CString*", address}, {2, "int", -5}};
  for (const auto& c : cases) {
    std::string type;
    intptr_t value = 0;
    GetActionParam(doc, c.n, &type, &value);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(value, c.value);
  }
  // A large value needs more than 32 bits and still comes back whole.
  AddActionParam(doc, "CWnd*", static_cast<intptr_t>(0x123456789ABCLL));
  intptr_t big = 0;
  GetActionParam(doc, 3, nullptr, &big);
  EXPECT_EQ(big, static_cast<intptr_t>(0x123456789ABCLL));

  // A number that no parameter carries leaves the outputs alone.
  std::string type = "unchanged";
  intptr_t value = 99;
  GetActionParam(doc, 4, &type, &value);
  GetActionParam(doc, -1, &type, &value);
  EXPECT_EQ(type, "unchanged");
  EXPECT_EQ(value, 99);
  TREEDOC_CloseDoc(doc);
}

TEST(CallDocument, WithoutWarningAndWithoutRoot) {
  const TD_HANDLE doc = CreateCallDocument("SilentCalc", false);
  EXPECT_EQ(TREEDOC_HasAttr(TREEDOC_GetRootElement(doc), "NotImplementedWarning"), 0);
  TREEDOC_CloseDoc(doc);

  // A closed or unknown document has no root: readers give their defaults.
  EXPECT_EQ(GetActionName(doc), "");
  EXPECT_EQ(GetActionParamCount(doc), 0);
  std::string type = "t";
  intptr_t value = 3;
  GetActionParam(doc, 0, &type, &value);
  EXPECT_EQ(type, "t");
  EXPECT_EQ(value, 3);
  AddActionParam(0, "int", 1);
  EXPECT_EQ(GetActionParamCount(0), 0);
}
