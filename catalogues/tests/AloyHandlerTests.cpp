// Tests of the material objects and the material handler over fixture
// databases in the test's program root and user folder.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "catalogues/AloyHandler.h"
#include "platform/choice/Choice.h"
#include "platform/materials/MATSTORE.h"
#include "platform/materials/MatText.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::Choices;
using Names = std::vector<std::string>;

namespace {

// Writes a material database from its text form.
void WriteDb(const fs::path& path, const std::string& text) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  std::string error;
  ASSERT_TRUE(pile::materials::ReadTreeText(text, TREEDOC_GetRootElement(doc), &error)) << error;
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(pile::materials::WriteDatabase(TREEDOC_GetRootElement(doc), path, &error)) << error;
  TREEDOC_CloseDoc(doc);
}
void Standard(const std::string& text) { WriteDb(pile::materials::StandardDatabasePath(), text); }
void User(const std::string& text) { WriteDb(pile::materials::UserDatabasePath(), text); }

std::string Fp(TD_HANDLE element) {
  unsigned char out[16];
  TREEDOC_GetFingerPrint(element, out);
  return std::string(reinterpret_cast<char*>(out), 16);
}

CAloyObj Get(CAloyHandler& h, const std::string& c, const std::string& s, const std::string& n, std::string name) {
  return h.GetObject(c, s, n, name);
}

std::string StartupLog() { return pile::test::ReadFile(pile::test::ProgramRoot() / "startup.log"); }

// What the position receives: the copies WriteProperties makes, as
// "name Kurzname=Wert01 Formel Einheit".
Names Copies(const CAloyObj& o) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  o.WriteProperties(root);
  Names seen;
  for (TD_HANDLE e = TREEDOC_GetFirstChild(root); e; e = TREEDOC_GetNextChild(e))
    seen.push_back(std::string(TREEDOC_GetElementName(e)) + " " + TREEDOC_GetString(e, "Kurzname") + "=" +
                   TREEDOC_GetString(e, "Wert01") + " " + TREEDOC_GetString(e, "Formel") + " " +
                   TREEDOC_GetString(e, "Einheit"));
  TREEDOC_CloseDoc(doc);
  return seen;
}

struct Doc {
  TD_HANDLE doc;
  TD_HANDLE root;
  explicit Doc(const std::string& file = "") : doc(TREEDOC_CreateDoc(file.c_str())), root(TREEDOC_GetRootElement(doc)) {}
  ~Doc() { TREEDOC_CloseDoc(doc); }
};

}  // namespace

TEST(AloyHandler, LogsItsStartAndFindsNothingWithoutDatabases) {
  CAloyHandler h;
  const std::string log = StartupLog();
  const size_t a = log.find("] CAloyHandler():110\n"), b = log.find("] CAloyHandler():115\n"),
               c = log.find("] CAloyHandler():117\n");
  ASSERT_NE(c, std::string::npos) << log;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // The missing standard database is logged; the user database opens empty.
  EXPECT_NE(log.find("standard.matdb nicht geöffnet: Datei fehlt"), std::string::npos) << log;
  EXPECT_EQ(h.GetStandardDb(), 0u);
  Names names{"stale"};
  EXPECT_EQ(h.GetCategories(names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(h.GetObjectNames("Stahl", "Baustahl", "DIN 18800", names), 0);
  EXPECT_TRUE(Get(h, "Stahl", "Baustahl", "DIN 18800", "St37-2").GetValueMap().empty());
  EXPECT_EQ(h.GetDefaultObjectName("Stahl", "Baustahl", "DIN 18800"), "");
}

TEST(AloyHandler, PriorityLists) {
  Standard(R"M(
Kategorie Name=B Prioritaet=1
Kategorie Name=A Prioritaet=1
Kategorie Name=C Prioritaet=-1
Kategorie Name=D Prioritaet=2147483647
Kategorie Name=E Prioritaet=abc
Kategorie Name=F Prioritaet=3
  Unterkategorie Name=U1 Prioritaet=2
  Unterkategorie Name=U2 Prioritaet=1
    Norm Name=N Prioritaet=0
      Objekt Name=o2 Prioritaet=0
      Objekt Name=o1 Prioritaet=0
      Objekt Name=o3
      Objekt Name=neg Prioritaet=-5
      Objekt Name=huge Prioritaet=99999999999999999999
      Objekt Name=nan Prioritaet=x
      Objekt Name=o1 Prioritaet=4
      Objekt Name=o5 Prioritaet=5
      Objekt Name=o6 Prioritaet=0
)M");
  User(R"M(
Kategorie Name=A Prioritaet=0
Kategorie Name=G Prioritaet=0
Kategorie Name=F
  Unterkategorie Name=U2
    Norm Name=N
      Objekt Name=o3 Prioritaet=2
)M");
  CAloyHandler h;
  Names names;
  struct Case {
    const char* what;
    std::function<int()> list;
    Names expected;
  } cases[] = {
      // The standard database's priority wins (A stays at 1); a taken slot,
      // a negative, huge or non-numeric priority goes after the last slot.
      {"categories", [&] { return h.GetCategories(names); }, {"G", "A", "", "F", "B", "C", "D", "E"}},
      {"sub-categories", [&] { return h.GetSubCategories("F", names); }, {"", "U2", "U1"}},
      {"norms", [&] { return h.GetNorms("F", "U2", names); }, {"N"}},
      // The user's o3 overrides the standard's slot; a repeated name is
      // listed once, at its last priority; equal priorities are all listed.
      {"objects",
       [&] { return h.GetObjectNames("F", "U2", "N", names); },
       {"o2", "", "o3", "", "o1", "o5", "huge", "nan", "neg", "o6"}},
      {"no such category", [&] { return h.GetSubCategories("X", names); }, {}},
  };
  for (const Case& c : cases) {
    names = {"stale"};
    EXPECT_EQ(c.list(), static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(names, c.expected) << c.what;
  }

  // An object without priority takes the slot after the highest so far.
  h.SetUserOpen(false);
  EXPECT_EQ(h.GetObjectNames("F", "U2", "N", names), 10);
  EXPECT_EQ(names[1], "o3");
}

TEST(AloyHandler, NormCorrectionAndReinforcingSteelNames) {
  Standard(R"M(
Kategorie Name=Stahl
  Unterkategorie Name=Betonstahl
    Norm Name="DIN 1045-1"
      Objekt Name="BSt 500 S"
        Eigenschaft Kurzname=fyk Wert01=500
    Norm Name=EC2
      Objekt Name=B500A
        Eigenschaft Kurzname=k Wert01=1.05
      Objekt Name=B500B
        Eigenschaft Kurzname=k Wert01=1.08
    Norm Name="EC2 NA (DE)"
      Objekt Name=B500A
        Eigenschaft Kurzname=k Wert01=1.05
  Unterkategorie Name=Baustahl
    Norm Name=EC2
)M");
  CAloyHandler h;
  struct Case {
    const char* sub;
    const char* norm;
    const char* name;
    bool found;
    const char* nameAfter;
  } cases[] = {
      {"Betonstahl", "EC2", "BSt 500 SA", true, "B500A"},
      {"Betonstahl", "EC2", "BSt 500 MA", true, "B500A"},
      {"Betonstahl", "EC2", "BSt 500 SB", true, "B500B"},
      {"Betonstahl", "EC2 NA (DE)", "BSt 500 MB", false, "B500B"},
      {"Betonstahl", "DIN 1045-I", "BSt 500 S", true, "BSt 500 S"},
      {"Betonstahl", "DIN 1045-1", "BSt 500 SA", false, "BSt 500 SA"},
      {"Baustahl", "EC2", "BSt 500 SA", false, "BSt 500 SA"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(!h.GetObject("Stahl", c.sub, c.norm, name).GetValueMap().empty(), c.found) << c.norm << c.name;
    EXPECT_EQ(name, c.nameAfter);
  }
  Names names;
  EXPECT_EQ(h.GetObjectNames("Stahl", "Betonstahl", "DIN 1045-I", names), 1);
  EXPECT_EQ(names, Names{"BSt 500 S"});
  // Norm lists give the names as stored.
  h.GetNorms("Stahl", "Betonstahl", names);
  EXPECT_EQ(names, (Names{"DIN 1045-1", "EC2", "EC2 NA (DE)"}));
  std::string norm = "DIN 1045-I";
  FixNormName(norm);
  EXPECT_EQ(norm, "DIN 1045-1");
  norm = "DIN 1045-II";
  FixNormName(norm);
  EXPECT_EQ(norm, "DIN 1045-II");
}

TEST(AloyObj, InheritanceAChainOfFormulasAndTheDecimalComma) {
  Standard(R"M(
Kategorie Name=K
  Eigenschaft Kurzname=rho Wert01=7,85
  Unterkategorie Name=U
    Norm Name=N
      Eigenschaft Kurzname=fyk Wert01=235
      Eigenschaft Kurzname=a Wert01=0 Formel=b+1
      Objekt Name=O Prioritaet=3
        Eigenschaft Kurzname=fyk Wert01=240
        Eigenschaft Kurzname=b Wert01=0 Formel=c*2
        Eigenschaft Kurzname=c Wert01=0 Formel=rho/3
        Eigenschaft Kurzname=t Wert01=abc
        Eigenschaft Kurzname=u Wert01=0 Formel=t+1
        Eigenschaft Kurzname=third Wert01=0 Formel=1/3
        Eigenschaft Kurzname=ext Wert01=0 Formel=x*2
)M");
  CAloyHandler h;
  const CAloyObj o = Get(h, "K", "U", "N", "O");
  // The farthest level that defines a short name gives it; the chain a <- b
  // <- c is met in reverse order and still comes out right; "7,85" is 7.85;
  // a text that is no number counts as 0; results have six digits, and each
  // enters the next formula as the text it is shown with (c = 2.61667 gives
  // b = 5.23334), so every shown value follows from the shown values.
  const std::map<std::string, std::string> expected{{"a", "6.23334"}, {"b", "5.23334"}, {"c", "2.61667"},
                                                    {"ext", "0"},     {"fyk", "235"},   {"rho", "7,85"},   {"t", "abc"},
                                                    {"third", "0.333333"}, {"u", "1"}};
  EXPECT_EQ(o.GetValueMap(), expected);
  EXPECT_EQ(o.GetPriority(), 3);
  EXPECT_EQ(o.GetValue("nothing"), "");
  Names names, values;
  EXPECT_EQ(o.GetProperties(names, values), 10);
  EXPECT_EQ(names, (Names{"fyk", "b", "c", "t", "u", "third", "ext", "fyk", "a", "rho"}));
  EXPECT_EQ(values, (Names{"235", "5.23334", "2.61667", "abc", "1", "0.333333", "0", "235", "6.23334", "7,85"}));

  // External values take part in the formulas; counts that differ change
  // nothing.
  CAloyObj copy = o;
  Choices().Expect("Anzahl Namen ungleich Anzahl Werte", pile::choice::IDOK);
  copy.RecalcWithExternalVars({"x", "y"}, {1.0});
  EXPECT_EQ(copy.GetValue("ext"), "0");
  copy.RecalcWithExternalVars({"x"}, {1.5});
  EXPECT_EQ(copy.GetValue("ext"), "3");
  EXPECT_EQ(copy.GetValue("a"), "6.23334");
  EXPECT_EQ(o.GetValue("ext"), "0");

  const CAloyObj empty;
  EXPECT_EQ(empty.GetPriority(), 1);
  const CAloyObj none(0, 0);
  EXPECT_EQ(none.GetPriority(), -1);
  EXPECT_TRUE(none.GetValueMap().empty());
  EXPECT_TRUE(Copies(none).empty());
}

TEST(AloyObj, CyclicAndFailingFormulasKeepTheirValues) {
  Standard(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=O
        Eigenschaft Kurzname=x Wert01=1 Formel=y+1
        Eigenschaft Kurzname=y Wert01=2 Formel=x+1
        Eigenschaft Kurzname=s Wert01=9 Formel=s+1
        Eigenschaft Kurzname=d Wert01=7 Formel=x*10
        Eigenschaft Kurzname=m Wert01=5 Formel="fyk/*"
        Eigenschaft Kurzname=v Wert01=4 Formel=1/0
        Eigenschaft Kurzname=w Wert01=3 Formel=sqrt(-1)
        Eigenschaft Kurzname=ok Wert01=0 Formel=m+v
)M");
  CAloyHandler h;
  const CAloyObj o = Get(h, "K", "U", "N", "O");
  const std::map<std::string, std::string> expected{{"d", "7"}, {"m", "5"}, {"ok", "9"}, {"s", "9"},
                                                    {"v", "4"}, {"w", "3"}, {"x", "1"},  {"y", "2"}};
  EXPECT_EQ(o.GetValueMap(), expected);
  EXPECT_NE(StartupLog().find("Formeln ohne festen Wert (Zyklus), alte Werte behalten: d, s, x, y"),
            std::string::npos)
      << StartupLog();
}

TEST(AloyHandler, RecalculationLeavesTheDatabaseAlone) {
  const char* tree = R"M(
Kategorie Name=Stahl
  Unterkategorie Name=Baustahl
    Norm Name="DIN 18800"
      Eigenschaft Name=gammaM Kurzname=gammaM Wert01=1.1 Formel="" Einheit=-
      Eigenschaft Name=fyd Kurzname=fyd Wert01=0 Formel=fyk/gammaM Einheit=N/mm²
      Objekt Name=St37-2
        Eigenschaft Name=fyk Kurzname=fyk Wert01=240 Formel="" Einheit=N/mm²
      Objekt Name=St52-3
        Eigenschaft Name=fyk Kurzname=fyk Wert01=360 Formel="" Einheit=N/mm²
)M";
  Standard(tree);
  User(tree);
  CAloyHandler h;
  const std::string standard = Fp(h.GetStandardDb()), user = Fp(h.GetUserDb());
  EXPECT_EQ(Get(h, "Stahl", "Baustahl", "DIN 18800", "St37-2").GetValue("fyd"), "218.182");
  const CAloyObj st52 = Get(h, "Stahl", "Baustahl", "DIN 18800", "St52-3");
  EXPECT_EQ(st52.GetValue("fyd"), "327.273");
  EXPECT_EQ(Fp(h.GetStandardDb()), standard);
  EXPECT_EQ(Fp(h.GetUserDb()), user);
  const TD_HANDLE norm = h.FindNormElement("Stahl", "Baustahl", "DIN 18800", false);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_FindFirstChildWithAttr(norm, "Kurzname", "fyd"), "Wert01"), "0");

  // The position receives the calculated values, inherited ones included.
  EXPECT_EQ(Copies(st52), (Names{"Eigenschaft fyk=360  N/mm²", "Eigenschaft gammaM=1.1  -",
                         "Eigenschaft fyd=327.273 fyk/gammaM N/mm²"}));
  // A save of the user database stores what was read.
  EXPECT_EQ(MATSTORE_SaveUser(h.GetUserDb()), 1);
  const TD_HANDLE reread = pile::materials::ReadDatabase(pile::materials::UserDatabasePath(), false);
  EXPECT_EQ(Fp(reread), user);
  TREEDOC_CloseDoc(TREEDOC_GetDocument(reread));
}

TEST(AloyHandler, TheFirstObjectFoundCounts) {
  Standard(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=O
        Eigenschaft Kurzname=a Wert01=1
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=Other
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
)M");
  User(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=O
        Eigenschaft Kurzname=a Wert01=2
      Objekt Name=Mine
        Eigenschaft Kurzname=a Wert01=3
)M");
  CAloyHandler h;
  const CAloyObj o = Get(h, "K", "U", "N", "O");
  EXPECT_EQ(o.GetValue("a"), "1");
  EXPECT_EQ(o.IsFromUserDb(), 0);
  const CAloyObj mine = Get(h, "K", "U", "N", "Mine");
  EXPECT_EQ(mine.GetValue("a"), "3");
  EXPECT_EQ(mine.IsFromUserDb(), 1);

  // A closed standard database hides the user database as well, and the
  // copies made before read nothing.
  h.SetStandardOpen(false);
  Names names;
  EXPECT_EQ(h.GetCategories(names), 0);
  EXPECT_TRUE(Get(h, "K", "U", "N", "Mine").GetValueMap().empty());
  h.SetUserOpen(false);
  EXPECT_TRUE(Copies(mine).empty());
}

TEST(AloyHandler, DefaultObjectAndZeroValues) {
  Standard(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=A Prioritaet=0
        Eigenschaft Kurzname=p Wert01=0,5
        Eigenschaft Kurzname=f Wert01=1 Formel=0*p
      Objekt Name=B Prioritaet=1 default=1
        Eigenschaft Kurzname=p Wert01=abc
      Objekt Name=C Prioritaet=2 default=1
        Eigenschaft Kurzname=p Wert01=0.0
      Objekt Name=D Prioritaet=3 default=0
    Norm Name=M
      Objekt Name=X
      Objekt Name=Y
)M");
  CAloyHandler h;
  EXPECT_EQ(h.GetDefaultObjectName("K", "U", "N"), "C");
  EXPECT_EQ(h.GetDefaultObjectIndex("K", "U", "N"), 2);
  EXPECT_EQ(h.GetDefaultObjectName("K", "U", "M"), "X");
  EXPECT_EQ(h.GetDefaultObjectIndex("K", "U", "nothing"), -1);
  // "0,5" is a half, not 0; a formula's result does not count.
  EXPECT_EQ(h.HasZeroValue("K", "U", "N", "A"), 0);
  EXPECT_EQ(h.HasZeroValue("K", "U", "N", "B"), 1);
  EXPECT_EQ(h.HasZeroValue("K", "U", "N", "C"), 1);
  EXPECT_EQ(h.GetPropertyValue("K", "U", "N", "A", "f"), "0");
  EXPECT_EQ(h.GetPropertyValue("K", "U", "N", "A", "p"), "0,5");
}

TEST(AloyHandler, CacheAndMaterialEditor) {
  const fs::path root = pile::test::ProgramRoot();
  const fs::path args = pile::test::TempBase() / "args.txt";
  const fs::path edited = pile::test::TempBase() / "edited.matdb";
  Standard(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
)M");
  User(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=P
        Eigenschaft Kurzname=a Wert01=1
)M");
  WriteDb(edited, R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=P
        Eigenschaft Kurzname=a Wert01=2
      Objekt Name=Neu
)M");
  CAloyHandler h;
  EXPECT_EQ(Get(h, "K", "U", "N", "P").GetValue("a"), "1");
  // The same four names give the cached object, even after the tree changed.
  const TD_HANDLE p = h.FindNormElement("K", "U", "N", true);
  TREEDOC_SetString(TREEDOC_FindFirstChild(TREEDOC_GetFirstChild(p), "Eigenschaft"), "Wert01", "99");
  EXPECT_EQ(Get(h, "K", "U", "N", "P").GetValue("a"), "1");

  // Without the editor: a message that names it and the reason; the
  // databases are read again.
  Choices().Expect("Der Materialeditor", pile::choice::IDOK);
  h.RunMaterialEditor("K", "U", "N", "P", false);
  ASSERT_EQ(Choices().Asked().size(), 1u);
  const std::string message = Choices().Asked()[0].text;
  EXPECT_NE(message.find((root / "prog" / "aloyEdit").string()), std::string::npos) << message;
  EXPECT_NE(message.find("nicht vorhanden"), std::string::npos) << message;
  // German first: what failed and what to do; the system's reason last.
  EXPECT_EQ(message.rfind("Der Materialeditor kann nicht gestartet werden", 0), 0u) << message;
  EXPECT_LT(message.find("Bitte installieren Sie das Programm erneut"), message.find("Meldung des Systems: nicht vorhanden"))
      << message;
  EXPECT_EQ(message.substr(message.rfind('\n') + 1), "Meldung des Systems: nicht vorhanden") << message;
  EXPECT_EQ(Get(h, "K", "U", "N", "P").GetValue("a"), "1");

  // A stand-in editor records its arguments and changes the user database.
  const fs::path editor = root / "prog" / "aloyEdit";
  pile::test::WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args.string() + "'\ncp '" + edited.string() +
                                    "' '" + pile::materials::UserDatabasePath().string() + "'\n");
  fs::permissions(editor, fs::perms::owner_all);
  struct Case {
    const char* category;
    const char* sub;
    const char* norm;
    const char* name;
    bool tevo;
    const char* expected;
  } cases[] = {
      {"K", "U", "N", "P", false, "kat=K\nukat=U\nnorm=N\nobjekt=P\n"},
      {"Stahl", "Betonstahl", "EC2", "BSt 500 SA", true,
       "kat=Stahl\nukat=Betonstahl\nnorm=EC2\nobjekt=B500A\ntevoMode\n"},
      {"Sonstige", "Spundwand", "DIN 1045-I", "U 600 \"breit\" – Größe", false,
       "kat=Sonstige\nukat=Spundwand\nnorm=DIN 1045-1\nobjekt=U 600 \"breit\" – Größe\n"},
  };
  for (const Case& c : cases) {
    h.RunMaterialEditor(c.category, c.sub, c.norm, c.name, c.tevo);
    EXPECT_EQ(pile::test::ReadFile(args), c.expected);
  }
  // The handler reads the databases as the editor left them.
  EXPECT_EQ(Get(h, "K", "U", "N", "P").GetValue("a"), "2");
  Names names;
  h.GetObjectNames("K", "U", "N", names);
  EXPECT_EQ(names, (Names{"P", "Neu"}));
}

TEST(AloyHandler, TransferToUserDb) {
  using pile::choice::IDCANCEL;
  using pile::choice::IDNO;
  using pile::choice::IDOK;
  using pile::choice::IDYES;
  Standard(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=Std
        Eigenschaft Kurzname=a Wert01=1
)M");
  CAloyHandler h;
  Doc pos((pile::test::TempBase() / "Wand 1.kvx").string());
  auto objekt = [&](const char* name, const char* a) {
    const TD_HANDLE e = TREEDOC_AddChildElement(pos.root, "objekt");
    const TD_HANDLE p = TREEDOC_AddChildElement(e, "Eigenschaft");
    TREEDOC_SetString(p, "Kurzname", "a");
    TREEDOC_SetString(p, "Wert01", a);
    TREEDOC_SetString(e, "Name", name);
    return e;
  };
  const fs::path userFile = pile::materials::UserDatabasePath();

  // Not in the database: the object is added for this session, so the
  // position's material stays selectable; No (and Cancel, which a Yes/No
  // question can only get from a closed box) keeps the file as it is.
  Choices().Expect("wurde nicht gefunden! Soll dieser\nin der Benutzerdatenbank angelegt werden?", IDNO);
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", objekt("Neu", "5"), false), 1);
  Choices().Expect("K / U / N / Weg", IDCANCEL);
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", objekt("Weg", "6"), false), 1);
  EXPECT_FALSE(fs::exists(userFile));
  // Silent: added, not saved, nothing asked.
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", objekt("Still", "4"), true), 1);
  EXPECT_FALSE(fs::exists(userFile));
  // Yes saves.
  Choices().Expect("K / U / N / Eigen", IDYES);
  Choices().Expect("'K / U / N /Eigen' übertragen.", IDOK);
  const TD_HANDLE eigen = objekt("Eigen", "7");
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", eigen, false), 1);
  ASSERT_TRUE(fs::exists(userFile));
  Names names;
  h.GetObjectNames("K", "U", "N", names);
  EXPECT_EQ(names, (Names{"Std", "Neu", "Weg", "Still", "Eigen"}));

  // A standard object, or a user object with the same values: nothing.
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", objekt("Std", "2"), false), 0);
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", eigen, false), 0);
  // Other values: a copy under the position's name, saved.
  TREEDOC_SetString(TREEDOC_GetFirstChild(eigen), "Wert01", "8");
  Choices().Expect("wurde mitunterschiedlichen Werten gefunden.\nSoll eine Kopie", IDYES);
  Choices().Expect("übertragen.", IDOK);
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", eigen, false), 1);
  EXPECT_STREQ(TREEDOC_GetString(eigen, "Name"), "Eigen(Wand 1)");
  // The saves wrote the session's user tree, the objects added before
  // included.
  CAloyHandler fresh;
  EXPECT_EQ(Get(fresh, "K", "U", "N", "Eigen(Wand 1)").GetValue("a"), "8");
  EXPECT_EQ(Get(fresh, "K", "U", "N", "Eigen").GetValue("a"), "7");
  EXPECT_EQ(Get(fresh, "K", "U", "N", "Neu").GetValue("a"), "5");
}

TEST(AloyHandler, ADamagedUserDatabaseIsLeftAsItWas) {
  Standard(R"M(
Kategorie Name=K
  Unterkategorie Name=U
    Norm Name=N
      Objekt Name=Std
        Eigenschaft Kurzname=a Wert01=1
)M");
  const fs::path userFile = pile::materials::UserDatabasePath();
  const std::string damaged = "SQLite format 3";
  pile::test::WriteFile(userFile, damaged);
  CAloyHandler h;
  EXPECT_EQ(h.GetUserDb(), 0u);
  EXPECT_NE(StartupLog().find("user.matdb nicht geöffnet"), std::string::npos) << StartupLog();
  // The standard database still lists and gives its objects.
  Names names;
  EXPECT_EQ(h.GetObjectNames("K", "U", "N", names), 1);
  EXPECT_EQ(Get(h, "K", "U", "N", "Std").GetValue("a"), "1");
  // Nothing is offered for a database that is not open, and nothing written.
  Doc pos;
  const TD_HANDLE e = TREEDOC_AddChildElement(pos.root, "objekt");
  TREEDOC_SetString(e, "Name", "Neu");
  EXPECT_EQ(h.TransferToUserDb("K", "U", "N", e, false), 0);
  EXPECT_EQ(MATSTORE_SaveUser(h.GetUserDb()), 0);
  EXPECT_EQ(pile::test::ReadFile(userFile), damaged);
}
