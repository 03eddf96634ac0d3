// Where the main dialog shows each value of a wall position that the
// calculation reads, and how messages name it. The rows and columns are
// those of the pages' grids; which values are read is the rule's.
#include "host/PileInputs.h"

#include <array>
#include <span>
#include <string_view>

#include "host/PileData.h"
#include "platform/translate/TXL.h"
#include "reports/VarDef.h"

namespace pile {
namespace {

std::string Tr(const char* section, const char* text) { return Translate("fermo_i_pile", section, text); }
std::string Tab(const char* text) { return Translate("fermo_i_pile", "PileDlg", text); }

// A row of the variable table as messages name it: "Vortexttabelle, Zeile 3".
std::string TableRowName(int row) {
  return Translate("fermo_i_common", "BaseData", "Vortexttabelle") + ", " +
         Translate("fermo_i_common", "VarDefGrid", "Zeile") + " " + std::to_string(row);
}

// The variables and formulas of the table that hold a value, for their
// formulas' faults. A row left blank is an empty slot (it defines no name
// and the report skips it); a value has no limits of its own, and is
// checked where a field uses it.
void VariableDefinitions(CPileData& d, std::vector<InputPlace>& places) {
  const CVarDef& varDef = d.GetReportVarDef();
  // Translated once for the table, not for each of its rows.
  const std::string valueColumn = Translate("fermo_i_common", "VarDefGrid", "Wert/Formel");
  const std::string formulaColumn = Translate("fermo_i_common", "VarDefGrid", "Formel");
  for (int i = 0; i < varDef.GetCount(); ++i) {
    const CVarDef::CVarDefEntry* e = varDef.GetEntry(i);
    InputPlace p;
    const std::string* column = nullptr;
    if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) {
      p.value = &v->val;
      column = &valueColumn;
    } else if (const auto* f = dynamic_cast<const CVarDef::CVarDefFormula*>(e)) {
      p.value = &f->val;
      column = &formulaColumn;
    }
    if (!p.value || p.value->IsEmpty()) continue;
    p.name = TableRowName(i + 1) + ", " + *column;
    p.page = 0;
    p.grid = PageGrid::VarDef;
    p.row = i + 1;
    p.col = 3;
    places.push_back(std::move(p));
  }
}

// A row of one of the geometry page's grids.
struct GeometryRow {
  const char* key;
  CDouble WallGeometry::*value;  // null for a choice
  const char* table;
  const char* label;
  PageGrid grid;
  int row;
};
constexpr std::array<GeometryRow, 19> kGeometryRows{{
    {"wand_hw", &WallGeometry::wand_hw, "Spundwand", "Talsohle bez.auf Wandkopf", PageGrid::Wall, 1},
    {"wand_neigung", &WallGeometry::wand_neigung, "Spundwand", "Neigung", PageGrid::Wall, 2},
    {"einbindetiefe", &WallGeometry::einbindetiefe, "Spundwand", "Einbindetiefe", PageGrid::Wall, 3},
    {"rundung", &WallGeometry::rundung, "Spundwand", "Rundung", PageGrid::Wall, 4},
    {"ersatz_neigung", &WallGeometry::ersatz_neigung, "Spundwand", "Neigung der Ersatzkraft", PageGrid::Wall, 5},
    {"gela_neigung", &WallGeometry::gela_neigung, "Gelände", "Neigung", PageGrid::Terrain, 1},
    {"mitberme", nullptr, "Gelände", "mit Berme", PageGrid::Terrain, 2},
    {"berme_abstand", &WallGeometry::berme_abstand, "Gelände", "Bermenabstand", PageGrid::Terrain, 3},
    {"berme_dicke", &WallGeometry::berme_dicke, "Gelände", "Bermendicke", PageGrid::Terrain, 4},
    {"berme_neigung", &WallGeometry::berme_neigung, "Gelände", "Bermenneigung", PageGrid::Terrain, 5},
    {"berme_gamma", &WallGeometry::berme_gamma, "Gelände", "spez. Gewicht der Berme", PageGrid::Terrain, 6},
    {"anker", nullptr, "Anker", "Typ", PageGrid::Anchor, 1},
    {"tiefe_anker", &WallGeometry::tiefe_anker, "Anker", "Tiefe", PageGrid::Anchor, 2},
    {"ankerlaenge", &WallGeometry::ankerlaenge, "Anker", "Länge", PageGrid::Anchor, 3},
    {"ankerneigung", &WallGeometry::ankerneigung, "Anker", "Neigung", PageGrid::Anchor, 4},
    {"ankerabstand", &WallGeometry::ankerabstand, "Anker", "Abstand in Querrichtung", PageGrid::Anchor, 5},
    {"eta_p", &WallGeometry::eta_p, "Sonstige Angaben", "Anpassungsfaktor für Erdwiderstand", PageGrid::FurtherData, 2},
    {"tgv", &WallGeometry::tgv, "Sonstige Angaben", "Grundwassertiefe vor der Wand", PageGrid::FurtherData, 3},
    {"tgh", &WallGeometry::tgh, "Sonstige Angaben", "Grundwassertiefe hinter der Wand", PageGrid::FurtherData, 4},
}};

// A row of the dialog of the deep slip joint's anchor.
struct AnchorRow {
  const char* key;
  CDouble AnchorData::*value;  // null for the kind
  const char* label;
};
constexpr std::array<AnchorRow, 18> kAnchorRows{{
    {"typ", nullptr, "Ankertyp"},
    {"lv", &AnchorData::lv, "Länge des Verpresskörpers"},
    {"d_vk", &AnchorData::d_vk, "Durchmesser des Verpresskörpers"},
    {"di", &AnchorData::di, "Durchmesser des Gewinderohrs (innen)"},
    {"da", &AnchorData::da, "Durchmesser des Gewinderohrs (außen)"},
    {"as_min", &AnchorData::as_min, "Querschnittsfläche des Stahlzuggliedes"},
    {"ft01k", &AnchorData::ft01k, "char. Spannung Zugglied bei 0.1%"},
    {"gamma_m", &AnchorData::gamma_m, "Teilsicherheitsbeiwert für Verpressanker"},
    {"ankertafel_b", &AnchorData::ankertafel_b, "Breite der Ankertafel"},
    {"ankertafel_h", &AnchorData::ankertafel_h, "Höhe der Ankertafel"},
    {"gamma_m0", &AnchorData::gamma_m0, "Teilsicherheitsbeiwert im Ankerschaft"},
    {"gamma_mb", &AnchorData::gamma_mb, "Teilsicherheitsbeiwert im Gewindebereich"},
    {"a_schaft", &AnchorData::a_schaft, "Querschnittsfläche im Schaftbereich"},
    {"a_kern", &AnchorData::a_kern, "Kernquerschnittsfläche im Gewindebereich"},
    {"fyk", &AnchorData::fyk, "Streckgrenze vom Stahl"},
    {"fuak", &AnchorData::fuak, "Zugfestigkeit"},
    {"kt", &AnchorData::kt, "Kerbfaktor"},
    {"qsk", &AnchorData::qsk, "Mantelreibung"},
}};

// A column of the soil table or of the load table.
template <class Record>
struct Column {
  const char* key;
  CDouble Record::*value;  // null for a choice
  const char* title;
  int col;
};
constexpr std::array<Column<SoilLayer>, 9> kSoilColumns{{{"sd", &SoilLayer::sd, "Schichtdicke", 1},
                                                         {"gamma", &SoilLayer::gamma, "γ", 5},
                                                         {"gamma_feucht", &SoilLayer::gamma_feucht, "γ feucht", 6},
                                                         {"phi", &SoilLayer::phi, "φ", 7},
                                                         {"delta", &SoilLayer::delta, "δa", 8},
                                                         {"deltp", &SoilLayer::deltp, "δp", 9},
                                                         {"delta_phi", nullptr, "δa", 10},
                                                         {"deltp_phi", nullptr, "δp", 11},
                                                         {"coh", &SoilLayer::coh, "Kohäsion", 12}}};
constexpr std::array<Column<LoadEntry>, 9> kLoadColumns{{{"art", nullptr, "Lastart", 1},
                                                         {"lf", nullptr, "Lastfall", 2},
                                                         {"v", &LoadEntry::v, "V", 4},
                                                         {"h", &LoadEntry::h, "H", 5},
                                                         {"m", &LoadEntry::m, "M", 6},
                                                         {"x", &LoadEntry::x, "Abstand", 7},
                                                         {"b", &LoadEntry::b, "Breite", 8},
                                                         {"y", &LoadEntry::y, "Tiefe", 9},
                                                         {"stelle", nullptr, "Stelle", 10}}};

// A setting of the settings page: a field, or the choice of a group.
struct Setting {
  const char* key;
  const char* group;  // the group box's title on the settings page
  const char* label;  // the field's label within it, or null for the choice
  PageButton field;
};
constexpr std::array<Setting, 14> kSettings{{
    {"berart", "Berechnung", nullptr, PageButton::None},
    {"system", "System", nullptr, PageButton::None},
    {"einspannung", "System", "Einspannung", PageButton::FixityField},
    {"lastfall", "Bemessungssituation", nullptr, PageButton::None},
    {"bLastfall3", "Bemessungssituation", nullptr, PageButton::None},
    {"nwstand", "Erddruck", nullptr, PageButton::None},
    {"erhstand", "Erddruck", "Erhöhung", PageButton::ActiveIncreaseField},
    {"kumlag", "Erddruck", "Erddruckumlagerung ausschließen", PageButton::RedistributionField},
    {"druck_nach", "Erddruck", nullptr, PageButton::None},
    {"druck_bau", "Erddruck", nullptr, PageButton::None},
    {"nwwand", "Erdwiderstand", nullptr, PageButton::None},
    {"erhwand", "Erdwiderstand", "Verminderung", PageButton::PassiveReductionField},
    {"mitverd", "Verdichtungserddruck", nullptr, PageButton::Compaction},
    {"in_grad", nullptr, nullptr, PageButton::None},
}};

// The switches of the report's parts as their output dialogs name them,
// in the order of the rule's (solver::ReportSwitches).
struct SwitchRow {
  const char* group;  // the dialog's table
  const char* label;
};
constexpr std::array<SwitchRow, 21> kSwitchRows{{
    {"Textausgabe", "Eingabeprotokoll"},
    {"Textausgabe", "Teilsicherheitsbeiwerte"},
    {"Textausgabe", "Erddruckbeiwerte"},
    {"Textausgabe", "Erddruckordinaten"},
    {"Textausgabe", "Wasserdruck"},
    {"Textausgabe", "Tragsicherheitsnachweise"},
    {"Textausgabe", "Profilwahl"},
    {"Textausgabe", "alle Lastfallkombinationen"},
    {"Textausgabe", "relevante Lastfallkombinationen"},
    {"Grafikausgabe", "System"},
    {"Grafikausgabe", "char. Erddruck-Beanspruchung"},
    {"Grafikausgabe", "Design Schnittgrößen"},
    {"Grafikausgabe", "Momentenverlauf"},
    {"Grafikausgabe", "Querkraftverlauf"},
    {"Grafikausgabe", "Verdrehung"},
    {"Textausgabe", "Erddruckbeiwerte"},
    {"Textausgabe", "Erddruckordinaten"},
    {"Textausgabe", "Innere Tragsicherheit: Materialversagen"},
    {"Textausgabe", "Nachweis gegen Herausziehen"},
    {"Textausgabe", "Nachweis der Ankerkraft"},
    {"Grafikausgabe", "char. Erddruck-Beanspruchung"},
}};

// The row of a table as the page names it: "Bodenaufbau, Schicht 2".
std::string EntryName(const char* tab, const char* section, const char* entry, int index) {
  return Tab(tab) + ", " + Tr(section, entry) + " " + std::to_string(index);
}

template <class Record>
InputPlace TableCell(std::vector<Record>& records, const std::array<Column<Record>, 9>& columns, const char* tab,
                     const char* section, const char* entry, int page, PageGrid grid, std::string_view key,
                     int index) {
  InputPlace p;
  const bool there = index >= 1 && index <= static_cast<int>(records.size());
  for (const Column<Record>& c : columns) {
    if (key != c.key) continue;
    p.name = EntryName(tab, section, entry, index) + ", " + Tr(section, c.title);
    p.grid = grid;
    p.row = index;
    p.col = c.col;
    if (there && c.value) p.value = &(records[static_cast<size_t>(index) - 1].*c.value);
  }
  // A value of a row the table does not show just now: the row.
  if (p.name.empty() && there) p.name = EntryName(tab, section, entry, index);
  p.page = page;
  return p;
}

// A part of a row of the variable table: its slot (the row itself), its
// kind or its value.
InputPlace TableRowPart(std::string_view key, int row) {
  InputPlace p;
  p.name = TableRowName(row);
  if (key == "type") p.name += ", " + Translate("fermo_i_common", "VarDefGrid", "Typ");
  if (key == "val") p.name += ", " + Translate("fermo_i_common", "VarDefGrid", "Wert/Formel");
  p.page = 0;
  p.grid = PageGrid::VarDef;
  p.row = row;
  p.col = key == "val" ? 3 : 0;
  return p;
}

InputPlace PlaceOf(CPileData& d, std::string_view key, int layer, int load) {
  if (layer > 0)
    return TableCell(d.m_Soil.layers, kSoilColumns, "Bodenaufbau", "PileBode", "Schicht", 3, PageGrid::Soil, key, layer);
  if (load > 0)
    return TableCell(d.m_Loads, kLoadColumns, "Belastung", "PileLast", "Last", 4, PageGrid::Loads, key, load);
  InputPlace p;
  // The soil as a whole: its table, where layers are added.
  if (key == "bode") {
    p.name = Tab("Bodenaufbau");
    p.page = 3;
    p.grid = PageGrid::Soil;
    p.row = 1;
    p.col = 1;
    return p;
  }
  for (const GeometryRow& r : kGeometryRows) {
    if (key != r.key) continue;
    p.name = Tab("Geometrie") + ", " + Tr("PileGeom", r.table) + ", " + Tr("PileGeom", r.label);
    p.page = 2;
    p.grid = r.grid;
    p.row = r.row;
    p.col = 2;
    if (r.value) p.value = &(d.m_Geometry.*r.value);
    return p;
  }
  for (const AnchorRow& r : kAnchorRows) {
    if (key != r.key) continue;
    p.name = Tr("PileGeomAnker", "Angaben für die tiefe Gleitfuge") + ", " + Tr("PileGeomAnker", r.label);
    p.page = 2;
    p.button = PageButton::SlipJointAnchor;
    if (r.value) p.value = &(d.m_Material.anker.*r.value);
    return p;
  }
  for (const Setting& s : kSettings) {
    if (key != s.key) continue;
    if (key == "in_grad") {
      p.name = Tab("Bodenaufbau") + ", " + Tr("PileBode", "Eingabe der delta-Werte");
      p.page = 3;
      return p;
    }
    p.name = Tab("Steuerwerte") + ", " + Tr("PileSteu", s.group) + (s.label ? ", " + Tr("PileSteu", s.label) : "");
    p.page = 1;
    p.button = s.field;
    if (key == "einspannung") p.value = &d.m_Geometry.einspannung;
    if (key == "erhstand") p.value = &d.erhstand;
    if (key == "erhwand") p.value = &d.erhwand;
    return p;
  }
  const std::span<const solver::ReportSwitch> switches = solver::ReportSwitches();
  for (size_t i = 0; i < switches.size() && i < kSwitchRows.size(); ++i) {
    if (key != switches[i].key) continue;
    const bool slipJoint = switches[i].slipJoint;
    const char* const s = slipJoint ? "PileAusgTgf" : "PileAusg";
    p.name = Tr(s, slipJoint ? "Ausgabesteuerung zur tiefen Gleitfuge" : "Ausgabesteuerung") + ", " +
             Tr(s, kSwitchRows[i].group) + ", " + Tr(s, kSwitchRows[i].label);
    p.page = 1;
    p.button = slipJoint ? PageButton::SlipJointOutput : PageButton::OutputOptions;
    return p;
  }
  // The profile and the steel grade, rows of the geometry page's profile
  // table.
  if (key == "profil" || key == "stahlguete") {
    p.name = Tab("Geometrie") + ", " + Tr("PileGeom", key == "profil" ? "Profil" : "Stahlgüte");
    p.page = 2;
    p.grid = PageGrid::Profile;
    p.row = key == "profil" ? 1 : 2;
    p.col = 2;
    return p;
  }
  if (key == "eg") {
    const char* const s = "PileAusgVerd";
    p.name = Tr(s, "Verdichtungserddruck") + ", " + Tr(s, "evh [kN/m²] Verdichtungserddruck horizontal");
    p.page = 1;
    p.button = PageButton::Compaction;
    p.value = &d.eg;
    return p;
  }
  // The earth resistance's factors of the three design situations, the
  // first row of the dialog of the partial safety factors.
  if (key == "gep1" || key == "gep2" || key == "gep3") {
    const int i = key[3] - '1';
    const char* const s = "PileTeil";
    p.name = Tr(s, "Teilsicherheitsbeiwerte") + ", " + Tr(s, "Erdwiderstand") + ", " +
             Tr(s, PartialFactorColumn(d.m_nNorm, i + 1));
    p.page = 4;
    p.button = PageButton::PartialFactors;
    p.value = &d.m_PartialFactors[static_cast<size_t>(i)];
    return p;
  }
  if (key == "modus" || key == "nachweisMitGammaInf" || key == "indexGruppe") {
    p.name = Translate("fermo_i_common", "LKDlg", "Einwirkungen definieren");
    if (key == "nachweisMitGammaInf")
      p.name += ", " + Translate("fermo_i_common", "LKDlg", "Ständige Einwirkungen auch mit gamma_G,inf berechnen");
    p.page = 4;
    p.button = PageButton::Actions;
    return p;
  }
  if (key == "GInfFactor") {
    p.name = Translate("fermo_i_common", "LKDlg", "Einwirkungen definieren") + ", " +
             Translate("fermo_i_common", "LKDlg", "Ständige Einwirkungen mit gamma_G,sup=1.5 berechnen (DIN EN 12811)");
    p.page = 4;
    p.button = PageButton::Actions;
    p.number = &d.m_LKData.GInfFactor;
    return p;
  }
  return p;
}

}  // namespace

solver::InputShape ShapeOf(const CPileData& d) {
  solver::InputShape s;
  s.g1 = IsVariant(d.m_strModuleName, "G1");
  s.g3 = IsVariant(d.m_strModuleName, "G3");
  s.berart = d.berart;
  s.system = d.system;
  s.lastfall = d.lastfall;
  s.bLastfall3 = d.m_SketchOptions.bLastfall3;
  s.nwstand = d.nwstand;
  s.nwwand = d.nwwand;
  s.kumlag = d.kumlag;
  s.druckNach = d.druck_nach;
  s.mitverd = d.mitverd;
  s.mitberme = d.m_Geometry.mitberme;
  s.anker = d.m_Geometry.anker;
  s.anchorType = d.m_Material.anker.typ;
  s.inGrad = d.m_Soil.in_grad;
  // The module always writes its load data.
  s.combinationData = true;
  s.tgv = d.m_Geometry.tgv.GetValue();
  s.tgh = d.m_Geometry.tgh.GetValue();
  for (const SoilLayer& l : d.m_Soil.layers)
    s.layers.push_back({l.sd.GetValue(), l.gamma.GetValue(), !l.sd.IsEmpty(), !l.gamma.IsEmpty()});
  for (const LoadEntry& l : d.m_Loads) s.loadKinds.push_back(l.art);
  return s;
}

std::vector<InputPlace> InputsInUse(CPileData& data) {
  std::vector<InputPlace> places;
  VariableDefinitions(data, places);
  for (const solver::ValueRead& r : solver::ValuesRead(ShapeOf(data))) {
    InputPlace p = PlaceOf(data, r.key, r.layer, r.load);
    p.key = r.key;
    p.layer = r.layer;
    p.load = r.load;
    p.required = !r.choice && r.required;
    places.push_back(std::move(p));
  }
  return places;
}

InputPlace PlaceOfValue(CPileData& data, const std::string& key, int layer, int load, int row) {
  // A refusal of the input as a whole names no value.
  if (key.empty()) return {};
  InputPlace p = row > 0 ? TableRowPart(key, row) : PlaceOf(data, key, layer, load);
  p.key = key;
  p.layer = layer;
  p.load = load;
  return p;
}

}  // namespace pile
