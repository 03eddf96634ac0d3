/*
 * Checks text lookup from the plain fallback up to a real gettext catalogue. The early cases use
 * domains for which no catalogue is built here, so they show what comes back when gettext finds
 * nothing. The last case compiles its own catalogue for a separate domain and leaves LANGUAGE and
 * the message locale changed for the rest of the process.
 */
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/translate/TXL.h"
#include "testsupport/TestSupport.h"

TEST(Translate, UnknownTextComesBackUnchanged) {
  EXPECT_STREQ(TXL_Translate("TEVO Eingabe", "fermo_i_common", "CalcDLL", "Die dll '%s' wurde nicht gefunden!"),
               "Die dll '%s' wurde nicht gefunden!");
  EXPECT_EQ(pile::Translate("fermo_i_pile", "PileData", "Gesamtlänge"), "Gesamtlänge");
}

// Keys that are English words come out German without a catalogue.
TEST(Translate, EnglishKeysComeOutGerman) {
  EXPECT_EQ(pile::Translate("fermo_i_pile", "PileDraft", "Pilewall"), "Spundwand");
  // The fallback table compares domain and key together, so the same word under another domain
  // stays as it is.
  EXPECT_EQ(pile::Translate("fermo_i_common", "x", "Pilewall"), "Pilewall");  // only in its own domain
}

TEST(Translate, EmptyAndNullTexts) {
  EXPECT_STREQ(TXL_Translate("TEVO Eingabe", "fermo_i_common", "x", ""), "");
  EXPECT_STREQ(TXL_Translate("TEVO Eingabe", "fermo_i_common", "x", nullptr), "");
}

TEST(Translate, CatalogueInLangFolderTranslates) {
  // Build a catalogue with msgfmt in the program root's lang folder.
  const auto dir = pile::test::ProgramRoot() / "lang" / "en" / "LC_MESSAGES";
  const auto po = pile::test::WriteFile(pile::test::TempBase() / "t.po",
                                        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                        "msgid \"Die dll '%s' wurde nicht gefunden!\"\n"
                                        "msgstr \"The library '%s' was not found!\"\n");
  // msgfmt does not create missing folders, so this must come before the command.
  std::filesystem::create_directories(dir);
  const std::string cmd = "msgfmt -o '" + (dir / "fermo_i_test.mo").string() + "' '" + po.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  setenv("LANGUAGE", "en", 1);
  // gettext ignores LANGUAGE while the locale is plain "C", so another one has to be selected
  // before the lookup.
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
  EXPECT_STREQ(TXL_Translate("TEVO Eingabe", "fermo_i_test", "CalcDLL", "Die dll '%s' wurde nicht gefunden!"),
               "The library '%s' was not found!");
  // A key missing from a loaded catalogue still falls back to itself.
  EXPECT_STREQ(TXL_Translate("TEVO Eingabe", "fermo_i_test", "CalcDLL", "Unbekannt"), "Unbekannt");
}
