// The wall's part of the position document: the elements "steu", "ausg",
// "geom", "mate", "bode", "last" and "teil" below "input", written and read
// by CPileData::WriteData and CPileData::ReadData around the common part.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogues/MaterialSelection.h"
#include "foundation/KeptElement.h"
#include "host/PileData.h"
#include "host/PileInputs.h"
#include "host/PositionWindows.h"
#include "platform/choice/Choice.h"

namespace {

TD_HANDLE FindOrAdd(TD_HANDLE parent, const char* name) {
  if (TD_HANDLE e = TREEDOC_FindFirstChild(parent, name)) return e;
  return TREEDOC_AddChildElement(parent, name);
}

// A missing attribute reads as the store's value (0).
constexpr int kPlain = -0x7fffffff;

struct IntAttr {
  const char* name;
  int SketchOptions::*member;
  int missing;  // kPlain: the store's value
};

// An int field as the checked reader takes it: a text that is no integer
// (a damaged file) leaves the field's value for a missing one; the
// calculation refuses it where it reads it (CPileData::m_StoredProblems).
int Int(TD_HANDLE e, const char* name, int missing = 0) {
  int value = missing;
  TREEDOC_GetIntChecked(e, name, &value);
  return value;
}

int ReadInt(TD_HANDLE e, const char* name, int missing) { return Int(e, name, missing == kPlain ? 0 : missing); }

// "steu", in write order, split where attributes of other types come between.
const IntAttr kSteuHead[] = {
    {"berart", &SketchOptions::berart, kPlain},         {"lastfall", &SketchOptions::lastfall, kPlain},
    {"bLastfall3", &SketchOptions::bLastfall3, 1},      {"bemassung2d", &SketchOptions::bemassung2d, 1},
    {"bemassung3d", &SketchOptions::bemassung3d, 1},    {"lasten2d", &SketchOptions::lasten2d, 1},
    {"lasten3d", &SketchOptions::lasten3d, 1},          {"hlasten2d", &SketchOptions::hlasten2d, 1},
    {"hlasten3d", &SketchOptions::hlasten3d, 1},        {"vlasten2d", &SketchOptions::vlasten2d, 1},
    {"vlasten3d", &SketchOptions::vlasten3d, 1},        {"zlasten2d", &SketchOptions::zlasten2d, 1},
    {"zlasten3d", &SketchOptions::zlasten3d, 1},        {"auflager2d", &SketchOptions::auflager2d, 1},
    {"auflager3d", &SketchOptions::auflager3d, 1},
};
const IntAttr kSteuSketch[] = {
    {"skizze2d", &SketchOptions::skizze2d, 1},
    {"skizze3d", &SketchOptions::skizze3d, 1},
};
const IntAttr kSteuGround[] = {
    {"erdreich2d", &SketchOptions::erdreich2d, 1},
    {"erdreich3d", &SketchOptions::erdreich3d, 1},
    {"grundwasser2d", &SketchOptions::grundwasser2d, 1},
    {"grundwasser3d", &SketchOptions::grundwasser3d, 1},
    {"schichten2d", &SketchOptions::schichten2d, 1},
    {"schichten3d", &SketchOptions::schichten3d, 1},
    {"koecherloch2d", &SketchOptions::koecherloch2d, 0},
    {"koecherloch3d", &SketchOptions::koecherloch3d, 0},
    {"querschnittsverst2d", &SketchOptions::querschnittsverst2d, 0},
    {"querschnittsverst3d", &SketchOptions::querschnittsverst3d, 0},
    {"fundtransparent2d", &SketchOptions::fundtransparent2d, 1},
    {"fundtransparent3d", &SketchOptions::fundtransparent3d, 1},
};
const IntAttr kSteuResult[] = {
    {"skizzeresult_geom", &SketchOptions::skizzeresult_geom, 0},
    {"skizzeresult_bome", &SketchOptions::skizzeresult_bome, 0},
    {"skizzeresult_bewe", &SketchOptions::skizzeresult_bewe, 0},
    {"skizzeresult_stue", &SketchOptions::skizzeresult_stue, 0},
    {"skizzeresult_gebr", &SketchOptions::skizzeresult_gebr, 0},
    {"skizzeresult_stand", &SketchOptions::skizzeresult_stand, 0},
    {"skizzeresult_beme", &SketchOptions::skizzeresult_beme, 0},
    {"skizzeresult_spann_kopf", &SketchOptions::skizzeresult_spann_kopf, 0},
    {"skizzeresult_spann_fuss", &SketchOptions::skizzeresult_spann_fuss, 0},
    {"skizzeresult_spann_mitte", &SketchOptions::skizzeresult_spann_mitte, 0},
    {"skizzeresult_schub_kopf", &SketchOptions::skizzeresult_schub_kopf, 0},
    {"skizzeresult_schub_fuss", &SketchOptions::skizzeresult_schub_fuss, 0},
    {"skizzeresult_schub_mitte", &SketchOptions::skizzeresult_schub_mitte, 0},
    {"skizzeresult_druck_kopf", &SketchOptions::skizzeresult_druck_kopf, 0},
    {"skizzeresult_druck_fuss", &SketchOptions::skizzeresult_druck_fuss, 0},
    {"skizzeresult_druck_mitte", &SketchOptions::skizzeresult_druck_mitte, 0},
    {"skizzeresult_druck_zusatz", &SketchOptions::skizzeresult_druck_zusatz, 0},
    {"skizzeresult_norm", &SketchOptions::skizzeresult_norm, 0},
    {"skizzeresult_auflast", &SketchOptions::skizzeresult_auflast, 0},
};
// The child "norm": the design codes per material.
const IntAttr kNorm[] = {
    {"last", &SketchOptions::last, -1},       {"beton", &SketchOptions::beton, -1},
    {"stahl", &SketchOptions::stahl, -1},     {"verbund", &SketchOptions::verbund, -1},
    {"holz", &SketchOptions::holz, -1},       {"mauer", &SketchOptions::mauer, -1},
    {"geo", &SketchOptions::geo, -1},         {"grund", &SketchOptions::grund, -1},
};

template <size_t N>
void WriteInts(TD_HANDLE e, const SketchOptions& s, const IntAttr (&table)[N]) {
  for (const IntAttr& a : table) TREEDOC_SetInt(e, a.name, s.*a.member);
}
template <size_t N>
void ReadInts(TD_HANDLE e, SketchOptions& s, const IntAttr (&table)[N]) {
  for (const IntAttr& a : table) s.*a.member = ReadInt(e, a.name, a.missing);
}

// "ausg" in the document's order, which differs from the field order in
// the place of "txt_wasserdruck".
struct OutputAttr {
  const char* name;
  int OutputOptions::*member;
  int missing;
};
const OutputAttr kOutput[] = {
    {"grafik_system", &OutputOptions::grafik_system, kPlain},
    {"grafik_druck_beanspr", &OutputOptions::grafik_druck_beanspr, kPlain},
    {"grafik_schnittgroessen", &OutputOptions::grafik_schnittgroessen, kPlain},
    {"grafik_momentenverlauf", &OutputOptions::grafik_momentenverlauf, kPlain},
    {"grafik_querkraftverlauf", &OutputOptions::grafik_querkraftverlauf, kPlain},
    {"grafik_verdrehung", &OutputOptions::grafik_verdrehung, kPlain},
    {"txt_eingabe", &OutputOptions::txt_eingabe, kPlain},
    {"txt_teilsicherheit", &OutputOptions::txt_teilsicherheit, kPlain},
    {"txt_druck_beiwerte", &OutputOptions::txt_druck_beiwerte, kPlain},
    {"txt_druck_ordinaten", &OutputOptions::txt_druck_ordinaten, kPlain},
    {"txt_wasserdruck", &OutputOptions::txt_wasserdruck, kPlain},
    {"txt_tragnachweise", &OutputOptions::txt_tragnachweise, kPlain},
    {"txt_profilwahl", &OutputOptions::txt_profilwahl, kPlain},
    {"alle_lastfaelle", &OutputOptions::alle_lastfaelle, kPlain},
    {"relevante_lastfaelle", &OutputOptions::relevante_lastfaelle, kPlain},
    {"txt_tgf_druck_beiwerte", &OutputOptions::txt_tgf_druck_beiwerte, 1},
    {"txt_tgf_druck_ordinaten", &OutputOptions::txt_tgf_druck_ordinaten, 1},
    {"txt_tgf_materialversagen", &OutputOptions::txt_tgf_materialversagen, 1},
    {"txt_tgf_herausziehen", &OutputOptions::txt_tgf_herausziehen, 1},
    {"txt_tgf_ankerkraft", &OutputOptions::txt_tgf_ankerkraft, 1},
    {"grafik_tgf_darstellung", &OutputOptions::grafik_tgf_darstellung, 1},
    {"vorgabe", &OutputOptions::vorgabe, kPlain},
};

// The anchor's values, in write order ("qsk1" is written beside "qsk").
CDouble AnchorData::*const kAnchorValues[] = {
    &AnchorData::lv,       &AnchorData::d_vk,     &AnchorData::da,           &AnchorData::di,
    &AnchorData::as_min,   &AnchorData::ft01k,    &AnchorData::gamma_m,      &AnchorData::gamma_m0,
    &AnchorData::gamma_mb, &AnchorData::ankertafel_b, &AnchorData::ankertafel_h, &AnchorData::a_schaft,
    &AnchorData::a_kern,   &AnchorData::fyk,      &AnchorData::fuak,         &AnchorData::qsk,
    &AnchorData::kt,
};
const char* const kAnchorNames[] = {"lv",       "d_vk",         "da",           "di",       "as_min", "ft01k",
                                    "gamma_m",  "gamma_m0",     "gamma_mb",     "ankertafel_b",
                                    "ankertafel_h", "a_schaft", "a_kern",       "fyk",      "fuak",   "qsk",
                                    "kt"};
static_assert(std::size(kAnchorValues) == std::size(kAnchorNames));

}  // namespace

// --- SketchOptions ---------------------------------------------------------------

void SketchOptions::Write(TD_HANDLE input) {
  const TD_HANDLE e = FindOrAdd(input, m_strElementName.c_str());
  if (!e) return;
  WriteInts(e, *this, kSteuHead);
  if (!(schriftgrad2d > 0.0)) schriftgrad2d = 1.0;
  if (!(schriftgrad3d > 0.0)) schriftgrad3d = 1.0;
  TREEDOC_SetDouble(e, "schriftgrad2d", schriftgrad2d);
  TREEDOC_SetDouble(e, "schriftgrad3d", schriftgrad3d);
  WriteInts(e, *this, kSteuSketch);
  TREEDOC_SetString(e, "skizze2d_datei", skizze2d_datei.c_str());
  TREEDOC_SetString(e, "skizze3d_datei", skizze3d_datei.c_str());
  WriteInts(e, *this, kSteuGround);
  TREEDOC_SetInt(e, "ausgabesw", ausgabesw ? 1 : 0);
  WriteInts(e, *this, kSteuResult);
  if (!perspektive3d.empty())
    TREEDOC_SetBinData(e, "perspektive3d", static_cast<int>(perspektive3d.size() * sizeof(float)),
                       perspektive3d.data(), 1);
  // The design codes come from elsewhere and are read only; written back
  // when there are any, so that rewriting the position keeps them.
  if (HasDesignCodes()) {
    const TD_HANDLE norm = FindOrAdd(e, "norm");
    for (const IntAttr& a : kNorm) TREEDOC_SetInt(norm, a.name, this->*a.member);
  }
}

void SketchOptions::Read(TD_HANDLE input) {
  const TD_HANDLE e = TREEDOC_FindFirstChild(input, m_strElementName.c_str());
  if (!e) return;
  ReadInts(e, *this, kSteuHead);
  schriftgrad2d = TREEDOC_GetDoubleWithDefault(e, "schriftgrad2d", 1.0, 0);
  schriftgrad3d = TREEDOC_GetDoubleWithDefault(e, "schriftgrad3d", 1.0, 0);
  ReadInts(e, *this, kSteuSketch);
  skizze2d_datei = TREEDOC_GetString(e, "skizze2d_datei");
  skizze3d_datei = TREEDOC_GetString(e, "skizze3d_datei");
  ReadInts(e, *this, kSteuGround);
  ausgabesw = Int(e, "ausgabesw") != 0;
  ReadInts(e, *this, kSteuResult);

  perspektive3d.clear();
  const int length = TREEDOC_GetBinDataLength(e, "perspektive3d");
  if (length > 3) {
    perspektive3d.resize(static_cast<size_t>(length) / sizeof(float));
    const int bytes = static_cast<int>(perspektive3d.size() * sizeof(float));
    if (TREEDOC_GetBinData(e, "perspektive3d", perspektive3d.data(), bytes) != bytes) perspektive3d.clear();
  }

  if (const TD_HANDLE norm = TREEDOC_FindFirstChild(e, "norm")) ReadInts(norm, *this, kNorm);
}

// --- OutputOptions ---------------------------------------------------------------

void OutputOptions::Write(TD_HANDLE element) const {
  for (const OutputAttr& a : kOutput) TREEDOC_SetInt(element, a.name, this->*a.member);
}

void OutputOptions::Read(TD_HANDLE element) {
  for (const OutputAttr& a : kOutput) this->*a.member = ReadInt(element, a.name, a.missing);
}

// --- WallGeometry ----------------------------------------------------------------

void WallGeometry::Write(TD_HANDLE e) {
  WriteCDouble(e, "wand_hw", &wand_hw);
  WriteCDouble(e, "wand_neigung", &wand_neigung);
  WriteCDouble(e, "einspannung", &einspannung);
  WriteCDouble(e, "einbindetiefe", &einbindetiefe);
  WriteCDouble(e, "rundung", &rundung);
  WriteCDouble(e, "ersatz_neigung", &ersatz_neigung);
  WriteCDouble(e, "gela_neigung", &gela_neigung);
  TREEDOC_SetInt(e, "mitberme", mitberme);
  WriteCDouble(e, "berme_abstand", &berme_abstand);
  WriteCDouble(e, "berme_dicke", &berme_dicke);
  WriteCDouble(e, "berme_neigung", &berme_neigung);
  WriteCDouble(e, "berme_gamma", &berme_gamma);
  TREEDOC_SetInt(e, "mitanker", mitanker);
  TREEDOC_SetInt(e, "anker", anker);
  WriteCDouble(e, "tiefe_anker", &tiefe_anker);
  WriteCDouble(e, "ankerneigung", &ankerneigung);
  WriteCDouble(e, "ankerlaenge", &ankerlaenge);
  WriteCDouble(e, "ankerabstand", &ankerabstand);
  WriteCDouble(e, "hoehenkote", &hoehenkote);
  WriteCDouble(e, "eta_p", &eta_p);
  WriteCDouble(e, "tgv", &tgv);
  WriteCDouble(e, "tgh", &tgh);
}

void WallGeometry::Read(TD_HANDLE e) {
  wand_hw = ReadCDouble(e, "wand_hw");
  wand_neigung = ReadCDouble(e, "wand_neigung");
  einspannung = ReadCDouble(e, "einspannung");
  einbindetiefe = ReadCDouble(e, "einbindetiefe");
  rundung = ReadCDouble(e, "rundung");
  ersatz_neigung = ReadCDouble(e, "ersatz_neigung");
  gela_neigung = ReadCDouble(e, "gela_neigung");
  mitberme = Int(e, "mitberme");
  berme_abstand = ReadCDouble(e, "berme_abstand");
  berme_dicke = ReadCDouble(e, "berme_dicke");
  berme_neigung = ReadCDouble(e, "berme_neigung");
  berme_gamma = ReadCDouble(e, "berme_gamma");
  mitanker = Int(e, "mitanker");
  anker = Int(e, "anker");
  tiefe_anker = ReadCDouble(e, "tiefe_anker");
  ankerneigung = ReadCDouble(e, "ankerneigung");
  ankerlaenge = ReadCDouble(e, "ankerlaenge");
  ankerabstand = ReadCDouble(e, "ankerabstand");
  hoehenkote = ReadCDouble(e, "hoehenkote");
  eta_p = ReadCDouble(e, "eta_p");
  tgv = ReadCDouble(e, "tgv");
  tgh = ReadCDouble(e, "tgh");
}

// --- AnchorData and MaterialChoice -----------------------------------------------

void AnchorData::Write(TD_HANDLE e) {
  TREEDOC_SetString(e, "Name", Name.c_str());
  TREEDOC_SetInt(e, "typ", typ);
  for (size_t i = 0; i < std::size(kAnchorValues); ++i) {
    WriteCDouble(e, kAnchorNames[i], &(this->*kAnchorValues[i]));
    // Other readers of the document take the skin friction under a second
    // name as well.
    if (kAnchorValues[i] == &AnchorData::qsk) WriteCDouble(e, "qsk1", &qsk);
  }
}

void AnchorData::Read(TD_HANDLE e) {
  Name = TREEDOC_GetString(e, "Name");
  typ = Int(e, "typ");
  for (size_t i = 0; i < std::size(kAnchorValues); ++i) this->*kAnchorValues[i] = ReadCDouble(e, kAnchorNames[i]);
}

void MaterialChoice::Write(TD_HANDLE e) {
  TREEDOC_SetString(e, "serie", serie.c_str());
  TREEDOC_SetString(e, "profil", profil.c_str());
  TREEDOC_SetInt(e, "stahlguete", stahlguete);
  TREEDOC_SetString(e, "stahlguete_txt", stahlguete_txt.c_str());
  // For the other readers of the document (the selections are not read
  // back): norm index 7 with no name of its own.
  WriteMaterialSelection(e, "profil", kProfileCategory, kProfileGroup, profil, kProfileNorm, "");
  WriteMaterialSelection(e, "baustahl", pile::kSteelCategory, pile::kSteelGroup, stahlguete_txt,
                         pile::kWallMaterialNorm, "");
  if (const TD_HANDLE a = FindOrAdd(e, "anker")) anker.Write(a);
}

void MaterialChoice::Read(TD_HANDLE e) {
  serie = TREEDOC_GetString(e, "serie");
  profil = TREEDOC_GetString(e, "profil");
  // The grade chosen decides the steel the window shows and the
  // calculation takes: its name is the grade's. One that is no integer is
  // none (the window shows no choice, the check refuses it).
  int number = 0;
  stahlguete = TREEDOC_GetIntChecked(e, "stahlguete", &number) < 0 ? -1 : number;
  const char* grade = pile::SteelGradeName(stahlguete);
  stahlguete_txt = grade ? grade : TREEDOC_GetString(e, "stahlguete_txt");
  if (const TD_HANDLE a = TREEDOC_FindFirstChild(e, "anker")) anker.Read(a);
}

// --- Soil layers and loads -------------------------------------------------------

void SoilLayer::Write(TD_HANDLE e, int nr) {
  TREEDOC_SetInt(e, "nr", nr);
  TREEDOC_SetString(e, "kurz", kurz.c_str());
  TREEDOC_SetString(e, "bez", bez.c_str());
  WriteCDouble(e, "sd", &sd);
  WriteCDouble(e, "gamma", &gamma);
  WriteCDouble(e, "gamma_feucht", &gamma_feucht);
  WriteCDouble(e, "phi", &phi);
  WriteCDouble(e, "delta", &delta);
  WriteCDouble(e, "deltp", &deltp);
  TREEDOC_SetInt(e, "delta_phi", delta_phi);
  TREEDOC_SetInt(e, "deltp_phi", deltp_phi);
  WriteCDouble(e, "coh", &coh);
}

void SoilLayer::Read(TD_HANDLE e) {
  kurz = TREEDOC_GetString(e, "kurz");
  bez = TREEDOC_GetString(e, "bez");
  sd = ReadCDouble(e, "sd");
  gamma = ReadCDouble(e, "gamma");
  gamma_feucht = ReadCDouble(e, "gamma_feucht");
  phi = ReadCDouble(e, "phi");
  delta = ReadCDouble(e, "delta");
  deltp = ReadCDouble(e, "deltp");
  delta_phi = Int(e, "delta_phi");
  deltp_phi = Int(e, "deltp_phi");
  coh = ReadCDouble(e, "coh");
}

void SoilData::Write(TD_HANDLE input) {
  const TD_HANDLE bode = FindOrAdd(input, "bode");
  if (!bode) return;
  TREEDOC_SetInt(bode, "in_grad", in_grad);
  TREEDOC_DeleteAllElements(bode, "gruppe");
  int nr = 0;
  for (SoilLayer& layer : layers)
    if (const TD_HANDLE g = TREEDOC_AddChildElement(bode, "gruppe")) layer.Write(g, ++nr);
}

void SoilData::Read(TD_HANDLE input) {
  layers.clear();
  in_grad = 0;
  const TD_HANDLE bode = TREEDOC_FindFirstChild(input, "bode");
  if (!bode) return;
  in_grad = Int(bode, "in_grad");
  for (TD_HANDLE g = TREEDOC_FindFirstChild(bode, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe"))
    layers.emplace_back().Read(g);
}

void LoadEntry::Write(TD_HANDLE e) {
  TREEDOC_SetInt(e, "lf", lf);
  TREEDOC_SetInt(e, "art", art);
  TREEDOC_SetString(e, "bez", bez.c_str());
  WriteCDouble(e, "h", &h);
  WriteCDouble(e, "v", &v);
  WriteCDouble(e, "x", &x);
  WriteCDouble(e, "y", &y);
  WriteCDouble(e, "b", &b);
  TREEDOC_SetInt(e, "stelle", stelle);
  WriteCDouble(e, "m", &m);
}

void LoadEntry::Read(TD_HANDLE e) {
  lf = Int(e, "lf");
  art = Int(e, "art");
  bez = TREEDOC_GetString(e, "bez");
  h = ReadCDouble(e, "h");
  v = ReadCDouble(e, "v");
  x = ReadCDouble(e, "x");
  y = ReadCDouble(e, "y");
  b = ReadCDouble(e, "b");
  stelle = Int(e, "stelle");
  m = ReadCDouble(e, "m");
}

// --- CPileData -------------------------------------------------------------------

void CPileData::WritePartialFactors(TD_HANDLE input) {
  const TD_HANDLE teil = FindOrAdd(input, "teil");
  if (!teil) return;
  for (size_t i = 0; i < kPartialFactorNames.size(); ++i)
    WriteCDouble(teil, kPartialFactorNames[i], &m_PartialFactors[i]);
}

void CPileData::ReadPartialFactors(TD_HANDLE input) {
  const TD_HANDLE teil = TREEDOC_FindFirstChild(input, "teil");
  if (!teil) return;
  for (size_t i = 0; i < kPartialFactorNames.size(); ++i)
    m_PartialFactors[i] = ReadCDouble(teil, kPartialFactorNames[i]);
}

void CPileData::WriteData(TD_HANDLE hDoc) {
  m_LKData.Generate();
  const TD_HANDLE root = TREEDOC_GetRootElement(hDoc);
  // Rebuilt from the members, so nothing of an older input survives.
  if (const TD_HANDLE old = TREEDOC_FindFirstChild(root, "input")) TREEDOC_DeleteElement(old);
  CBaseData::WriteData(hDoc);
  if (!root) return;
  const TD_HANDLE input = FindOrAdd(root, "input");
  if (!input) return;

  m_SketchOptions.Write(input);
  const TD_HANDLE steu = FindOrAdd(input, "steu");
  TREEDOC_SetInt(steu, "berart", berart);
  TREEDOC_SetInt(steu, "system", system);
  TREEDOC_SetInt(steu, "lastfall", lastfall);
  TREEDOC_SetInt(steu, "nwstand", nwstand);
  WriteCDouble(steu, "erhstand", &erhstand);
  TREEDOC_SetInt(steu, "nwwand", nwwand);
  WriteCDouble(steu, "erhwand", &erhwand);
  TREEDOC_SetInt(steu, "kumlag", kumlag);
  TREEDOC_SetInt(steu, "druck_nach", druck_nach);
  TREEDOC_SetInt(steu, "druck_bau", druck_bau);

  const TD_HANDLE ausg = FindOrAdd(input, "ausg");
  m_Output.Write(ausg);
  m_OutputUser.Write(FindOrAdd(ausg, "user"));
  m_Geometry.Write(FindOrAdd(input, "geom"));
  m_Material.Write(FindOrAdd(input, "mate"));
  m_Soil.Write(input);

  const TD_HANDLE last = FindOrAdd(input, "last");
  TREEDOC_DeleteAllElements(last, "gruppe");
  for (LoadEntry& load : m_Loads)
    if (const TD_HANDLE g = TREEDOC_AddChildElement(last, "gruppe")) load.Write(g);

  WritePartialFactors(input);

  TREEDOC_SetInt(steu, "mitverd", mitverd);
  TREEDOC_SetInt(steu, "geraet", geraet);
  WriteCDouble(steu, "bp", &bp);
  WriteCDouble(steu, "eg", &eg);
  WriteCDouble(steu, "zk", &zk);
  PutBackStoredTexts(hDoc);
}

namespace {

// How the wall's position keeps its stored texts where an attribute is not
// simply a value read (pile::Keeping::Value).
pile::Keeping PileKeeping(std::string_view element, std::string_view attribute) {
  using pile::Keeping;
  // Copies of the database's profile and steel, which the calculation
  // reads: always the database's.
  if (element.starts_with("input/mate/profil") || element.starts_with("input/mate/baustahl")) return Keeping::Program;
  // The module offers the alternative actions whatever the file says.
  if (element == "input/lastUeberlagerung" && attribute == "mitAlternativLasten") return Keeping::Derived;
  // The load-combination norm, the crane loads' ψ2 and the factors of the
  // design situations are the module's, which the solver reads.
  if (element == "input/lastUeberlagerung" && (attribute == "lknorm" || attribute == "psi2_kran"))
    return Keeping::Program;
  constexpr std::string_view kSituationFactors[] = {"gamma_g_1", "gamma_g_2",   "gamma_g_3",
                                                    "gamma_q_1", "gamma_q_2",   "gamma_q_3",
                                                    "gamma_e0g_1", "gamma_e0g_2", "gamma_e0g_3"};
  if (element == "input/lastUeberlagerung/sicherheitsbeiwerte" &&
      std::find(std::begin(kSituationFactors), std::end(kSituationFactors), attribute) != std::end(kSituationFactors))
    return Keeping::Program;
  // The other factors of the norm and the combinations formed: derived,
  // read by nothing, kept as stored while the norm and the actions stay.
  if (element.starts_with("input/lastUeberlagerung/sicherheitsbeiwerte") ||
      element == "input/lastUeberlagerung/results/result")
    return Keeping::Derived;
  if (element == "input/lastUeberlagerung/einwirkungen/einwirkung") {
    // The group number is that of the group chosen (indexGruppe).
    if (attribute == "indexGruppeHHHH") return Keeping::Program;
    if (attribute == "title" || attribute == "desc") return Keeping::Derived;
  }
  // The number of the variable table's rows, the skin friction's second
  // name, a layer's number and whether the wall is anchored (its system
  // decides).
  if ((element == "input/mate/anker" && attribute == "qsk1") || (element == "input/bode/gruppe" && attribute == "nr") ||
      (element == "input/geom" && attribute == "mitanker") || (element == "input/vardef" && attribute == "numOfEntries"))
    return Keeping::Derived;
  return Keeping::Value;
}

}  // namespace

pile::KeepingRule CPileData::StoredTextRule() const { return &PileKeeping; }

void CPileData::ReadData(TD_HANDLE hDoc) {
  // The document as it was read, before anything of the reading happens.
  pile::KeptElement storedInfo, storedInput;
  storedInfo.Take(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(hDoc), "info"));
  storedInput.Take(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(hDoc), "input"));
  SetDefaults();
  m_StoredProblems.clear();
  // Nothing of the position read before may remain, also when this
  // document has no "steu" or no "input".
  ResetCompaction();
  CBaseData::ReadData(hDoc);
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(hDoc), "input");
  if (!input) return;

  if (const TD_HANDLE ausg = TREEDOC_FindFirstChild(input, "ausg")) {
    m_Output.Read(ausg);
    if (const TD_HANDLE user = TREEDOC_FindFirstChild(ausg, "user")) m_OutputUser.Read(user);
  }
  m_SketchOptions.Read(input);

  const TD_HANDLE steu = TREEDOC_FindFirstChild(input, "steu");
  if (steu) {
    berart = Int(steu, "berart");
    system = Int(steu, "system");
    lastfall = Int(steu, "lastfall");
    nwstand = Int(steu, "nwstand");
    erhstand = ReadCDouble(steu, "erhstand");
    nwwand = Int(steu, "nwwand");
    erhwand = ReadCDouble(steu, "erhwand");
    kumlag = Int(steu, "kumlag");
    druck_nach = Int(steu, "druck_nach");
    druck_bau = Int(steu, "druck_bau");
  }
  if (const TD_HANDLE geom = TREEDOC_FindFirstChild(input, "geom")) m_Geometry.Read(geom);
  if (const TD_HANDLE mate = TREEDOC_FindFirstChild(input, "mate")) m_Material.Read(mate);
  m_Soil.Read(input);

  m_Loads.clear();
  if (const TD_HANDLE last = TREEDOC_FindFirstChild(input, "last"))
    for (TD_HANDLE g = TREEDOC_FindFirstChild(last, "gruppe"); g; g = TREEDOC_FindNextChild(g, "gruppe"))
      m_Loads.emplace_back().Read(g);

  ReadPartialFactors(input);

  if (steu) {
    mitverd = Int(steu, "mitverd");
    geraet = Int(steu, "geraet");
    bp = ReadCDouble(steu, "bp");
    eg = ReadCDouble(steu, "eg");
    zk = ReadCDouble(steu, "zk");
  }

  ApplyVariantRules();
  // What the fields could not take as stored, read by the solver's own
  // reader of the document.
  m_StoredProblems = pile::solver::StoredValueProblems(pile::solver::ReadWallInput(hDoc));
  ApplyDefaultNorm(1, 8, 1, 31);
  UpdateVariables();
  if (m_pPreviewDlg)
    if (pile::PositionWindows* windows = pile::GetPositionWindows()) windows->RestorePerspective3D(m_pPreviewDlg);
  SetupLoadCombinations();
  TellFirstWins(input);
  // The write that keeps what was read corrects no font size factor: a
  // stored 0 is read as 0, and corrected when the position is written.
  const SketchOptions sketches = m_SketchOptions;
  KeepStoredTexts(storedInfo.Element(), storedInput.Element());
  m_SketchOptions = sketches;
}

void CPileData::TellFirstWins(TD_HANDLE input) {
  // The input is written anew from what was read: of entries doubled in the
  // file the first was read, and the others go with the next save.
  constexpr int kShown = 20;
  std::string lines;
  int n = 0;
  std::istringstream all(TREEDOC_GetFirstWins(input));
  for (std::string line; std::getline(all, line); ++n) {
    if (n == kShown) continue;
    const std::size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
    if (tab2 == std::string::npos) continue;
    const std::string path = line.substr(0, tab), name = line.substr(tab + 1, tab2 - tab - 1);
    lines += "\n" + path + ": " + (name[0] == '@' ? "Attribut \"" + name.substr(1) : "Element \"" + name) + "\" " +
             line.substr(tab2 + 1) + "-mal";
  }
  if (n == 0) return;
  if (n > kShown) lines += "\n… und " + std::to_string(n - kShown) + " weitere";
  pile::choice::MessageBox("Einträge der Position stehen mehrfach in der Datei: gelesen wurde jeweils der erste, die "
                           "übrigen entfallen beim Speichern." + lines,
                           "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
}
