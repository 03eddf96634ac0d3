// Where the main dialog shows each number of a wall position that the
// calculation takes, and how messages name it. The rows and columns are
// those of the pages' grids; a value its settings leave unused is not
// listed, as its cell is hidden or disabled then.
#include "host/PileInputs.h"

#include <array>

#include "host/PileData.h"
#include "platform/translate/TXL.h"
#include "reports/VarDef.h"

namespace pile {
namespace {

std::string Tr(const char* section, const char* text) { return Translate("fermo_i_pile", section, text); }

// A row of a table as the page names it: "Bodenschichten, Schicht 2".
std::string EntryName(const std::string& table, const char* section, const char* entry, int index) {
  return table + ", " + Tr(section, entry) + " " + std::to_string(index);
}

class Collector {
 public:
  explicit Collector(std::vector<InputPlace>& places) : m_Places(places) {}

  // The place added last, for its key and whether it is needed.
  InputPlace& Cell(const CDouble& value, std::string name, int page, PageGrid grid, int row, int col) {
    InputPlace p;
    p.value = &value;
    p.name = std::move(name);
    p.page = page;
    p.grid = grid;
    p.row = row;
    p.col = col;
    return m_Places.emplace_back(std::move(p));
  }
  InputPlace& Behind(const CDouble& value, std::string name, int page, PageButton button) {
    InputPlace p;
    p.value = &value;
    p.name = std::move(name);
    p.page = page;
    p.button = button;
    return m_Places.emplace_back(std::move(p));
  }

 private:
  std::vector<InputPlace>& m_Places;
};

void VariableDefinitions(CPileData& d, Collector& c) {
  const CVarDef& varDef = d.GetReportVarDef();
  // Translated once for the table, not for each of its rows.
  const std::string row = Translate("fermo_i_common", "BaseData", "Vortexttabelle") + ", " +
                          Translate("fermo_i_common", "VarDefGrid", "Zeile") + " ";
  const std::string valueColumn = Translate("fermo_i_common", "VarDefGrid", "Wert/Formel");
  const std::string formulaColumn = Translate("fermo_i_common", "VarDefGrid", "Formel");
  for (int i = 0; i < varDef.GetCount(); ++i) {
    const CVarDef::CVarDefEntry* e = varDef.GetEntry(i);
    const CDouble* value = nullptr;
    const std::string* column = nullptr;
    if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) {
      value = &v->val;
      column = &valueColumn;
    } else if (const auto* f = dynamic_cast<const CVarDef::CVarDefFormula*>(e)) {
      value = &f->val;
      column = &formulaColumn;
    }
    if (!value) continue;
    // A variable or formula of the table without a value would be 0 in
    // every input and text that names it.
    c.Cell(*value, row + std::to_string(i + 1) + ", " + *column, 0, PageGrid::VarDef, i + 1, 3).required = true;
  }
}

void Geometry(CPileData& d, Collector& c) {
  const WallGeometry& g = d.m_Geometry;
  const char* const s = "PileGeom";
  const std::string page = Translate("fermo_i_pile", "PileDlg", "Geometrie");
  // `required`: the solver calculates with the value; without it a value
  // only leaves something out with a note (or is not calculated with).
  auto row = [&](const CDouble& v, const char* key, const char* table, const char* label, PageGrid grid, int r,
                 bool required) {
    InputPlace& p = c.Cell(v, page + ", " + Tr(s, table) + ", " + Tr(s, label), 2, grid, r, 2);
    p.key = key;
    p.required = required;
  };
  row(g.wand_hw, "wand_hw", "Spundwand", "Talsohle bez.auf Wandkopf", PageGrid::Wall, 1, true);
  row(g.wand_neigung, "wand_neigung", "Spundwand", "Neigung", PageGrid::Wall, 2, true);
  row(g.einbindetiefe, "einbindetiefe", "Spundwand", "Einbindetiefe", PageGrid::Wall, 3, d.berart == 1);
  // The calculation mode asks for one of the two.
  if (d.berart == 1) row(g.rundung, "rundung", "Spundwand", "Rundung", PageGrid::Wall, 4, false);
  if (d.berart == 0)
    row(g.ersatz_neigung, "ersatz_neigung", "Spundwand", "Neigung der Ersatzkraft", PageGrid::Wall, 5, d.system != 1);

  row(g.gela_neigung, "gela_neigung", "Gelände", "Neigung", PageGrid::Terrain, 1, true);
  if (g.mitberme == 1) {
    row(g.berme_abstand, "berme_abstand", "Gelände", "Bermenabstand", PageGrid::Terrain, 3, true);
    row(g.berme_dicke, "berme_dicke", "Gelände", "Bermendicke", PageGrid::Terrain, 4, true);
    row(g.berme_neigung, "berme_neigung", "Gelände", "Bermenneigung", PageGrid::Terrain, 5, true);
    row(g.berme_gamma, "berme_gamma", "Gelände", "spez. Gewicht der Berme", PageGrid::Terrain, 6, true);
  }

  if (g.mitanker == 1) {
    row(g.tiefe_anker, "tiefe_anker", "Anker", "Tiefe", PageGrid::Anchor, 2, true);
    // Length, inclination and spacing belong to an anchor, not to a strut.
    if (g.anker == 1) {
      row(g.ankerlaenge, "ankerlaenge", "Anker", "Länge", PageGrid::Anchor, 3, false);
      row(g.ankerneigung, "ankerneigung", "Anker", "Neigung", PageGrid::Anchor, 4, true);
      row(g.ankerabstand, "ankerabstand", "Anker", "Abstand in Querrichtung", PageGrid::Anchor, 5, false);
    }
  }

  row(g.hoehenkote, "hoehenkote", "Sonstige Angaben", "Höhenkote Wandkopf", PageGrid::FurtherData, 1, false);
  row(g.eta_p, "eta_p", "Sonstige Angaben", "Anpassungsfaktor für Erdwiderstand", PageGrid::FurtherData, 2, true);
  row(g.tgv, "tgv", "Sonstige Angaben", "Grundwassertiefe vor der Wand", PageGrid::FurtherData, 3, true);
  row(g.tgh, "tgh", "Sonstige Angaben", "Grundwassertiefe hinter der Wand", PageGrid::FurtherData, 4, true);
}

// The anchor of the deep slip joint, which only variant "G3" checks; the
// rows of its dialog by the anchor's kind.
void SlipJointAnchor(CPileData& d, Collector& c) {
  if (!IsVariant(d.m_strModuleName, "G3")) return;
  const AnchorData& a = d.m_Material.anker;
  const char* const s = "PileGeomAnker";
  const std::string dialog = Tr(s, "Angaben für die tiefe Gleitfuge");
  // A check whose values are missing is left out with a note: none is
  // required.
  auto row = [&](const CDouble& v, const char* key, const char* label) {
    c.Behind(v, dialog + ", " + Tr(s, label), 2, PageButton::SlipJointAnchor).key = key;
  };
  if (a.typ == 0) {
    row(a.lv, "lv", "Länge des Verpresskörpers");
    row(a.d_vk, "d_vk", "Durchmesser des Verpresskörpers");
    row(a.di, "di", "Durchmesser des Gewinderohrs (innen)");
    row(a.da, "da", "Durchmesser des Gewinderohrs (außen)");
    row(a.as_min, "as_min", "Querschnittsfläche des Stahlzuggliedes");
    row(a.ft01k, "ft01k", "char. Spannung Zugglied bei 0.1%");
    row(a.gamma_m, "gamma_m", "Teilsicherheitsbeiwert für Verpressanker");
  } else if (a.typ == 1) {
    row(a.ankertafel_b, "ankertafel_b", "Breite der Ankertafel");
    row(a.ankertafel_h, "ankertafel_h", "Höhe der Ankertafel");
    row(a.gamma_m0, "gamma_m0", "Teilsicherheitsbeiwert im Ankerschaft");
    row(a.gamma_mb, "gamma_mb", "Teilsicherheitsbeiwert im Gewindebereich");
    row(a.a_schaft, "a_schaft", "Querschnittsfläche im Schaftbereich");
    row(a.a_kern, "a_kern", "Kernquerschnittsfläche im Gewindebereich");
    row(a.fyk, "fyk", "Streckgrenze vom Stahl");
    row(a.fuak, "fuak", "Zugfestigkeit");
    row(a.kt, "kt", "Kerbfaktor");
  }
  row(a.qsk, "qsk", "Mantelreibung");
}

void SoilLayers(CPileData& d, Collector& c) {
  const char* const s = "PileBode";
  const std::string table = Tr(s, "Bodenschichten");
  struct Column {
    CDouble SoilLayer::*value;
    const char* key;
    const char* title;
    int col;
    bool inDegrees;  // only while wall friction is entered in degrees
  };
  static constexpr std::array<Column, 7> kColumns{{{&SoilLayer::sd, "sd", "Schichtdicke", 1, false},
                                                   {&SoilLayer::gamma, "gamma", "γ", 5, false},
                                                   {&SoilLayer::gamma_feucht, "gamma_feucht", "γ feucht", 6, false},
                                                   {&SoilLayer::phi, "phi", "φ", 7, false},
                                                   {&SoilLayer::delta, "delta", "δa", 8, true},
                                                   {&SoilLayer::deltp, "deltp", "δp", 9, true},
                                                   {&SoilLayer::coh, "coh", "Kohäsion", 12, false}}};
  const std::vector<SoilLayer>& layers = d.m_Soil.layers;
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string layer = EntryName(table, s, "Schicht", static_cast<int>(i) + 1) + ", ";
    for (const Column& column : kColumns) {
      if (column.inDegrees && d.m_Soil.in_grad != 1) continue;
      InputPlace& p = c.Cell(layers[i].*column.value, layer + Tr(s, column.title), 3, PageGrid::Soil,
                             static_cast<int>(i) + 1, column.col);
      p.key = column.key;
      p.layer = static_cast<int>(i) + 1;
      p.required = true;
    }
  }
}

void Loads(CPileData& d, Collector& c) {
  const char* const s = "PileLast";
  const std::string table = Translate("fermo_i_pile", "PileDlg", "Belastung");
  struct Column {
    CDouble LoadEntry::*value;
    const char* key;
    const char* title;
    int col;
  };
  static constexpr std::array<Column, 6> kColumns{{{&LoadEntry::v, "v", "V", 4},
                                                   {&LoadEntry::h, "h", "H", 5},
                                                   {&LoadEntry::m, "m", "M", 6},
                                                   {&LoadEntry::x, "x", "Abstand", 7},
                                                   {&LoadEntry::b, "b", "Breite", 8},
                                                   {&LoadEntry::y, "y", "Tiefe", 9}}};
  for (size_t i = 0; i < d.m_Loads.size(); ++i) {
    const LoadEntry& load = d.m_Loads[i];
    const std::string row = EntryName(table, s, "Last", static_cast<int>(i) + 1) + ", ";
    for (const Column& column : kColumns) {
      if (!LoadTakes(load.art, column.value)) continue;
      InputPlace& p =
          c.Cell(load.*column.value, row + Tr(s, column.title), 4, PageGrid::Loads, static_cast<int>(i) + 1, column.col);
      p.key = column.key;
      p.load = static_cast<int>(i) + 1;
      p.required = true;
    }
  }
}

void PartialFactors(CPileData& d, Collector& c) {
  const char* const s = "PileTeil";
  const std::string dialog = Tr(s, "Teilsicherheitsbeiwerte");
  const char* const rows[] = {"Erdwiderstand", "Grundbruchwiderstand", "Gleitwiderstand"};
  // The first row's are "gep1" to "gep3", the earth resistance's factors
  // of the three design situations, which the calculation divides by.
  static const char* const kEarthResistance[3] = {"gep1", "gep2", "gep3"};
  for (size_t i = 0; i < d.m_PartialFactors.size(); ++i) {
    InputPlace& p = c.Behind(
        d.m_PartialFactors[i],
        dialog + ", " + Tr(s, rows[i / 3]) + ", " + Tr(s, PartialFactorColumn(d.m_nNorm, static_cast<int>(i % 3) + 1)),
        4, PageButton::PartialFactors);
    if (i < 3) {
      p.key = kEarthResistance[i];
      p.required = true;
    }
  }
}

void Compaction(CPileData& d, Collector& c) {
  if (d.mitverd != 1) return;
  const char* const s = "PileAusgVerd";
  const std::string dialog = Tr(s, "Verdichtungserddruck");
  c.Behind(d.bp, dialog + ", " + Tr(s, "Breite des zu verfüllenden Raumes"), 1, PageButton::Compaction).key = "bp";
  InputPlace& eg =
      c.Behind(d.eg, dialog + ", " + Tr(s, "evh [kN/m²] Verdichtungserddruck horizontal"), 1, PageButton::Compaction);
  eg.key = "eg";
  eg.required = true;
}

// The settings the solver names that no value cell shows: the page's
// fields, and the choices of its groups, by tab and group.
InputPlace SettingPlace(const std::string& key) {
  struct Setting {
    const char* key;
    const char* group;  // the group box's title on the settings page
    const char* label;  // the field's label within it, or null for the choice
    PageButton field;
  };
  static constexpr std::array<Setting, 10> kSettings{{
      {"einspannung", "System", "Einspannung", PageButton::FixityField},
      {"system", "System", nullptr, PageButton::None},
      {"berart", "Berechnung", nullptr, PageButton::None},
      {"lastfall", "Bemessungssituation", nullptr, PageButton::None},
      {"nwstand", "Erddruck", nullptr, PageButton::None},
      {"erhstand", "Erddruck", "Erhöhung", PageButton::ActiveIncreaseField},
      {"kumlag", "Erddruck", nullptr, PageButton::None},
      {"druck_nach", "Erddruck", nullptr, PageButton::None},
      {"druck_bau", "Erddruck", nullptr, PageButton::None},
      {"nwwand", "Erdwiderstand", nullptr, PageButton::None},
  }};
  InputPlace p;
  const auto at = [&](const char* group, const char* label, PageButton field) {
    p.name = Translate("fermo_i_pile", "PileDlg", "Steuerwerte") + ", " + Tr("PileSteu", group) +
             (label ? ", " + Tr("PileSteu", label) : std::string());
    p.page = 1;
    p.button = field;
    p.key = key;
  };
  for (const Setting& s : kSettings)
    if (key == s.key) at(s.group, s.label, s.field);
  if (key == "erhwand") at("Erdwiderstand", "Verminderung", PageButton::PassiveReductionField);
  return p;
}


}  // namespace

std::vector<InputPlace> AirLayers(CPileData& data) {
  std::vector<InputPlace> air;
  const std::vector<SoilLayer>& layers = data.m_Soil.layers;
  for (size_t i = 0; i < layers.size(); ++i) {
    // A layer without thickness takes no room; one whose weight is not
    // given is no air but missing.
    if (layers[i].sd.GetValue() == 0.0) continue;
    if (layers[i].gamma.IsEmpty() || layers[i].gamma.GetValue() != 0.0) break;
    InputPlace p;
    p.value = &layers[i].gamma;
    p.page = 3;
    p.grid = PageGrid::Soil;
    p.row = static_cast<int>(i) + 1;
    p.col = 5;
    p.key = "gamma";
    p.layer = p.row;
    air.push_back(std::move(p));
  }
  return air;
}

std::string AirLayerText(int layer) {
  return "Bodenschicht " + std::to_string(layer) + ": Luftschicht, ohne Wichte gerechnet";
}

InputPlace PlaceOfValue(CPileData& data, const std::string& key, int layer, int load) {
  // A refusal of the input as a whole names no value.
  if (key.empty()) return {};
  for (InputPlace& p : InputsInUse(data))
    if (p.key == key && p.layer == layer && p.load == load) return p;
  if (InputPlace p = SettingPlace(key); !p.name.empty()) return p;
  // The soil's and the loads' other columns, by their title.
  const auto column = [&](const char* section, const char* table, const char* entry, int index, const char* title,
                          int page, PageGrid grid, int col) {
    InputPlace p;
    p.name = EntryName(table, section, entry, index) + ", " + Tr(section, title);
    p.page = page;
    p.grid = grid;
    p.row = index;
    p.col = col;
    p.key = key;
    return p;
  };
  const std::string soil = Tr("PileBode", "Bodenschichten");
  if (layer > 0 && key == "delta_phi") return column("PileBode", soil.c_str(), "Schicht", layer, "δa", 3, PageGrid::Soil, 10);
  if (layer > 0 && key == "deltp_phi") return column("PileBode", soil.c_str(), "Schicht", layer, "δp", 3, PageGrid::Soil, 11);
  const std::string loads = Translate("fermo_i_pile", "PileDlg", "Belastung");
  if (load > 0 && key == "art") return column("PileLast", loads.c_str(), "Last", load, "Lastart", 4, PageGrid::Loads, 1);
  if (load > 0 && key == "lf") return column("PileLast", loads.c_str(), "Last", load, "Lastfall", 4, PageGrid::Loads, 2);
  InputPlace p;
  p.key = key;
  p.layer = layer;
  p.load = load;
  if (key == "in_grad") {
    p.name = Translate("fermo_i_pile", "PileDlg", "Bodenaufbau") + ", " + Tr("PileBode", "Eingabe der delta-Werte");
    p.page = 3;
  } else if (layer > 0) {
    // A value of a layer the page does not show just now: the layer.
    p.name = EntryName(soil, "PileBode", "Schicht", layer);
    p.page = 3;
  } else if (load > 0) {
    p.name = EntryName(loads, "PileLast", "Last", load);
    p.page = 4;
  }
  return p;
}

std::vector<InputPlace> InputsInUse(CPileData& data) {
  std::vector<InputPlace> places;
  Collector c(places);
  VariableDefinitions(data, c);
  Compaction(data, c);
  Geometry(data, c);
  SlipJointAnchor(data, c);
  SoilLayers(data, c);
  Loads(data, c);
  PartialFactors(data, c);
  return places;
}

}  // namespace pile
