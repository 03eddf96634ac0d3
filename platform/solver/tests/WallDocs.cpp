// Builds wall documents like the module's writer.
#include "platform/solver/tests/WallDocs.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace walltest {
namespace {

// A value in the module's document form; a formula also gets its "exp"
// child, which the solver must ignore.
void SetValue(TD_HANDLE e, const char* name, double v, const char* formula = nullptr) {
  TREEDOC_SetDouble(e, name, v);
  // Of the values written here only wand_hw passes a formula. It then stands twice under the same
  // name: as the number set above and as a child element holding the expression.
  if (formula) {
    const TD_HANDLE exp = TREEDOC_AddChildElement(e, name);
    TREEDOC_SetString(exp, "exp", formula);
  }
}

}  // namespace

// Writes the tree from the top down, each section hung under "input" as soon as it is made. The
// document comes back open and nothing here closes it, so that is left to the caller. The path
// matters beyond this function: WaitingReport derives the report's name from the document's file
// name.
TD_HANDLE BuildDoc(const Wall& w, const std::string& path) {
  const TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", "PILE");
  TREEDOC_SetString(root, "modulename", w.module.c_str());
  TREEDOC_SetString(root, "version", "1.00");
  const TD_HANDLE info = TREEDOC_AddChildElement(root, "info");
  TREEDOC_SetString(info, "comment", "");
  const TD_HANDLE input = TREEDOC_AddChildElement(root, "input");
  TREEDOC_SetInt(input, "nPage", 1);
  TREEDOC_SetString(input, "posDesc", w.posDesc.c_str());

  const TD_HANDLE steu = TREEDOC_AddChildElement(input, "steu");
  TREEDOC_SetInt(steu, "berart", w.berart);
  TREEDOC_SetInt(steu, "lastfall", w.lastfall);
  TREEDOC_SetInt(steu, "bLastfall3", w.bLastfall3);
  TREEDOC_SetInt(steu, "bemassung2d", 1);
  TREEDOC_SetDouble(steu, "schriftgrad2d", 1.0);
  TREEDOC_SetInt(steu, "system", w.system);
  TREEDOC_SetInt(steu, "nwstand", w.nwstand);
  TREEDOC_SetDouble(steu, "erhstand", w.erhstand);
  TREEDOC_SetInt(steu, "nwwand", w.nwwand);
  TREEDOC_SetDouble(steu, "erhwand", w.erhwand);
  TREEDOC_SetInt(steu, "kumlag", w.kumlag);
  TREEDOC_SetInt(steu, "druck_nach", w.druckNach);
  TREEDOC_SetInt(steu, "druck_bau", w.druckBau);
  TREEDOC_SetInt(steu, "mitverd", w.mitverd);
  TREEDOC_SetInt(steu, "geraet", 0);
  // bp and zk are fixed at 0 for every wall; of these three only eg follows the Wall.
  SetValue(steu, "bp", 0);
  SetValue(steu, "eg", w.eg);
  SetValue(steu, "zk", 0);

  // A wall without output settings gets no "ausg" element at all, rather than an empty one.
  if (!w.output.empty()) {
    const TD_HANDLE ausg = TREEDOC_AddChildElement(input, "ausg");
    for (const auto& [name, v] : w.output) TREEDOC_SetInt(ausg, name.c_str(), v);
  }

  const TD_HANDLE geom = TREEDOC_AddChildElement(input, "geom");
  SetValue(geom, "wand_hw", w.hw, "h_ts");
  SetValue(geom, "wand_neigung", w.wandNeigung);
  TREEDOC_SetDouble(geom, "einspannung", w.einspannung);
  SetValue(geom, "einbindetiefe", w.einbindetiefe);
  SetValue(geom, "rundung", w.rundung);
  SetValue(geom, "ersatz_neigung", w.ersatzNeigung);
  SetValue(geom, "gela_neigung", w.gelaNeigung);
  TREEDOC_SetInt(geom, "mitberme", w.mitberme);
  SetValue(geom, "berme_abstand", w.bermeAbstand);
  SetValue(geom, "berme_dicke", w.bermeDicke);
  SetValue(geom, "berme_neigung", w.bermeNeigung);
  SetValue(geom, "berme_gamma", w.bermeGamma);
  // Derived from the system, so the two cannot disagree: system 0 writes 0, any other system 1.
  // The anchor figures below are written in both cases.
  TREEDOC_SetInt(geom, "mitanker", w.system != 0);
  TREEDOC_SetInt(geom, "anker", w.anker);
  SetValue(geom, "tiefe_anker", w.ta);
  SetValue(geom, "ankerneigung", w.ankerNeigung);
  SetValue(geom, "ankerlaenge", w.ankerLaenge);
  SetValue(geom, "ankerabstand", w.ankerAbstand);
  SetValue(geom, "hoehenkote", 0);
  SetValue(geom, "eta_p", w.eta);
  SetValue(geom, "tgv", w.tgv);
  SetValue(geom, "tgh", w.tgh);

  const TD_HANDLE mate = TREEDOC_AddChildElement(input, "mate");
  TREEDOC_SetString(mate, "profil", w.profileName.c_str());
  TREEDOC_SetString(mate, "stahlguete_txt", "St52-3");
  // Profile and steel share one layout, so one loop writes both. The first pair has to spell out
  // its type, since the list's type is deduced from it; the bare braces of the second give nothing
  // to deduce from. The maps go in by pointer and are not copied.
  for (const auto& [name, props] : {std::pair<const char*, const std::map<std::string, std::string>*>{"profil", &w.profile},
                                    {"baustahl", &w.steel}}) {
    const TD_HANDLE sel = TREEDOC_AddChildElement(mate, name);
    TREEDOC_SetString(sel, "spez", name);
    // With no properties the element keeps its "spez" but gets no "objekt" below it.
    if (props->empty()) continue;
    const TD_HANDLE obj = TREEDOC_AddChildElement(sel, "objekt");
    TREEDOC_SetString(obj, "Name", name);
    // One "Eigenschaft" per entry, in the order of the map's keys and not in that of their
    // insertion. The values are strings and go out exactly as given.
    for (const auto& [k, v] : *props) {
      const TD_HANDLE e = TREEDOC_AddChildElement(obj, "Eigenschaft");
      TREEDOC_SetString(e, "Kurzname", k.c_str());
      TREEDOC_SetString(e, "Wert01", v.c_str());
    }
  }
  {
    const Anchor& a = w.anchor;
    const TD_HANDLE an = TREEDOC_AddChildElement(mate, "anker");
    // Only typ 0 gives the first name; every other typ gets the second.
    TREEDOC_SetString(an, "Name", a.typ == 0 ? "Verpressanker" : "Rundstahlanker");
    TREEDOC_SetInt(an, "typ", a.typ);
    // qsk fills two entries, qsk and qsk1, so a test that sets it once changes both: the 150 of
    // DeepSlipJoint arrives under either name.
    const std::pair<const char*, double> values[] = {
        {"lv", a.lv},       {"d_vk", a.dvk},     {"da", a.da},         {"di", a.di},         {"as_min", a.asMin},
        {"ft01k", a.ft01k}, {"gamma_m", a.gammaM}, {"gamma_m0", a.gammaM0}, {"gamma_mb", a.gammaMb},
        {"ankertafel_b", a.plateB}, {"ankertafel_h", a.plateH}, {"a_schaft", a.aShaft}, {"a_kern", a.aCore},
        {"fyk", a.fyk},     {"fuak", a.fuak},    {"qsk", a.qsk},       {"qsk1", a.qsk},      {"kt", a.kt}};
    for (const auto& [k, v] : values) SetValue(an, k, v);
  }

  const TD_HANDLE bode = TREEDOC_AddChildElement(input, "bode");
  TREEDOC_SetInt(bode, "in_grad", w.inGrad);
  // Layers are numbered from 1 in the order of the vector.
  int nr = 1;
  for (const Layer& l : w.layers) {
    const TD_HANDLE g = TREEDOC_AddChildElement(bode, "gruppe");
    TREEDOC_SetInt(g, "nr", nr++);
    TREEDOC_SetString(g, "kurz", "");
    TREEDOC_SetString(g, "bez", l.bez.c_str());
    SetValue(g, "sd", l.sd);
    SetValue(g, "gamma", l.gamma);
    // A negative wet weight stands for "not given" and becomes the layer's gamma plus 2: a gamma
    // of 17 writes 19. A wet weight of 0 counts as given and is written as 0.
    SetValue(g, "gamma_feucht", l.gammaWet < 0 ? l.gamma + 2 : l.gammaWet);
    SetValue(g, "phi", l.phi);
    SetValue(g, "delta", l.delta);
    SetValue(g, "deltp", l.deltp);
    TREEDOC_SetInt(g, "delta_phi", l.deltaIdx);
    TREEDOC_SetInt(g, "deltp_phi", l.deltpIdx);
    SetValue(g, "coh", l.coh);
  }

  const TD_HANDLE last = TREEDOC_AddChildElement(input, "last");
  for (const Load& l : w.loads) {
    const TD_HANDLE g = TREEDOC_AddChildElement(last, "gruppe");
    TREEDOC_SetInt(g, "lf", l.lf);
    TREEDOC_SetInt(g, "art", l.art);
    TREEDOC_SetString(g, "bez", l.bez.c_str());
    SetValue(g, "h", l.h);
    SetValue(g, "v", l.v);
    SetValue(g, "x", l.x);
    SetValue(g, "y", l.y);
    SetValue(g, "b", l.b);
    TREEDOC_SetInt(g, "stelle", l.stelle);
    SetValue(g, "m", l.m);
  }

  const TD_HANDLE teil = TREEDOC_AddChildElement(input, "teil");
  SetValue(teil, "gep1", w.gep[0]);
  SetValue(teil, "gep2", w.gep[1]);
  SetValue(teil, "gep3", w.gep[2]);
  // These six stay at 1.0 for every wall; in this section only the three gep values vary.
  for (const char* n : {"ggr1", "ggr2", "ggr3", "ggl1", "ggl2", "ggl3"}) SetValue(teil, n, 1.0);

  if (w.lk.present) {
    const TD_HANDLE lk = TREEDOC_AddChildElement(input, "lastUeberlagerung");
    TREEDOC_SetInt(lk, "modus", w.lk.modus);
    TREEDOC_SetInt(lk, "lknorm", 3);
    TREEDOC_SetInt(lk, "version", 2);
    // A negative value leaves the attribute out, while 0 is written. The factor below differs:
    // there 0 is left out too.
    if (w.lk.gammaInfCheck >= 0) TREEDOC_SetInt(lk, "nachweisMitGammaInf", w.lk.gammaInfCheck);
    if (w.lk.gInfFactor > 0.0) TREEDOC_SetDouble(lk, "GInfFactor", w.lk.gInfFactor);
    const TD_HANDLE sb = TREEDOC_AddChildElement(lk, "sicherheitsbeiwerte");
    // The arrays count from 0, the attributes from 1: gammaG[0] is written as gamma_g_1.
    for (int n = 0; n < 3; ++n) {
      const std::string k = std::to_string(n + 1);
      TREEDOC_SetDouble(sb, ("gamma_g_" + k).c_str(), w.lk.gammaG[n]);
      TREEDOC_SetDouble(sb, ("gamma_q_" + k).c_str(), w.lk.gammaQ[n]);
      TREEDOC_SetDouble(sb, ("gamma_e0g_" + k).c_str(), w.lk.gammaE0G[n]);
    }
    if (!w.lk.loadCases.empty()) {
      const TD_HANDLE lfs = TREEDOC_AddChildElement(lk, "lastfaelle");
      for (const auto& [lf, einw] : w.lk.loadCases) {
        const TD_HANDLE e = TREEDOC_AddChildElement(lfs, "lastfall");
        TREEDOC_SetInt(e, "lf", lf);
        TREEDOC_SetInt(e, "einw", einw);
      }
    }
    if (!w.lk.actions.empty()) {
      const TD_HANDLE ews = TREEDOC_AddChildElement(lk, "einwirkungen");
      for (const auto& a : w.lk.actions) {
        const TD_HANDLE e = TREEDOC_AddChildElement(ews, "einwirkung");
        TREEDOC_SetInt(e, "einw", a.einw);
        // The same group goes under two names, so both attributes always agree.
        TREEDOC_SetInt(e, "indexGruppe", a.group);
        TREEDOC_SetInt(e, "indexGruppeHHHH", a.group);
        TREEDOC_SetInt(e, "indexKategorie", a.category);
        TREEDOC_SetInt(e, "alternativgruppe", a.alternative);
      }
    }
  }
  return doc;
}

// System 0 takes module G1, the others G2. The layers and loads are filled by position, so a
// member added to or moved within Layer or Load shifts the figures here.
Wall Layered(int system) {
  Wall w;
  w.module = system == 0 ? "G1" : "G2";
  w.system = system;
  w.hw = 6.5;
  w.ta = 1.5;
  w.ankerNeigung = 15;
  w.layers = {Layer{2.0, 17, 27.5, 0, 18, -10, 4, 4, "Auffüllung"}, Layer{3.0, 19, 22.5, 12, 15, -15, 4, 4, "Lehm"},
              Layer{4.0, 20, 35, 0, 23, -23, 4, 4, "Kies"}, Layer{3.0, 21, 25, 20, 10, -12, 4, 4, "Ton"}};
  w.loads = {Load{1, 2, 10, 0, 0, 0, 0, 0, 0, "Verkehr"},   Load{2, 1, 30, 4, 0, 1.5, 0.5, 2.0, 0, "Fundament"},
             Load{3, 2, 25, -3, 0, 3.0, 1.0, 0, 0, "Kran"}, Load{0, 1, 5, 4.0, 6.0, 0, 0, 0, 0, "Kopf"},
             Load{0, 2, 0, 2.0, 0, 0, 0, 0, 1, "Stoss"}};
  return w;
}

// Takes layers, loads, height and anchor depth from Layered(1), so a change there changes this
// wall too. The module set there, G2, is replaced.
Wall DeepSlipJoint() {
  Wall w = Layered(1);
  w.module = "G3";
  w.ankerLaenge = 14;
  w.ankerAbstand = 2.5;
  w.anchor.lv = 5, w.anchor.dvk = 15, w.anchor.asMin = 12.57, w.anchor.ft01k = 500, w.anchor.gammaM = 1.1;
  w.anchor.qsk = 150;
  return w;
}

// The search moves on by one character after each hit, so overlapping hits count: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The path starts below the root, as in "input/geom"; an empty one gives the root itself. Each
// step takes the first child of that name, so "input/bode/gruppe" reaches only the first layer. A
// null handle ends the walk and is returned.
TD_HANDLE Find(TD_HANDLE doc, const std::string& path) {
  TD_HANDLE e = TREEDOC_GetRootElement(doc);
  std::stringstream ss(path);
  std::string part;
  while (e && std::getline(ss, part, '/')) e = TREEDOC_FindFirstChild(e, part.c_str());
  return e;
}

std::string FingerprintOf(TD_HANDLE element) {
  unsigned char fp[16];
  TREEDOC_GetFingerPrint(element, fp);
  // The length is given because the bytes are binary: without it the string would end at the first
  // zero byte. The result is for comparing, not for printing.
  return std::string(reinterpret_cast<char*>(fp), 16);
}

std::string WaitingReport(TD_HANDLE doc) {
  std::string path = TREEDOC_GetCompleteFileName(doc);
  // Swaps the extension: "wall.kvx" becomes "wall.rtf". A name without a dot is kept whole and
  // gets ".rtf" added.
  path = path.substr(0, path.rfind('.')) + ".rtf";
  // Read as binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
  // string and no error, so a test should check for content.
  std::ifstream in(TREEDOC_GetWaitingFile(doc, path.c_str()), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace walltest
