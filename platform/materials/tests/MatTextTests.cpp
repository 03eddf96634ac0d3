// Tests of the indented text form of material trees.
#include <gtest/gtest.h>

#include <string>

#include "platform/materials/MatText.h"

namespace {

// Reads small indented texts into a fresh tree and checks what comes out. One test walks the nodes
// and attributes built from a valid text, the other expects faulty texts to fail with a message
// that starts with the line's number. Both read below the root of a Doc, which closes its document
// at the end of the scope, so no handle may be used after that.
struct Doc {
  TD_HANDLE doc = TREEDOC_CreateDoc("");
  // Initialised from `doc`, so it has to stay declared after it.
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  ~Doc() { TREEDOC_CloseDoc(doc); }
};

}  // namespace

TEST(MatText, BuildsTheTreeWithAttributesInOrder) {
  Doc d;
  std::string error;
  // Besides nesting, the text has a comment, a blank line, trailing spaces before a carriage
  // return, a step back from depth 3 to 1 and a last line without a newline.
  ASSERT_TRUE(pile::materials::ReadTreeText("# Kommentar\n"
                                            "Kategorie Name=Stahl Prioritaet=0\n"
                                            "\n"
                                            "  Unterkategorie Name=Baustahl\n"
                                            "    Norm Name=\"DIN 18800\" Prioritaet=1   \r\n"
                                            "      Eigenschaft Kurzname=fyd Formel=\"fyk/gammaM\" Name=\"a \\\"b\\\" \\\\c\" Einheit=\"\"\n"
                                            "  Unterkategorie Name=Betonstahl\n"
                                            "Kategorie Name=Beton",
                                            d.root, &error))
      << error;
  const TD_HANDLE k = TREEDOC_GetFirstChild(d.root);
  EXPECT_STREQ(TREEDOC_GetString(k, "Name"), "Stahl");
  const TD_HANDLE u = TREEDOC_GetFirstChild(k);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetNextChild(u), "Name"), "Betonstahl");
  const TD_HANDLE n = TREEDOC_GetFirstChild(u);
  EXPECT_STREQ(TREEDOC_GetString(n, "Name"), "DIN 18800");
  EXPECT_STREQ(TREEDOC_GetString(n, "Prioritaet"), "1");
  const TD_HANDLE e = TREEDOC_GetFirstChild(n);
  std::string names;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a))
    names += std::string(TREEDOC_GetAttrNameByHandle(a)) + ",";
  EXPECT_EQ(names, "Kurzname,Formel,Name,Einheit,");
  EXPECT_STREQ(TREEDOC_GetString(e, "Name"), "a \"b\" \\c");
  // An empty quoted value still makes an attribute, hence the check for presence.
  EXPECT_EQ(TREEDOC_HasAttr(e, "Einheit"), 1);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_GetNextChild(k), "Name"), "Beton");
}

TEST(MatText, FaultsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"Kategorie\n\tNorm", "Zeile 2: Tabulator"},
      {"Kategorie\n Norm", "Zeile 2: ungerade"},
      {"Kategorie\n    Norm", "Zeile 2: zu tief"},
      {"  Kategorie", "Zeile 1: zu tief"},
      {"1Kategorie", "Zeile 1: ungültiger Elementname"},
      {"Kategorie Name", "Zeile 1: \"=\" fehlt"},
      {"Kategorie Name=\"Stahl", "Zeile 1: Anführungszeichen"},
      {"Kategorie Name=\"Stahl\"x", "Zeile 1: Anführungszeichen"},
      {"Kategorie Name=St\"ahl", "Zeile 1: Anführungszeichen"},
      {"Kategorie =x", "Zeile 1: ungültiger Attributname"},
  };
  for (const Case& c : cases) {
    // A new document for each case: nothing a failed read leaves behind reaches the next.
    Doc d;
    std::string error;
    EXPECT_FALSE(pile::materials::ReadTreeText(c.text, d.root, &error)) << c.text;
    // With position 0, rfind matches at the start only, so the message may go on after the
    // expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
}
