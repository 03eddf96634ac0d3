// Material and profile selections in documents, over catalogues without
// material and profile databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogues/AloyHandler.h"
#include "platform/choice/Choice.h"
#include "catalogues/MaterialSelection.h"
#include "catalogues/StdProfile.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace {

// Owns one empty document for the length of a test: the constructor makes it and the destructor
// closes it, also when an ASSERT leaves the test early. Element handles taken from root() belong
// to that document, so they are not to be used once the Doc is gone. The object must not be
// copied, since each copy would close the same handle.
class Doc {
 public:
  Doc() : doc_(TREEDOC_CreateDoc("")), root_(TREEDOC_GetRootElement(doc_)) {}
  ~Doc() { TREEDOC_CloseDoc(doc_); }
  TD_HANDLE root() const { return root_; }

 private:
  // Must stay declared before root_: members are initialised in declaration order, and root_ is
  // fetched through doc_.
  TD_HANDLE doc_;
  TD_HANDLE root_;
};

// Counts the direct children with this name. The search for the next one starts from the element
// found last, not from the parent, and a zero handle ends the walk.
int CountChildren(TD_HANDLE parent, const char* name) {
  int n = 0;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(parent, name); e; e = TREEDOC_FindNextChild(e, name)) ++n;
  return n;
}

// Makes a std::string so that EXPECT_EQ compares the text; two char pointers would be compared by
// address.
std::string Attr(TD_HANDLE e, const char* name) { return TREEDOC_GetString(e, name); }

}  // namespace

TEST(Catalogues, StandInsFindNothingAndNeverThrow) {
  // The list starts filled, so an empty list afterwards shows that the call cleared it and did not
  // merely add nothing.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(g_AloyHandler().GetCategories(names), 0);
  EXPECT_TRUE(names.empty());
  names = {"stale"};
  EXPECT_EQ(g_AloyHandler().GetSubCategories("Stahl", names), 0);
  EXPECT_TRUE(names.empty());
  names = {"stale"};
  EXPECT_EQ(g_AloyHandler().GetObjectNames("Stahl", "Baustahl", "DIN 18800", names), 0);
  EXPECT_TRUE(names.empty());
  std::string name = "S 235";
  EXPECT_TRUE(g_AloyHandler().GetObject("Stahl", "Baustahl", "DIN 18800", name).GetValueMap().empty());
  EXPECT_EQ(name, "S 235");
  EXPECT_EQ(g_AloyHandler().GetDefaultObjectName("Stahl", "Baustahl", "DIN 18800"), "");

  // 5 is not a possible answer here, so the -1 must have been written by FindProfile.
  int series = 5, profile = 5;
  g_StdProfile().FindProfile("Bohlen alt", "U 603", &series, &profile);
  EXPECT_EQ(series, -1);
  EXPECT_EQ(profile, -1);
  // Besides the negative pair, 0/0 would be the first profile of a filled catalogue, and the 99s
  // put one index at a time far out of range.
  for (auto [s, p] : {std::pair{-1, -1}, {0, 0}, {99, 0}, {0, 99}}) {
    std::string path = "unchanged";
    EXPECT_EQ(g_StdProfile().GetProfileType(s, p, &path), -1);
    EXPECT_EQ(path, "unchanged");
  }
  Doc doc;
  g_StdProfile().WriteProfileAttributes(0, 0, doc.root());
  EXPECT_EQ(TREEDOC_GetFirstAttrHandle(doc.root()), 0u);
  // The lists differ in length, and both must come back empty although there is no profile to
  // draw.
  std::vector<double> x{1}, y{1, 2};
  g_StdProfile().GetContour(3, 4, x, y, 3);
  EXPECT_TRUE(x.empty() && y.empty());
  EXPECT_EQ(g_StdProfile().CreateSectionByIndex(0, 0, -1, 0), -1);
  // None of the calls above may leave a database listed as open.
  EXPECT_TRUE(g_ProfileDatabases().handleOfPath.empty());
}

TEST(MaterialSelection, WrittenWithTheGivenTextsAndNoObject) {
  Doc doc;
  const TD_HANDLE mate = TREEDOC_AddChildElement(doc.root(), "mate");
  struct Case {
    const char* name;
    // The index decides when it names a norm: 7 gives "DIN 18800" although the text says
    // "ignored". With -1 the text in normName is written as it stands, even when it is empty.
    int normIndex;
    const char* normName;
    const char* din;
  } cases[] = {
      {"profil", 7, "ignored", "DIN 18800"},
      {"baustahl", 31, "", "EC3 NA (DE)"},
      {"leer", -1, "", ""},
      {"eigen", -1, "SIA 263:2003", "SIA 263:2003"},
  };
  for (const auto& c : cases) {
    WriteMaterialSelection(mate, c.name, "Sonstige", "Spundwand", "U 603", c.normIndex, c.normName);
    const TD_HANDLE e = TREEDOC_FindFirstChild(mate, c.name);
    // ASSERT, because the reads below need a real element.
    ASSERT_NE(e, 0u) << c.name;
    EXPECT_EQ(Attr(e, "kategorie"), "Sonstige");
    EXPECT_EQ(Attr(e, "gruppe"), "Spundwand");
    EXPECT_EQ(Attr(e, "spez"), "U 603");
    // Checked apart from the value: for "leer" the text is empty, and the attribute must still be
    // there.
    EXPECT_EQ(TREEDOC_HasAttr(e, "din"), 1);
    EXPECT_EQ(Attr(e, "din"), c.din);
    EXPECT_EQ(CountChildren(e, "objekt"), 0);
  }
}

TEST(MaterialSelection, RewritingKeepsOneElementAndDropsAStaleObject) {
  Doc doc;
  const TD_HANDLE mate = TREEDOC_AddChildElement(doc.root(), "mate");
  WriteMaterialSelection(mate, "baustahl", "Stahl", "Baustahl", "S 235", 7, "");
  // An object copied by an earlier write, when the database still had it.
  const TD_HANDLE e = TREEDOC_FindFirstChild(mate, "baustahl");
  TREEDOC_SetString(TREEDOC_AddChildElement(e, "objekt"), "Name", "S 235");
  // Two stale objects, so that removing just the first one would be noticed below.
  TREEDOC_SetString(TREEDOC_AddChildElement(e, "objekt"), "Name", "S 235");
  WriteMaterialSelection(mate, "baustahl", "Stahl", "Baustahl", "S 355", 7, "");
  EXPECT_EQ(CountChildren(mate, "baustahl"), 1);
  // Uses the handle taken before the second write, so the element must have been reused and not
  // replaced by a new one.
  EXPECT_EQ(CountChildren(e, "objekt"), 0);
  EXPECT_EQ(Attr(e, "spez"), "S 355");
}

TEST(MaterialSelection, EmptyNamesStayEmptyWithoutADatabase) {
  Doc doc;
  // Written straight under the root. The three names stay empty, while norm index 7 still supplies
  // its text for "din".
  WriteMaterialSelection(doc.root(), "profil", "", "", "", 7, "");
  const TD_HANDLE e = TREEDOC_FindFirstChild(doc.root(), "profil");
  EXPECT_EQ(Attr(e, "kategorie"), "");
  EXPECT_EQ(Attr(e, "gruppe"), "");
  EXPECT_EQ(Attr(e, "spez"), "");
  EXPECT_EQ(Attr(e, "din"), "DIN 18800");
}

TEST(MaterialSelection, ReadBack) {
  Doc doc;
  // One distinct letter for each output, so that the joined text "kgon" shows at once which of
  // them was touched.
  std::string category = "k", group = "g", object = "o", norm = "n";
  ReadMaterialSelection(doc.root(), "profil", &category, &group, &object, &norm, true);
  EXPECT_EQ(category + group + object + norm, "kgon");  // no element: untouched

  WriteMaterialSelection(doc.root(), "profil", "Sonstige", "Spundwand", "U 603", 7, "");
  // An empty "objekt" child is enough to make the read treat the selection as one with a stored
  // object, which leads to the question expected below.
  TREEDOC_AddChildElement(TREEDOC_FindFirstChild(doc.root(), "profil"), "objekt");
  // The stored object is not in the (empty) material database: the engineer
  // is asked whether to keep it in the user database.
  pile::test::Choices().Expect("wurde nicht gefunden!", pile::choice::IDNO);
  // The null pointer leaves out the group, so "g" from the start of the test must survive. The
  // answer No does not stop the other texts from being read.
  ReadMaterialSelection(doc.root(), "profil", &category, nullptr, &object, &norm, true);
  EXPECT_EQ(category, "Sonstige");
  EXPECT_EQ(group, "g");
  EXPECT_EQ(object, "U 603");
  EXPECT_EQ(norm, "DIN 18800");
}

TEST(MaterialSelection, EnsureNameKeepsANameWhenTheDatabaseListsNothing) {
  std::string name = "S 235";
  // False together with an unchanged name: a database that lists nothing gives no reason to
  // replace the engineer's choice. The second function takes the norm as text instead of an index,
  // and a null name is answered with false.
  EXPECT_FALSE(EnsureMaterialName(7, "Stahl", "Baustahl", &name));
  EXPECT_EQ(name, "S 235");
  EXPECT_FALSE(EnsureMaterialNameDefault("DIN 18800", "Stahl", "Baustahl", &name));
  EXPECT_EQ(name, "S 235");
  EXPECT_FALSE(EnsureMaterialName(7, "Stahl", "Baustahl", nullptr));
}

TEST(ProfileSelection, UnknownProfileWritesTheTextsOnly) {
  Doc doc;
  const TD_HANDLE e = TREEDOC_AddChildElement(doc.root(), "wand");
  WriteProfileSelection(e, "prof", "Bohlen alt", "U 603");
  // The second write must overwrite the first, since both use the prefix "prof" for their
  // attributes.
  WriteProfileSelection(e, "prof", "Bohlen alt", "U 604");
  EXPECT_EQ(Attr(e, "prof_reihe"), "Bohlen alt");
  EXPECT_EQ(Attr(e, "prof_name"), "U 604");
  // Neither a type nor a copied "prof" element can be written for a profile that the catalogue
  // does not find.
  EXPECT_EQ(TREEDOC_HasAttr(e, "prof_typ"), 0);
  EXPECT_EQ(CountChildren(e, "prof"), 0);

  // The series starts empty and the profile with "x", which brings out that the text read is put
  // before what the string already holds.
  std::string series, profile = "x";
  ReadProfileSelection(e, "prof", &series, &profile);
  EXPECT_EQ(series, "Bohlen alt");
  EXPECT_EQ(profile, "U 604x");  // inserted in front, not replaced
  ReadProfileSelection(e, "prof", nullptr, nullptr);
}
