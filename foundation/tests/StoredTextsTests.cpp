// Tests of the stored texts a document held, put back where the program
// writes what it read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/StoredTexts.h"
#include "platform/docstore/TREEDOC.h"

namespace {

// Three documents of one element "input" each: as the file held it, as the
// program wrote it when it read it, as it writes it now.
class StoredTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TD_HANDLE* d : {&storedDoc, &readDoc, &writtenDoc}) *d = TREEDOC_CreateDoc("");
    stored = Input(storedDoc);
    asRead = Input(readDoc);
    written = Input(writtenDoc);
  }
  void TearDown() override {
    for (TD_HANDLE d : {storedDoc, readDoc, writtenDoc}) TREEDOC_CloseDoc(d);
  }
  static TD_HANDLE Input(TD_HANDLE doc) { return TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input"); }
  // The attribute of each of the three; a null text leaves it out.
  static void Set(TD_HANDLE e, const char* name, const char* text) {
    if (text) TREEDOC_SetString(e, name, text);
  }
  std::string PutBack(pile::KeepingRule rule = nullptr) {
    pile::StoredTexts kept;
    kept.Take(stored, asRead);
    kept.PutBack(written, rule);
    return TREEDOC_HasAttr(written, "v") ? TREEDOC_GetString(written, "v") : "(none)";
  }
  TD_HANDLE storedDoc = 0, readDoc = 0, writtenDoc = 0;
  TD_HANDLE stored = 0, asRead = 0, written = 0;
};

struct Case {
  const char* stored;   // what the file held
  const char* asRead;   // what the program wrote of it on reading
  const char* written;  // what it writes now
  const char* result;   // what stands in the file afterwards
};

// A value still as read comes back as stored where the stored text is the
// same value or one its field could not take; a value changed since, or
// changed by the reading itself, is written as the program has it.
TEST_F(StoredTextsTest, ValuesStillAsReadComeBackAsStored) {
  const Case cases[] = {
      {"14.1234560", "14.123456", "14.123456", "14.1234560"},  // digits kept
      {"1.0", "1", "1", "1.0"},                                 // an integer spelt otherwise
      {"-0", "0", "0", "-0"},
      {"1e400", "inf", "inf", "1e400"},
      {"abc", "0", "0", "abc"},      // no integer: the field took its default
      {"0.9", "0", "0", "0.9"},      // a fraction where an integer belongs
      {"1e-320", "0", "0", "1e-320"},
      {"", "0", "0", ""},
      {"abc", "1.35", "1.35", "abc"},  // no number where a number belongs
      {"nan", "1.35", "1.35", "nan"},
      {"abc", "0", "2", "2"},          // changed since reading: the new value
      {"7", "3", "3", "3"},            // another integer: the reading changed it
      {"0.9", "1.35", "1.35", "1.35"},  // another number likewise
      {"S355", "St52-3", "St52-3", "St52-3"},  // another text likewise
      {"kept", nullptr, nullptr, "kept"},     // not known to the program: kept
      {"gone", "x", nullptr, "(none)"},       // no longer written: stays away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + (c.asRead ? c.asRead : "-") + " / " + (c.written ? c.written : "-"));
    Set(stored, "v", c.stored);
    Set(asRead, "v", c.asRead);
    Set(written, "v", c.written);
    EXPECT_EQ(PutBack(), c.result);
    for (TD_HANDLE e : {stored, asRead, written}) TREEDOC_DeleteAttr(e, "v");
  }
}

// A value bound to a formula is the formula's: only the same number comes
// back in its stored spelling.
TEST_F(StoredTextsTest, AFormulasValueComesBackOnlyAsTheSameNumber) {
  for (const Case& c : {Case{"6.0", "6", "6", "6.0"}, Case{"6.5", "6", "6", "6"}, Case{"abc", "6", "6", "6"}}) {
    SCOPED_TRACE(c.stored);
    Set(stored, "v", c.stored);
    Set(asRead, "v", c.asRead);
    Set(written, "v", c.written);
    TREEDOC_SetString(TREEDOC_AddChildElement(written, "v"), "exp", "h+1");
    EXPECT_EQ(PutBack(), c.result);
    TREEDOC_DeleteAllElements(written, "v");
  }
}

// The rule decides per attribute: a derived value stays as stored while
// what it comes from is unchanged, a value the program fixes is its own.
TEST_F(StoredTextsTest, TheRuleKeepsDerivedValuesAndFixesTheProgramsOwn) {
  const pile::KeepingRule rule = [](std::string_view path, std::string_view name) {
    EXPECT_EQ(path, "input");
    return name == "v" ? pile::Keeping::Derived : pile::Keeping::Program;
  };
  Set(stored, "v", "0.9");
  Set(asRead, "v", "1.35");
  Set(written, "v", "1.35");
  EXPECT_EQ(PutBack(rule), "0.9");
  Set(written, "v", "1.5");
  EXPECT_EQ(PutBack(rule), "1.5");
  Set(stored, "w", "abc");
  Set(asRead, "w", "3");
  Set(written, "w", "3");
  PutBack(rule);
  EXPECT_STREQ(TREEDOC_GetString(written, "w"), "3");
}

// Rows are matched by their place only where the file, the reading and the
// writing hold as many: a row dropped or added leaves its list as written.
// An element read in another version is written in the program's form.
TEST_F(StoredTextsTest, ListsOfAnotherLengthAndConvertedElementsStayAsWritten) {
  const auto rows = [](TD_HANDLE e, std::initializer_list<const char*> values) {
    TD_HANDLE list = TREEDOC_AddChildElement(e, "bode");
    for (const char* v : values) TREEDOC_SetString(TREEDOC_AddChildElement(list, "gruppe"), "gamma", v);
    return list;
  };
  const auto gamma = [](TD_HANDLE list, int i) {
    TD_HANDLE g = TREEDOC_FindFirstChild(list, "gruppe");
    while (i-- > 0) g = TREEDOC_FindNextChild(g, "gruppe");
    return std::string(TREEDOC_GetString(g, "gamma"));
  };
  rows(stored, {"18.00", "abc"});
  rows(asRead, {"18", "0"});
  TD_HANDLE same = rows(written, {"18", "0"});
  PutBack();
  EXPECT_EQ(gamma(same, 0), "18.00");
  EXPECT_EQ(gamma(same, 1), "abc");
  TREEDOC_DeleteAllElements(written, "bode");
  TD_HANDLE longer = rows(written, {"18", "0", "19"});
  PutBack();
  EXPECT_EQ(gamma(longer, 0), "18");
  EXPECT_EQ(gamma(longer, 1), "0");

  TD_HANDLE old = TREEDOC_AddChildElement(stored, "lastUeberlagerung");
  TREEDOC_SetString(old, "version", "0");
  TREEDOC_SetString(old, "group", "0.5");
  TD_HANDLE converted = TREEDOC_AddChildElement(asRead, "lastUeberlagerung");
  TREEDOC_SetString(converted, "version", "2");
  TREEDOC_SetString(converted, "group", "2");
  TD_HANDLE now = TREEDOC_AddChildElement(written, "lastUeberlagerung");
  TREEDOC_SetString(now, "version", "2");
  TREEDOC_SetString(now, "group", "2");
  PutBack();
  EXPECT_STREQ(TREEDOC_GetString(now, "version"), "2");
  EXPECT_STREQ(TREEDOC_GetString(now, "group"), "2");
}

}  // namespace
