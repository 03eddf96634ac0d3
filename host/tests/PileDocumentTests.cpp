// The wall's part of the position document: write order, read defaults,
// round trips, and what a read leaves of the position read before.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/CodeTables.h"
#include "host/PileData.h"
#include "host/PositionWindows.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace {

// Checks how CPileData writes a wall into a tree document and reads it back. FullWall fills an
// object, WriteData puts it below the root, and a second object reads it or the test looks at the
// elements directly through At, AttrNames and ChildNames. Other tests build a small document with
// Make, or open the example file, to see defaults, variant rules and leftovers of an earlier read.
// Documents are shared state of a test: each handle goes into docs, which TearDown closes. Tests
// that change the global parser or the installed windows object put it back themselves.
class PileDocument : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a test that ends early still closes its documents.
  void TearDown() override {
    for (TD_HANDLE d : docs) TREEDOC_CloseDoc(d);
  }
  // The handle is entered in docs at once; the caller must not close it, or TearDown would close
  // it a second time.
  TD_HANDLE NewDoc() {
    const TD_HANDLE d = TREEDOC_CreateDoc("");
    docs.push_back(d);
    return d;
  }
  // The element at a path of names below the root; 0 when missing.
  static TD_HANDLE At(TD_HANDLE doc, std::initializer_list<const char*> path) {
    // The loop does not stop at a missing step but hands 0 on to the next lookup, so the 0 at the
    // end relies on TREEDOC_FindFirstChild answering 0 for it. Among several children of one name
    // the first is taken.
    TD_HANDLE e = TREEDOC_GetRootElement(doc);
    for (const char* name : path) e = TREEDOC_FindFirstChild(e, name);
    return e;
  }
  // Adds the elements of the path where missing.
  static TD_HANDLE Make(TD_HANDLE doc, std::initializer_list<const char*> path) {
    // Existing elements are reused, so Make for "input/steu" and then for "input/ausg/user" gives
    // one "input" with two children, not two "input" elements.
    TD_HANDLE e = TREEDOC_GetRootElement(doc);
    for (const char* name : path) {
      const TD_HANDLE c = TREEDOC_FindFirstChild(e, name);
      e = c ? c : TREEDOC_AddChildElement(e, name);
    }
    return e;
  }
  // Names come in the order of the attribute chain, which lets the tests compare the write order
  // and not just the set of names.
  static std::vector<std::string> AttrNames(TD_HANDLE e) {
    std::vector<std::string> names;
    for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a))
      names.push_back(TREEDOC_GetAttrNameByHandle(a));
    return names;
  }
  // A name is listed once per element, so the result also counts: three layers give "gruppe" three
  // times.
  static std::vector<std::string> ChildNames(TD_HANDLE e) {
    std::vector<std::string> names;
    for (TD_HANDLE c = TREEDOC_GetFirstChild(e); c; c = TREEDOC_GetNextChild(c))
      names.push_back(TREEDOC_GetElementName(c));
    return names;
  }
  // Returned by value, so a fingerprint taken before a second write can still be compared after
  // it.
  static std::array<unsigned char, 16> Fingerprint(TD_HANDLE e) {
    std::array<unsigned char, 16> fp{};
    TREEDOC_GetFingerPrint(e, fp.data());
    return fp;
  }
  // The check is an EXPECT because a fatal ASSERT can stand only in a function returning void.
  std::string SavedBytes(TD_HANDLE doc, const char* name) {
    const auto path = pile::test::TempBase() / name;
    EXPECT_EQ(TREEDOC_SaveDocAs(doc, path.c_str()), 1);
    return pile::test::ReadFile(path);
  }

  // Every handle in here is closed in TearDown. A document opened by other means, as by
  // ExampleWith, has to be added by the test.
  std::vector<TD_HANDLE> docs;
};

// The text may also be a plain number, such as "32.5" for two of the soil layers. No parser is
// bound here; a formula on "hx" gets its value once the position's variables are set up.
CDouble Formula(const char* text) { return CDouble(text); }

// A wall with every input set, formulas among the values.
void FullWall(CPileData& d) {
  d.m_strProgName = "PILE";
  d.m_strModuleName = "G3";
  // The formulas below use this variable. With hx = 3 the wall height "hx+2.5" is 5.5, the load
  // "hx*10" is 30 and "hx*5" is 15, which are the numbers the tests expect after reading.
  d.m_VarDef.AddEntry(CVarDef::MakeVariable("hx", "Aushubtiefe", "m", CDouble(3.0), 0));
  d.m_strComment = "Baugrube Nord";
  d.m_strPosDesc = "Spundwand Achse A";
  d.m_nNorm = 8;
  SketchOptions& s = d.m_SketchOptions;
  s.bLastfall3 = 1;
  s.bemassung3d = 0;
  s.hlasten2d = 0;
  s.schriftgrad2d = 1.25;
  s.schriftgrad3d = 0.75;
  s.skizze2d_datei = "Skizze 2D.emf";
  s.grundwasser3d = 0;
  s.koecherloch2d = 0;
  s.ausgabesw = true;
  s.skizzeresult_bome = 0;
  s.skizzeresult_auflast = 0;
  // 0.5, -1.25 and 3 are exact as binary floats while 0.001 is not, so the exact comparison after
  // reading could show a loss of digits.
  s.perspektive3d = {0.5f, -1.25f, 3.0f, 1e-3f};
  s.last = 2;
  s.geo = 31;
  // Set on the wall itself and not on the sketch options, which have members of the same names.
  // ValuesReadBack expects those copies to get the values through the document.
  d.berart = 0;
  d.system = 1;
  d.lastfall = 1;
  d.nwstand = 1;
  d.erhstand = 25.0;
  d.nwwand = 1;
  d.erhwand = 12.5;
  d.kumlag = 1;
  d.druck_nach = 1;
  d.druck_bau = 0;
  d.m_Output.grafik_system = 1;
  d.m_Output.txt_wasserdruck = 1;
  d.m_Output.txt_tgf_ankerkraft = 1;
  d.m_Output.vorgabe = 2;
  d.m_OutputUser.txt_profilwahl = 1;
  d.m_OutputUser.relevante_lastfaelle = 1;
  MaterialChoice& m = d.m_Material;
  m.serie = "Z-Bohlen";
  m.profil = "Z 700x440x12";
  m.stahlguete = 2;
  m.stahlguete_txt = "RSt37-2";
  m.anker.Name = "GEWI 32";
  m.anker.typ = 0;
  m.anker.lv = 5.0;
  m.anker.d_vk = 0.15;
  // Gives 0.03 at hx = 3 and 0.04 at hx = 4.
  m.anker.da = Formula("hx/100");
  m.anker.qsk = 120.0;
  m.anker.kt = 0.8;
  WallGeometry& g = d.m_Geometry;
  g.wand_hw = Formula("hx+2.5");
  g.wand_neigung = 0.0;
  g.einspannung = 40.0;
  g.einbindetiefe = 4.0;
  g.rundung = 10.0;
  g.ersatz_neigung = 5.0;
  g.gela_neigung = 10.0;
  g.mitberme = 1;
  g.berme_abstand = 1.0;
  g.berme_dicke = 0.5;
  g.berme_neigung = 15.0;
  g.berme_gamma = 18.0;
  g.anker = 1;
  g.tiefe_anker = 1.5;
  g.ankerneigung = 20.0;
  g.ankerlaenge = 12.0;
  g.ankerabstand = 2.4;
  g.hoehenkote = 100.0;
  g.eta_p = 1.0;
  g.tgv = 4.0;
  g.tgh = 2.0;
  d.m_Soil.in_grad = 1;
  for (int i = 0; i < 3; ++i) {
    // The reference is taken anew in each pass, since the next emplace_back may move the layers in
    // memory.
    SoilLayer& l = d.m_Soil.layers.emplace_back();
    l.kurz = "S" + std::to_string(i + 1);
    l.bez = "Sand, mitteldicht";
    l.sd = 2.0 + i;
    l.gamma = 18.0;
    l.gamma_feucht = 19.0 + i * 0.5;
    // The middle layer alone has a formula, 30 + 3 = 33, so a mix-up of layers or a formula lost
    // to its number shows when reading back.
    l.phi = Formula(i == 1 ? "30+hx" : "32.5");
    l.delta = 20.0;
    l.deltp = -15.0;
    l.delta_phi = 6;
    l.deltp_phi = 2;
    l.coh = i == 2 ? 5.0 : 0.0;
  }
  for (int i = 0; i < 2; ++i) {
    LoadEntry& l = d.m_Loads.emplace_back();
    l.lf = i;
    l.art = i + 1;
    l.bez = "Verkehr " + std::to_string(i);
    l.h = 1.0;
    // One load with a formula (30 at hx = 3) and one with a plain number, to cover both forms
    // within one table.
    l.v = i == 0 ? Formula("hx*10") : CDouble(20.0);
    l.x = 0.5;
    l.y = 0.0;
    l.b = 3.0;
    l.stelle = 1;
    l.m = 2.5;
  }
  // Each factor gets a value of its own, from 1.0 for the first in steps of 0.1. The ninth, ggl3,
  // has index 8 and so 1.8; two swapped factors would be noticed.
  for (size_t i = 0; i < d.m_PartialFactors.size(); ++i) d.m_PartialFactors[i] = 1.0 + 0.1 * static_cast<double>(i);
  d.mitverd = 1;
  d.geraet = 2;
  d.bp = 0.8;
  d.eg = Formula("hx*5");
  d.zk = 1.5;
  // As a position that was read: its derived settings in place.
  d.ApplyVariantRules();
  // ReadData does this step as well, so the filled wall and a wall that was read start from the
  // same state when they are compared.
  d.SetupLoadCombinations();
  // Comes last, when all formulas and the variable table are in place. A test that adds formulas
  // afterwards has to call it again.
  d.UpdateVariables();
}

TEST_F(PileDocument, FullWallRoundTripGivesIdenticalBytes) {
  CPileData first;
  FullWall(first);
  const TD_HANDLE a = NewDoc();
  first.WriteData(a);
  const std::string bytesA = SavedBytes(a, "a.kvx");

  CPileData second;
  second.ReadData(a);
  // The second write goes into an empty document, so nothing in it can stem from the first one;
  // equal bytes mean that the read kept all that is written.
  const TD_HANDLE b = NewDoc();
  second.WriteData(b);
  const std::string bytesB = SavedBytes(b, "b.kvx");
  EXPECT_EQ(bytesA, bytesB);
  EXPECT_EQ(Fingerprint(At(a, {"input"})), Fingerprint(At(b, {"input"})));
  // Equal bytes alone would also result if both documents had lost the formula and held 5.5, so
  // the text itself is looked for.
  EXPECT_NE(bytesA.find("hx+2.5"), std::string::npos);
}

TEST_F(PileDocument, WritingTwiceGivesTheSameInput) {
  CPileData d;
  FullWall(d);
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  const auto once = Fingerprint(At(doc, {"input"}));
  // Written into the same document on purpose: the groups already there must not be added to.
  // Three layers have to stay three and not become six, and two loads two.
  d.WriteData(doc);
  EXPECT_EQ(Fingerprint(At(doc, {"input"})), once);
  EXPECT_EQ(ChildNames(At(doc, {"input", "bode"})), (std::vector<std::string>(3, "gruppe")));
  EXPECT_EQ(ChildNames(At(doc, {"input", "last"})), (std::vector<std::string>(2, "gruppe")));
  // One formula child per value, also after the second write.
  EXPECT_EQ(ChildNames(At(doc, {"input", "geom"})), (std::vector<std::string>{"wand_hw"}));
}

TEST_F(PileDocument, ValuesReadBack) {
  CPileData w;
  FullWall(w);
  const TD_HANDLE doc = NewDoc();
  w.WriteData(doc);
  CPileData d;
  d.ReadData(doc);

  EXPECT_EQ(d.m_strModuleName, "G3");
  EXPECT_EQ(d.m_SketchOptions.schriftgrad2d, 1.25);
  EXPECT_EQ(d.m_SketchOptions.skizze2d_datei, "Skizze 2D.emf");
  EXPECT_TRUE(d.m_SketchOptions.ausgabesw);
  EXPECT_EQ(d.m_SketchOptions.perspektive3d, w.m_SketchOptions.perspektive3d);
  EXPECT_EQ(d.m_SketchOptions.skizzeresult_bome, 0);
  // FullWall leaves this switch at the 1 of a new object. A missing attribute would read as 0, so
  // the 1 proves that it was written.
  EXPECT_EQ(d.m_SketchOptions.skizzeresult_geom, 1);
  // These two were not set in the sketch options by FullWall; they come from "berart" and
  // "lastfall" in the document.
  EXPECT_EQ(d.m_SketchOptions.berart, 0);
  EXPECT_EQ(d.m_SketchOptions.lastfall, 1);
  EXPECT_EQ(d.lastfall, 1);
  EXPECT_EQ(d.erhwand, 12.5);
  EXPECT_EQ(d.kumlag, 1);
  EXPECT_EQ(d.m_Output.txt_wasserdruck, 1);
  EXPECT_EQ(d.m_Output.vorgabe, 2);
  EXPECT_EQ(d.m_OutputUser.relevante_lastfaelle, 1);
  // The same switch is 1 in m_Output, so this 0 shows that the two sets of switches are not mixed
  // up.
  EXPECT_EQ(d.m_OutputUser.grafik_system, 0);
  EXPECT_EQ(d.m_Material.profil, "Z 700x440x12");
  EXPECT_EQ(d.m_Material.stahlguete, 2);
  EXPECT_EQ(d.m_Material.anker.Name, "GEWI 32");
  EXPECT_EQ(d.m_Material.anker.qsk.GetValue(), 120.0);
  EXPECT_EQ(d.m_Material.anker.da.GetText(), "hx/100");
  EXPECT_EQ(d.m_Geometry.einspannung, 40.0);
  // IsValue is 0 for a formula. Together with the value 3 + 2.5 = 5.5 it shows that the text was
  // kept and bound, not replaced by its result.
  EXPECT_EQ(d.m_Geometry.wand_hw.IsValue(), 0);
  EXPECT_EQ(d.m_Geometry.wand_hw.GetValue(), 5.5);
  EXPECT_EQ(d.m_Geometry.tgh.GetValue(), 2.0);
  EXPECT_EQ(d.m_Soil.in_grad, 1);
  ASSERT_EQ(d.m_Soil.layers.size(), 3u);
  EXPECT_EQ(d.m_Soil.layers[2].kurz, "S3");
  EXPECT_EQ(d.m_Soil.layers[2].coh.GetValue(), 5.0);
  EXPECT_EQ(d.m_Soil.layers[1].phi.GetValue(), 33.0);
  EXPECT_EQ(d.m_Soil.layers[0].deltp_phi, 2);
  ASSERT_EQ(d.m_Loads.size(), 2u);
  EXPECT_EQ(d.m_Loads[1].bez, "Verkehr 1");
  EXPECT_EQ(d.m_Loads[1].art, 2);
  EXPECT_EQ(d.m_Loads[0].v.GetValue(), 30.0);
  EXPECT_EQ(d.m_Loads[0].stelle, 1);
  // 1.0 + 0.1 * 8, compared with a tolerance because the sum is rounded in binary.
  EXPECT_DOUBLE_EQ(d.m_PartialFactors[CPileData::ggl3].GetValue(), 1.8);
  EXPECT_EQ(d.mitverd, 1);
  EXPECT_EQ(d.geraet, 2);
  EXPECT_EQ(d.eg.GetValue(), 15.0);
  EXPECT_EQ(d.zk.GetValue(), 1.5);
  EXPECT_EQ(d.m_nLKNorm, 3);  // the load combinations are set up after reading
  EXPECT_EQ(d.m_LKData.GetModus(), 3);
  // "qsk1" carries the skin friction for other readers and is not read.
  EXPECT_EQ(TREEDOC_GetDouble(At(doc, {"input", "mate", "anker"}), "qsk1"), 120.0);
}

TEST_F(PileDocument, ElementsBelowInputInWriteOrder) {
  CPileData d;
  FullWall(d);
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  std::vector<std::string> wall;
  // Other elements below "input" are passed over, so they may come and go without breaking this
  // test. A wall element written twice would be listed twice and fail the comparison.
  for (const std::string& name : ChildNames(At(doc, {"input"})))
    for (const char* w : {"steu", "ausg", "geom", "mate", "bode", "last", "teil"})
      if (name == w) wall.push_back(name);
  EXPECT_EQ(wall, (std::vector<std::string>{"steu", "ausg", "geom", "mate", "bode", "last", "teil"}));
  EXPECT_EQ(ChildNames(At(doc, {"input", "mate"})), (std::vector<std::string>{"profil", "baustahl", "anker"}));
}

TEST_F(PileDocument, SteuAttributesInWriteOrder) {
  CPileData d;
  FullWall(d);
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  // The full list in order: an attribute that is added, dropped or moved in the writer needs the
  // same change here. The design codes are missing from it because they are a child element,
  // "norm".
  const std::vector<std::string> want = {
      "berart", "lastfall", "bLastfall3", "bemassung2d", "bemassung3d", "lasten2d", "lasten3d", "hlasten2d",
      "hlasten3d", "vlasten2d", "vlasten3d", "zlasten2d", "zlasten3d", "auflager2d", "auflager3d",
      "schriftgrad2d", "schriftgrad3d", "skizze2d", "skizze3d", "skizze2d_datei", "skizze3d_datei",
      "erdreich2d", "erdreich3d", "grundwasser2d", "grundwasser3d", "schichten2d", "schichten3d",
      "koecherloch2d", "koecherloch3d", "querschnittsverst2d", "querschnittsverst3d", "fundtransparent2d",
      "fundtransparent3d", "ausgabesw", "skizzeresult_geom", "skizzeresult_bome", "skizzeresult_bewe",
      "skizzeresult_stue", "skizzeresult_gebr", "skizzeresult_stand", "skizzeresult_beme",
      "skizzeresult_spann_kopf", "skizzeresult_spann_fuss", "skizzeresult_spann_mitte",
      "skizzeresult_schub_kopf", "skizzeresult_schub_fuss", "skizzeresult_schub_mitte",
      "skizzeresult_druck_kopf", "skizzeresult_druck_fuss", "skizzeresult_druck_mitte",
      "skizzeresult_druck_zusatz", "skizzeresult_norm", "skizzeresult_auflast", "perspektive3d", "system",
      "nwstand", "erhstand", "nwwand", "erhwand", "kumlag", "druck_nach", "druck_bau", "mitverd", "geraet", "bp",
      "eg", "zk"};
  EXPECT_EQ(AttrNames(At(doc, {"input", "steu"})), want);
  // The members, not the sketch options' copies, decide "berart" and "lastfall".
  d.m_SketchOptions.lastfall = 0;
  // Both copies now hold the opposite of the members, which are still 1 and 0. A writer that took
  // the copies would store 0 and 1.
  d.m_SketchOptions.berart = 1;
  d.WriteData(doc);
  EXPECT_EQ(TREEDOC_GetInt(At(doc, {"input", "steu"}), "lastfall"), 1);
  EXPECT_EQ(TREEDOC_GetInt(At(doc, {"input", "steu"}), "berart"), 0);
}

TEST_F(PileDocument, OutputSwitchesInTheDocumentOrder) {
  CPileData d;
  // Written from a new object without FullWall, so the list shows that switches are stored at
  // their defaults too.
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  const std::vector<std::string> want = {
      "grafik_system", "grafik_druck_beanspr", "grafik_schnittgroessen", "grafik_momentenverlauf",
      "grafik_querkraftverlauf", "grafik_verdrehung", "txt_eingabe", "txt_teilsicherheit", "txt_druck_beiwerte",
      "txt_druck_ordinaten", "txt_wasserdruck", "txt_tragnachweise", "txt_profilwahl", "alle_lastfaelle",
      "relevante_lastfaelle", "txt_tgf_druck_beiwerte", "txt_tgf_druck_ordinaten", "txt_tgf_materialversagen",
      "txt_tgf_herausziehen", "txt_tgf_ankerkraft", "grafik_tgf_darstellung", "vorgabe"};
  EXPECT_EQ(AttrNames(At(doc, {"input", "ausg"})), want);
  EXPECT_EQ(AttrNames(At(doc, {"input", "ausg", "user"})), want);
}

TEST_F(PileDocument, GeometryAnchorSoilAndLoadAttributesInWriteOrder) {
  CPileData d;
  FullWall(d);
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  EXPECT_EQ(AttrNames(At(doc, {"input", "geom"})),
            (std::vector<std::string>{"wand_hw", "wand_neigung", "einspannung", "einbindetiefe", "rundung",
                                      "ersatz_neigung", "gela_neigung", "mitberme", "berme_abstand", "berme_dicke",
                                      "berme_neigung", "berme_gamma", "mitanker", "anker", "tiefe_anker",
                                      "ankerneigung", "ankerlaenge", "ankerabstand", "hoehenkote", "eta_p", "tgv",
                                      "tgh"}));
  EXPECT_EQ(AttrNames(At(doc, {"input", "mate"})),
            (std::vector<std::string>{"serie", "profil", "stahlguete", "stahlguete_txt"}));
  // Values FullWall does not touch, such as "di" and "as_min", are in the list as well: the
  // anchor's attributes are written whether or not they were set.
  EXPECT_EQ(AttrNames(At(doc, {"input", "mate", "anker"})),
            (std::vector<std::string>{"Name", "typ", "lv", "d_vk", "da", "di", "as_min", "ft01k", "gamma_m",
                                      "gamma_m0", "gamma_mb", "ankertafel_b", "ankertafel_h", "a_schaft", "a_kern",
                                      "fyk", "fuak", "qsk", "qsk1", "kt"}));
  EXPECT_EQ(AttrNames(At(doc, {"input", "bode"})), (std::vector<std::string>{"in_grad"}));
  // At leads to the first "gruppe", so the names are those of the first layer here and of the
  // first load below.
  EXPECT_EQ(AttrNames(At(doc, {"input", "bode", "gruppe"})),
            (std::vector<std::string>{"nr", "kurz", "bez", "sd", "gamma", "gamma_feucht", "phi", "delta", "deltp",
                                      "delta_phi", "deltp_phi", "coh"}));
  EXPECT_EQ(AttrNames(At(doc, {"input", "last", "gruppe"})),
            (std::vector<std::string>{"lf", "art", "bez", "h", "v", "x", "y", "b", "stelle", "m"}));
  EXPECT_EQ(AttrNames(At(doc, {"input", "teil"})),
            (std::vector<std::string>{"gep1", "gep2", "gep3", "ggr1", "ggr2", "ggr3", "ggl1", "ggl2", "ggl3"}));
}

TEST_F(PileDocument, MaterialSelectionsForOtherReaders) {
  CPileData d;
  FullWall(d);
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  struct Case {
    const char* child;
    const char* category;
    const char* group;
    const char* object;
  };
  for (const Case& c : {Case{"profil", "Sonstige", "Spundwand", "Z 700x440x12"},
                        Case{"baustahl", "Stahl", "Baustahl", "RSt37-2"}}) {
    const TD_HANDLE e = At(doc, {"input", "mate", c.child});
    // Ends the test when the element is missing, before the lines below read attributes from
    // handle 0.
    ASSERT_NE(e, 0u) << c.child;
    EXPECT_STREQ(TREEDOC_GetString(e, "kategorie"), c.category);
    EXPECT_STREQ(TREEDOC_GetString(e, "gruppe"), c.group);
    EXPECT_STREQ(TREEDOC_GetString(e, "spez"), c.object);
    EXPECT_EQ(TREEDOC_GetString(e, "din"), GetNormName(7, false));
  }
  // Not read back: the plain attributes decide.
  TREEDOC_SetString(At(doc, {"input", "mate", "profil"}), "spez", "U 600x420x13");
  // A new object, so the profile can come from nowhere but the document, where "profil" as an
  // attribute and "spez" in the child now disagree.
  CPileData r;
  r.ReadData(doc);
  EXPECT_EQ(r.m_Material.profil, "Z 700x440x12");
}

// The design codes below "steu" are read only; rewriting the position keeps
// them instead of dropping them on the first write.
TEST_F(PileDocument, DesignCodesSurviveWriting) {
  const TD_HANDLE doc = NewDoc();
  const TD_HANDLE norm = Make(doc, {"input", "steu", "norm"});
  TREEDOC_SetInt(norm, "beton", 4);
  TREEDOC_SetInt(norm, "grund", 31);
  CPileData d;
  d.ReadData(doc);
  EXPECT_EQ(d.m_SketchOptions.beton, 4);
  EXPECT_EQ(d.m_SketchOptions.grund, 31);
  // "last" was not stored, and -1 stands for a code that is not set.
  EXPECT_EQ(d.m_SketchOptions.last, -1);

  d.WriteData(doc);
  // Looked up anew and not through the handle from above, so the check holds whether the write
  // keeps the element or builds another.
  const TD_HANDLE written = At(doc, {"input", "steu", "norm"});
  ASSERT_NE(written, 0u);
  // Two codes were stored, but once the element is written it holds all eight, the unset ones as
  // -1.
  EXPECT_EQ(AttrNames(written),
            (std::vector<std::string>{"last", "beton", "stahl", "verbund", "holz", "mauer", "geo", "grund"}));
  EXPECT_EQ(TREEDOC_GetInt(written, "beton"), 4);
  EXPECT_EQ(TREEDOC_GetInt(written, "grund"), 31);
  EXPECT_EQ(TREEDOC_GetInt(written, "holz"), -1);

  CPileData again;
  again.ReadData(doc);
  EXPECT_EQ(again.m_SketchOptions.beton, 4);
  EXPECT_EQ(again.m_SketchOptions.grund, 31);
  EXPECT_EQ(again.m_SketchOptions.mauer, -1);
}

TEST_F(PileDocument, NoDesignCodesWriteNoNormElement) {
  CPileData d;
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  EXPECT_EQ(At(doc, {"input", "steu", "norm"}), 0u);
  // A "norm" element without codes reads as none.
  Make(doc, {"input", "steu", "norm"});
  d.ReadData(doc);
  EXPECT_FALSE(d.m_SketchOptions.HasDesignCodes());
  // The empty element added above has to disappear again: without codes the write removes "norm"
  // and does not merely leave out creating it.
  d.WriteData(doc);
  EXPECT_EQ(At(doc, {"input", "steu", "norm"}), 0u);
}

TEST_F(PileDocument, FontSizeFactorIsCorrectedOnlyWhenWriting) {
  CPileData d;
  // Zero and a negative number are the two kinds of factor that are no usable size; both are
  // expected to become 1.
  d.m_SketchOptions.schriftgrad2d = 0.0;
  d.m_SketchOptions.schriftgrad3d = -2.0;
  const TD_HANDLE doc = NewDoc();
  d.WriteData(doc);
  // WriteData corrects the object itself, not just the text it stores, so the caller sees the new
  // factor after saving.
  EXPECT_EQ(d.m_SketchOptions.schriftgrad2d, 1.0);
  EXPECT_EQ(d.m_SketchOptions.schriftgrad3d, 1.0);
  const TD_HANDLE steu = At(doc, {"input", "steu"});
  EXPECT_EQ(TREEDOC_GetDouble(steu, "schriftgrad2d"), 1.0);
  EXPECT_EQ(TREEDOC_GetDouble(steu, "schriftgrad3d"), 1.0);

  // Puts the bad factor into the document behind the writer's back. The read takes it as it is,
  // and it stays 0 in the object until the next write.
  TREEDOC_SetDouble(steu, "schriftgrad2d", 0.0);
  CPileData r;
  r.ReadData(doc);
  EXPECT_EQ(r.m_SketchOptions.schriftgrad2d, 0.0);
}

TEST_F(PileDocument, MissingSteuKeepsTheNewSketchSwitches) {
  const TD_HANDLE doc = NewDoc();
  Make(doc, {"input", "geom"});
  CPileData d;
  // Set away from the defaults, so the test can tell a reset from a read that left the options
  // alone.
  d.m_SketchOptions.bemassung2d = 0;
  d.m_SketchOptions.schriftgrad3d = 3.0;
  d.ReadData(doc);
  const SketchOptions& s = d.m_SketchOptions;
  EXPECT_EQ(s.bemassung2d, 1);
  EXPECT_EQ(s.schriftgrad3d, 1.0);
  EXPECT_EQ(s.skizzeresult_geom, 1);  // not the read default 0
  // An object's own defaults and those for a missing attribute differ: koecherloch2d is 1 in a new
  // object but 0 when missing from "steu", bLastfall3 is 0 but 1. Without "steu" the first kind
  // applies; the next test covers the second.
  EXPECT_EQ(s.koecherloch2d, 1);
  EXPECT_EQ(s.bLastfall3, 0);
}

TEST_F(PileDocument, MissingAttributesReadWithTheirDefaults) {
  const TD_HANDLE doc = NewDoc();
  // The elements exist but are empty, so each attribute is missing singly and its read default
  // applies.
  Make(doc, {"input", "steu"});
  Make(doc, {"input", "ausg", "user"});
  CPileData d;
  d.ReadData(doc);
  const SketchOptions& s = d.m_SketchOptions;
  struct Case {
    const char* name;
    int value;
    int want;
  };
  // The values are copied into the table as it is built, so it has to stand after ReadData. Of the
  // output switches checked, those with "tgf" in their name default to 1 and the others to 0.
  const Case cases[] = {
      {"berart", s.berart, 0},
      {"bLastfall3", s.bLastfall3, 1},
      {"bemassung2d", s.bemassung2d, 1},
      {"auflager3d", s.auflager3d, 1},
      {"skizze3d", s.skizze3d, 1},
      {"schichten2d", s.schichten2d, 1},
      {"koecherloch2d", s.koecherloch2d, 0},
      {"querschnittsverst3d", s.querschnittsverst3d, 0},
      {"fundtransparent3d", s.fundtransparent3d, 1},
      {"ausgabesw", s.ausgabesw ? 1 : 0, 0},
      {"skizzeresult_geom", s.skizzeresult_geom, 0},
      {"skizzeresult_auflast", s.skizzeresult_auflast, 0},
      {"last", s.last, -1},
      {"ausg txt_wasserdruck", d.m_Output.txt_wasserdruck, 0},
      {"ausg vorgabe", d.m_Output.vorgabe, 0},
      {"ausg txt_tgf_druck_beiwerte", d.m_Output.txt_tgf_druck_beiwerte, 1},
      {"ausg grafik_tgf_darstellung", d.m_Output.grafik_tgf_darstellung, 1},
      {"user txt_tgf_ankerkraft", d.m_OutputUser.txt_tgf_ankerkraft, 1},
      {"user alle_lastfaelle", d.m_OutputUser.alle_lastfaelle, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.want) << c.name;
  EXPECT_EQ(s.schriftgrad2d, 1.0);
  EXPECT_EQ(s.skizze2d_datei, "");
  EXPECT_TRUE(s.perspektive3d.empty());
}

TEST_F(PileDocument, AnyNonZeroBlackAndWhiteSwitchReadsAsTrue) {
  const TD_HANDLE doc = NewDoc();
  // The member is a bool while the attribute is a number; 7 would read as false if the reader
  // compared with 1.
  TREEDOC_SetInt(Make(doc, {"input", "steu"}), "ausgabesw", 7);
  CPileData d;
  d.ReadData(doc);
  EXPECT_TRUE(d.m_SketchOptions.ausgabesw);
}

TEST_F(PileDocument, ShortCameraDataReadsAsNone) {
  struct Case {
    int bytes;
    size_t floats;
  };
  // A float has four bytes and a remainder is dropped: 3 bytes give none, 9 bytes give 9 / 4 = 2
  // with one byte left over, 16 give four.
  for (const Case& c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{9, 2}, Case{16, 4}}) {
    const TD_HANDLE doc = NewDoc();
    const float data[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // With 0 bytes nothing is added at all, so that case covers a document without the attribute
    // and without "input".
    if (c.bytes) TREEDOC_SetBinData(Make(doc, {"input", "steu"}), "perspektive3d", c.bytes, data, 1);
    CPileData d;
    // An old camera that must be gone after the read, also where the document supplies none.
    d.m_SketchOptions.perspektive3d = {9.0f};
    d.ReadData(doc);
    // Has to be an ASSERT: the loop below indexes by the expected count and would run past a
    // shorter vector.
    ASSERT_EQ(d.m_SketchOptions.perspektive3d.size(), c.floats) << c.bytes;
    for (size_t i = 0; i < c.floats; ++i) EXPECT_EQ(d.m_SketchOptions.perspektive3d[i], data[i]);
  }
}

// A layer's number is its place in the table: numbers stored otherwise,
// which nothing reads, stay while the layers stay, and the layers are
// numbered afresh once one is added or removed.
TEST_F(PileDocument, SoilLayersAreNumberedInWriteOrder) {
  const TD_HANDLE doc = NewDoc();
  const TD_HANDLE bode = Make(doc, {"input", "bode"});
  for (int nr : {7, 3, 9}) {
    const TD_HANDLE g = TREEDOC_AddChildElement(bode, "gruppe");
    TREEDOC_SetInt(g, "nr", nr);
    // The short name repeats the stored number as text, so a layer can still be recognised once
    // its number has changed.
    TREEDOC_SetString(g, "kurz", std::to_string(nr).c_str());
  }
  CPileData d;
  d.ReadData(doc);
  ASSERT_EQ(d.m_Soil.layers.size(), 3u);
  // Layers keep the order of the document and are not sorted by "nr", or the one named "3" would
  // come first.
  EXPECT_EQ(d.m_Soil.layers[0].kurz, "7");
  // Reads the document at the time of the call, so it is called after each write to see that
  // write's result.
  const auto written = [&] {
    std::vector<std::pair<int, std::string>> layers;
    for (TD_HANDLE g = TREEDOC_FindFirstChild(At(doc, {"input", "bode"}), "gruppe"); g;
         g = TREEDOC_FindNextChild(g, "gruppe"))
      layers.emplace_back(TREEDOC_GetInt(g, "nr"), TREEDOC_GetString(g, "kurz"));
    return layers;
  };
  d.WriteData(doc);
  EXPECT_EQ(written(), (std::vector<std::pair<int, std::string>>{{7, "7"}, {3, "3"}, {9, "9"}}));
  // Removing "7" leaves "3" and "9", which the next write has to number 1 and 2 and not 3 and 9.
  d.m_Soil.layers.erase(d.m_Soil.layers.begin());
  d.WriteData(doc);
  EXPECT_EQ(written(), (std::vector<std::pair<int, std::string>>{{1, "3"}, {2, "9"}}));
}

TEST_F(PileDocument, VariantRulesApplyWhenReading) {
  struct Case {
    const char* variant;
    int system;
    int anker;
    int wantSystem;
    int wantMitanker;
    int wantAnker;
  };
  // Stored system and anchor flag, then what the read should make of them. "G1" turns system 1
  // into 0 without an anchor, "G2" raises 0 to 1 but lets 3 stand, and "G3" turns 2 into 1 and
  // sets the anchor flag although 0 was stored.
  const Case cases[] = {
      {"G1", 1, 0, 0, 0, 0},
      {"G2", 0, 0, 1, 1, 0},  // anchored; its anchor flag agrees
      {"G2", 3, 0, 3, 1, 0},
      {"G3", 2, 0, 1, 1, 1},  // only the anchor is offered in "G3"
  };
  for (const Case& c : cases) {
    const TD_HANDLE doc = NewDoc();
    TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", c.variant);
    Make(doc, {"info"});
    TREEDOC_SetInt(Make(doc, {"input", "steu"}), "system", c.system);
    const TD_HANDLE geom = Make(doc, {"input", "geom"});
    TREEDOC_SetInt(geom, "anker", c.anker);
    // Stored as 0 in every case, so an expected 1 can come from the variant rules alone.
    TREEDOC_SetInt(geom, "mitanker", 0);
    CPileData d;
    d.ReadData(doc);
    EXPECT_EQ(d.system, c.wantSystem) << c.variant << " " << c.system;
    EXPECT_EQ(d.m_Geometry.mitanker, c.wantMitanker) << c.variant << " " << c.system;
    EXPECT_EQ(d.m_Geometry.anker, c.wantAnker) << c.variant << " " << c.system;
  }
}

// Reading a position leaves nothing of the one read before, the compaction
// inputs included, also when the new document has no "steu" or no "input".
TEST_F(PileDocument, ReadingResetsWhatThePreviousPositionLeft) {
  CPileData first;
  FullWall(first);
  const TD_HANDLE full = NewDoc();
  first.WriteData(full);

  const TD_HANDLE withoutSteu = NewDoc();
  Make(withoutSteu, {"info"});
  Make(withoutSteu, {"input", "geom"});
  const TD_HANDLE withoutInput = NewDoc();
  Make(withoutInput, {"info"});

  for (TD_HANDLE next : {withoutSteu, withoutInput}) {
    CPileData d;
    d.ReadData(full);
    // Makes sure that the first read really filled the object; otherwise the checks for empty
    // values below would prove nothing.
    ASSERT_EQ(d.mitverd, 1);
    ASSERT_EQ(d.m_Soil.layers.size(), 3u);
    d.ReadData(next);
    EXPECT_EQ(d.mitverd, 0);
    EXPECT_EQ(d.geraet, 0);
    EXPECT_EQ(d.bp.GetValue(), 0.0);
    EXPECT_EQ(d.eg.GetValue(), 0.0);
    // The value was the formula "hx*5". Without "hx" it might give 0 as well, so this checks that
    // the formula itself is gone.
    EXPECT_EQ(d.eg.IsValue(), 1);
    EXPECT_EQ(d.zk.GetValue(), 0.0);
    EXPECT_TRUE(d.m_Soil.layers.empty());
    EXPECT_TRUE(d.m_Loads.empty());
    EXPECT_EQ(d.m_Geometry.wand_hw.GetValue(), 0.0);
    EXPECT_EQ(d.m_Material.profil, "");
    EXPECT_EQ(d.m_SketchOptions.last, -1);
    EXPECT_EQ(d.kumlag, 0);
  }
}

TEST_F(PileDocument, FormulasAreBoundToThePositionParserAfterReading) {
  CPileData w;
  FullWall(w);
  w.m_Soil.layers[0].coh = Formula("hx-3");
  w.m_Material.anker.kt = Formula("hx/3");
  w.m_PartialFactors[CPileData::gep2] = Formula("hx/2");
  w.bp = Formula("hx");
  // Needed again because the formulas above were set after FullWall had done it.
  w.UpdateVariables();
  const TD_HANDLE doc = NewDoc();
  w.WriteData(doc);

  CPileData d;
  d.ReadData(doc);
  struct Case {
    const char* name;
    // Points into d, so the layers and loads must not be resized while the table is in use.
    const CDouble* value;
    double at3;
    double at4;
  };
  const Case cases[] = {
      {"wand_hw", &d.m_Geometry.wand_hw, 5.5, 6.5},
      {"coh", &d.m_Soil.layers[0].coh, 0.0, 1.0},
      {"phi", &d.m_Soil.layers[1].phi, 33.0, 34.0},
      {"v", &d.m_Loads[0].v, 30.0, 40.0},
      {"kt", &d.m_Material.anker.kt, 1.0, 4.0 / 3.0},
      {"da", &d.m_Material.anker.da, 0.03, 0.04},
      {"gep2", &d.m_PartialFactors[CPileData::gep2], 1.5, 2.0},
      {"bp", &d.bp, 3.0, 4.0},
      {"eg", &d.eg, 15.0, 20.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value->GetParser(), &d.m_Parser) << c.name;
    EXPECT_EQ(c.value->IsValue(), 0) << c.name;
    EXPECT_DOUBLE_EQ(c.value->GetValue(), c.at3) << c.name;
  }
  // The position's variable, not a global one of the same name, counts.
  g_Parser.SetVariable("hx", "", "", 100.0);
  // Nothing is recalculated by hand after this: GetValue has to follow the changed variable by
  // itself.
  d.m_Parser.SetVariable("hx", "", "", 4.0);
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.value->GetValue(), c.at4) << c.name;
  // The global parser outlives the test, and a leftover "hx" could change the results of later
  // ones. The checks above are EXPECTs, so a failure does not skip this line.
  g_Parser.RemoveAllVariables();
}

TEST_F(PileDocument, DocumentWithoutInputGivesTheDefaults) {
  const TD_HANDLE doc = NewDoc();
  TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", "G2");
  Make(doc, {"info"});
  CPileData d;
  // Left over from before the read. The variant rules would turn a system 0 into 1 for "G2", so
  // the 0 expected below also shows that they did not run.
  d.system = 3;
  d.m_Loads.resize(2);
  d.ReadData(doc);
  EXPECT_EQ(d.m_strModuleName, "G2");
  EXPECT_EQ(d.system, 0);  // no input: no variant rules either
  EXPECT_TRUE(d.m_Loads.empty());
}

// Counts the requests to restore the 3D camera of a preview.
class PerspectiveWindows : public pile::PositionWindows {
 public:
  // Yes to any pointer, including the made-up preview address the test uses.
  bool IsWindow(void*) override { return true; }
  void SelectTab(void*, int) override {}
  void GotoCell(void*, int, pile::PageGrid, int, int) override {}
  void RestorePerspective3D(void* preview) override { restored.push_back(preview); }
  std::vector<void*> restored;
};

TEST_F(PileDocument, ReadingRestoresThePreviewCameraWhenThereIsAPreview) {
  const TD_HANDLE doc = NewDoc();
  Make(doc, {"input", "steu"});
  PerspectiveWindows windows;
  // Returns the object installed before, which must go back before windows goes out of scope;
  // otherwise a pointer to a dead local would stay installed. No ASSERT stands in between, as it
  // could skip that.
  pile::PositionWindows* previous = pile::SetPositionWindows(&windows);
  CPileData d;
  d.ReadData(doc);
  EXPECT_TRUE(windows.restored.empty());
  // Serves as a distinct address only; nothing here looks behind the pointer as a dialog.
  static char preview;
  d.SetPreviewDlg(reinterpret_cast<CPilePreviewDlg*>(&preview));
  d.ReadData(doc);
  pile::SetPositionWindows(previous);
  // Exactly one entry: the first read, without a preview, adds none, and the second adds the
  // preview's own pointer.
  EXPECT_EQ(windows.restored, (std::vector<void*>{&preview}));
  EXPECT_EQ(d.GetPreviewDlg(), reinterpret_cast<CPilePreviewDlg*>(&preview));  // reading keeps the links
}

// A template takes the design code of the suite's default family ("DIN"
// unless the settings say otherwise); a position keeps its own.
TEST_F(PileDocument, TemplateTakesTheDefaultDesignCode) {
  for (int bIsTemplate : {0, 1}) {
    const TD_HANDLE doc = NewDoc();
    const TD_HANDLE info = Make(doc, {"info"});
    TREEDOC_SetInt(info, "norm", 8);
    TREEDOC_SetInt(info, "bIsTemplate", bIsTemplate);
    Make(doc, {"input"});
    CPileData d;
    d.ReadData(doc);
    // Both documents store 8. The position keeps it, while the template gets 1, the number of the
    // default code.
    EXPECT_EQ(d.m_nNorm, bIsTemplate ? 1 : 8);
  }
}

}  // namespace

namespace {

// The example position as its file holds it, with some attributes set to
// another text.
TD_HANDLE ExampleWith(const std::vector<std::tuple<std::vector<const char*>, const char*, const char*>>& changes) {
  // The caller owns the document and has to close it. The changes below are made in memory and not
  // saved, so the example file stays as it is.
  const TD_HANDLE doc = TREEDOC_OpenDoc((pile::test::SourceDir() / ".." / "examples" / "wall.kvx").c_str());
  for (const auto& [path, name, text] : changes) {
    TD_HANDLE e = TREEDOC_GetRootElement(doc);
    for (const char* step : path) e = TREEDOC_FindFirstChild(e, step);
    // Set as text even for numbers, so that the document can hold what a number could not, such as
    // "abc" or a trailing zero.
    TREEDOC_SetString(e, name, text);
  }
  return doc;
}

}  // namespace

// Written again, a position holds each value still as read as its file
// held it: unread numbers no finite number, a choice's word, a derived
// value (the skin friction's second name) and a number's digits; a value
// changed since is written as it now is, and what it derives from too.
TEST_F(PileDocument, ValuesStillAsReadAreWrittenAsStored) {
  const TD_HANDLE doc =
      ExampleWith({{{"input", "geom"}, "hoehenkote", "1e400"},
                   {{"input", "steu"}, "druck_bau", "abc"},
                   {{"input", "mate", "anker"}, "qsk1", "7"},
                   {{"input", "geom"}, "ankerlaenge", "14.1234560"},
                   {{"input", "teil"}, "ggr2", "nan"}});
  // ExampleWith is no member of the fixture, so the handle is registered here for TearDown.
  docs.push_back(doc);
  CPileData d;
  d.ReadData(doc);
  d.WriteData(doc);
  const TD_HANDLE geom = At(doc, {"input", "geom"});
  // 1e400 is beyond the range of a double, about 1.8e308, so the text could not be rebuilt from
  // the value that was read.
  EXPECT_STREQ(TREEDOC_GetString(geom, "hoehenkote"), "1e400");
  // Formatting the number again would drop the trailing zero; the stored text shows that it was
  // not formatted.
  EXPECT_STREQ(TREEDOC_GetString(geom, "ankerlaenge"), "14.1234560");
  EXPECT_STREQ(TREEDOC_GetString(At(doc, {"input", "steu"}), "druck_bau"), "abc");
  EXPECT_STREQ(TREEDOC_GetString(At(doc, {"input", "mate", "anker"}), "qsk1"), "7");
  EXPECT_STREQ(TREEDOC_GetString(At(doc, {"input", "teil"}), "ggr2"), "nan");

  // A changed value loses its claim to the stored text: the length is written as "12". Changing
  // qsk also replaces the "7" in "qsk1", which had survived the first write while qsk was
  // untouched.
  d.m_Geometry.ankerlaenge = 12.0;
  d.m_Material.anker.qsk = 120.0;
  d.WriteData(doc);
  EXPECT_STREQ(TREEDOC_GetString(At(doc, {"input", "geom"}), "ankerlaenge"), "12");
  EXPECT_STREQ(TREEDOC_GetString(At(doc, {"input", "mate", "anker"}), "qsk1"), "120");
}
