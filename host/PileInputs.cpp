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

class Collector {
 public:
  explicit Collector(std::vector<InputPlace>& places) : m_Places(places) {}

  void Cell(const CDouble& value, std::string name, int page, PageGrid grid, int row, int col) {
    InputPlace p;
    p.value = &value;
    p.name = std::move(name);
    p.page = page;
    p.grid = grid;
    p.row = row;
    p.col = col;
    m_Places.push_back(std::move(p));
  }
  void Behind(const CDouble& value, std::string name, int page, PageButton button) {
    InputPlace p;
    p.value = &value;
    p.name = std::move(name);
    p.page = page;
    p.button = button;
    m_Places.push_back(std::move(p));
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
    c.Cell(*value, row + std::to_string(i + 1) + ", " + *column, 0, PageGrid::VarDef, i + 1, 3);
  }
}

void Geometry(CPileData& d, Collector& c) {
  const WallGeometry& g = d.m_Geometry;
  const char* const s = "PileGeom";
  const std::string page = Translate("fermo_i_pile", "PileDlg", "Geometrie");
  auto row = [&](const CDouble& v, const char* table, const char* label, PageGrid grid, int r) {
    c.Cell(v, page + ", " + Tr(s, table) + ", " + Tr(s, label), 2, grid, r, 2);
  };
  row(g.wand_hw, "Spundwand", "Talsohle bez.auf Wandkopf", PageGrid::Wall, 1);
  row(g.wand_neigung, "Spundwand", "Neigung", PageGrid::Wall, 2);
  row(g.einbindetiefe, "Spundwand", "Einbindetiefe", PageGrid::Wall, 3);
  // The calculation mode asks for one of the two.
  if (d.berart == 1) row(g.rundung, "Spundwand", "Rundung", PageGrid::Wall, 4);
  if (d.berart == 0) row(g.ersatz_neigung, "Spundwand", "Neigung der Ersatzkraft", PageGrid::Wall, 5);

  row(g.gela_neigung, "Gelände", "Neigung", PageGrid::Terrain, 1);
  if (g.mitberme == 1) {
    row(g.berme_abstand, "Gelände", "Bermenabstand", PageGrid::Terrain, 3);
    row(g.berme_dicke, "Gelände", "Bermendicke", PageGrid::Terrain, 4);
    row(g.berme_neigung, "Gelände", "Bermenneigung", PageGrid::Terrain, 5);
    row(g.berme_gamma, "Gelände", "spez. Gewicht der Berme", PageGrid::Terrain, 6);
  }

  if (g.mitanker == 1) {
    row(g.tiefe_anker, "Anker", "Tiefe", PageGrid::Anchor, 2);
    // Length, inclination and spacing belong to an anchor, not to a strut.
    if (g.anker == 1) {
      row(g.ankerlaenge, "Anker", "Länge", PageGrid::Anchor, 3);
      row(g.ankerneigung, "Anker", "Neigung", PageGrid::Anchor, 4);
      row(g.ankerabstand, "Anker", "Abstand in Querrichtung", PageGrid::Anchor, 5);
    }
  }

  row(g.hoehenkote, "Sonstige Angaben", "Höhenkote Wandkopf", PageGrid::FurtherData, 1);
  row(g.eta_p, "Sonstige Angaben", "Anpassungsfaktor für Erdwiderstand", PageGrid::FurtherData, 2);
  row(g.tgv, "Sonstige Angaben", "Grundwassertiefe vor der Wand", PageGrid::FurtherData, 3);
  row(g.tgh, "Sonstige Angaben", "Grundwassertiefe hinter der Wand", PageGrid::FurtherData, 4);
}

// The anchor of the deep slip joint, which only variant "G3" checks; the
// rows of its dialog by the anchor's kind.
void SlipJointAnchor(CPileData& d, Collector& c) {
  if (!IsVariant(d.m_strModuleName, "G3")) return;
  const AnchorData& a = d.m_Material.anker;
  const char* const s = "PileGeomAnker";
  const std::string dialog = Tr(s, "Angaben für die tiefe Gleitfuge");
  auto row = [&](const CDouble& v, const char* label) {
    c.Behind(v, dialog + ", " + Tr(s, label), 2, PageButton::SlipJointAnchor);
  };
  if (a.typ == 0) {
    row(a.lv, "Länge des Verpresskörpers");
    row(a.d_vk, "Durchmesser des Verpresskörpers");
    row(a.di, "Durchmesser des Gewinderohrs (innen)");
    row(a.da, "Durchmesser des Gewinderohrs (außen)");
    row(a.as_min, "Querschnittsfläche des Stahlzuggliedes");
    row(a.ft01k, "char. Spannung Zugglied bei 0.1%");
    row(a.gamma_m, "Teilsicherheitsbeiwert für Verpressanker");
  } else if (a.typ == 1) {
    row(a.ankertafel_b, "Breite der Ankertafel");
    row(a.ankertafel_h, "Höhe der Ankertafel");
    row(a.gamma_m0, "Teilsicherheitsbeiwert im Ankerschaft");
    row(a.gamma_mb, "Teilsicherheitsbeiwert im Gewindebereich");
    row(a.a_schaft, "Querschnittsfläche im Schaftbereich");
    row(a.a_kern, "Kernquerschnittsfläche im Gewindebereich");
    row(a.fyk, "Streckgrenze vom Stahl");
    row(a.fuak, "Zugfestigkeit");
    row(a.kt, "Kerbfaktor");
  }
  row(a.qsk, "Mantelreibung");
}

void SoilLayers(CPileData& d, Collector& c) {
  const char* const s = "PileBode";
  const std::string table = Tr(s, "Bodenschichten");
  struct Column {
    CDouble SoilLayer::*value;
    const char* title;
    int col;
    bool inDegrees;  // only while wall friction is entered in degrees
  };
  static constexpr std::array<Column, 7> kColumns{{{&SoilLayer::sd, "Schichtdicke", 1, false},
                                                   {&SoilLayer::gamma, "γ", 5, false},
                                                   {&SoilLayer::gamma_feucht, "γ feucht", 6, false},
                                                   {&SoilLayer::phi, "φ", 7, false},
                                                   {&SoilLayer::delta, "δa", 8, true},
                                                   {&SoilLayer::deltp, "δp", 9, true},
                                                   {&SoilLayer::coh, "Kohäsion", 12, false}}};
  const std::vector<SoilLayer>& layers = d.m_Soil.layers;
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string layer = table + ", " + Tr(s, "Schicht") + " " + std::to_string(i + 1) + ", ";
    for (const Column& column : kColumns) {
      if (column.inDegrees && d.m_Soil.in_grad != 1) continue;
      c.Cell(layers[i].*column.value, layer + Tr(s, column.title), 3, PageGrid::Soil, static_cast<int>(i) + 1,
             column.col);
    }
  }
}

void Loads(CPileData& d, Collector& c) {
  const char* const s = "PileLast";
  const std::string table = Translate("fermo_i_pile", "PileDlg", "Belastung");
  struct Column {
    CDouble LoadEntry::*value;
    const char* title;
    int col;
  };
  static constexpr std::array<Column, 6> kColumns{{{&LoadEntry::v, "V", 4},
                                                   {&LoadEntry::h, "H", 5},
                                                   {&LoadEntry::m, "M", 6},
                                                   {&LoadEntry::x, "Abstand", 7},
                                                   {&LoadEntry::b, "Breite", 8},
                                                   {&LoadEntry::y, "Tiefe", 9}}};
  for (size_t i = 0; i < d.m_Loads.size(); ++i) {
    const LoadEntry& load = d.m_Loads[i];
    const std::string row = table + ", " + Tr(s, "Last") + " " + std::to_string(i + 1) + ", ";
    for (const Column& column : kColumns) {
      if (!LoadTakes(load.art, column.value)) continue;
      c.Cell(load.*column.value, row + Tr(s, column.title), 4, PageGrid::Loads, static_cast<int>(i) + 1, column.col);
    }
  }
}

void PartialFactors(CPileData& d, Collector& c) {
  const char* const s = "PileTeil";
  const std::string dialog = Tr(s, "Teilsicherheitsbeiwerte");
  const char* const rows[] = {"Erdwiderstand", "Grundbruchwiderstand", "Gleitwiderstand"};
  for (size_t i = 0; i < d.m_PartialFactors.size(); ++i)
    c.Behind(d.m_PartialFactors[i],
             dialog + ", " + Tr(s, rows[i / 3]) + ", " + Tr(s, PartialFactorColumn(d.m_nNorm, static_cast<int>(i % 3) + 1)),
             4, PageButton::PartialFactors);
}

void Compaction(CPileData& d, Collector& c) {
  if (d.mitverd != 1) return;
  const char* const s = "PileAusgVerd";
  const std::string dialog = Tr(s, "Verdichtungserddruck");
  c.Behind(d.bp, dialog + ", " + Tr(s, "Breite des zu verfüllenden Raumes"), 1, PageButton::Compaction);
  c.Behind(d.eg, dialog + ", " + Tr(s, "evh [kN/m²] Verdichtungserddruck horizontal"), 1, PageButton::Compaction);
}

}  // namespace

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
