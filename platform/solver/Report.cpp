// The report of the wall as RTF.
#include "platform/solver/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <vector>

#include "platform/solver/Format.h"
#include "platform/base/PathEdge.h"
#include "platform/rtfkit/RtfFit.h"
#include "platform/solver/ReportDiagrams.h"
#include "platform/solver/ReportPictures.h"
#include "platform/solver/ReportTable.h"
#include "platform/solver/RtfText.h"

namespace pile::solver {
namespace {

// Our own table entries come first; the preface's follow.
constexpr int kFontBase = 10;
// RTF numbers colours by their position in the table. The own table fills 0 (the empty entry
// before the first semicolon, automatic) and 1 (black), so the first colour appended from the
// preface gets number 2. Another own colour moves this base up by one. Fonts carry their number in
// the entry itself, so kFontBase just has to lie above \f1.
constexpr int kColorBase = 2;
// The body writes \f0 for its text. Another font here must keep its number below kFontBase, or it
// takes a number from the range given to the preface's fonts.
constexpr const char* kOwnFonts = "{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}";
constexpr const char* kOwnColors = ";\\red0\\green0\\blue0;";
// A table of up to this many rows stays whole on one page.
constexpr size_t kWholeTableRows = 10;

// Appends the report's paragraphs and tables to the document text it is
// given (written after the header: a report of a thousand layers is
// megabytes, and each copy of it costs as much as writing it).
class RtfBody {
 public:
  // Keeps a reference, so the string must outlive this object. The positions in lead_ are offsets
  // into that string: between calls nobody else may insert or remove text in front of them, while
  // appending at the end does no harm.
  explicit RtfBody(std::string& out) : out_(out) {}
  void Title(std::string_view text) {
    // A title does not keep with what follows it, so paragraphs written before it must not be
    // chained to a later table.
    lead_.clear();
    tableLast_ = false;
    out_ += "{\\pard\\plain\\f0\\fs32\\b\\sa120 " + Text(text, 32, true) + "\\par}\n";
  }
  void Heading(std::string_view text) {
    // The heading carries its own \keepn. The chain to a small table therefore starts anew with
    // the first paragraph after it, and paragraphs before the heading stay free to break.
    lead_.clear();
    tableLast_ = false;
    out_ += "{\\pard\\plain\\keepn\\f0\\fs24\\b\\sb240\\sa80 " + Text(text, 24, true) + "\\par}\n";
  }
  void Para(std::string_view text, bool bold = false) {
    tableLast_ = false;
    // Taken before the text is appended, so it points just behind the opening written by the next
    // statement: with 100 bytes in the document the offset is 100 + 12 = 112. The literal measured
    // here and the one written there must stay the same, or \keepn would land inside another
    // control word.
    lead_.push_back(out_.size() + std::string_view("{\\pard\\plain").size());
    out_ += std::string("{\\pard\\plain\\f0\\fs20\\sa60") + (bold ? "\\b " : " ") + Text(text, 20, bold) + "\\par}\n";
  }
  // A table; `kinds` holds one letter per column (LayOutTable: 'l' text,
  // 'r' numbers, 'n' names), the first row is bold when `header` is set.
  // The columns are as wide as their texts need; a table too wide for its
  // words is set smaller, then shared out among tables that each repeat
  // the first column. No row is split by a page break (\trkeep); a small
  // table stays whole and with what leads to it since its heading (which
  // keeps with what follows): its rows keep with the next (\trkeepfollow,
  // and \keepn in the cells for readers that know only that), and so do
  // the paragraphs before it. A header row keeps with the first row after
  // it.
  void Table(std::string_view kinds, std::vector<Row> rows, bool header) {
    // Units stay with their numbers in the columns' widths as in the lines.
    for (Row& row : rows)
      for (std::string& cell : row) cell = rtf::GlueUnits(cell);
    // Laid out after the units are glued, because the widths must be measured on the same text
    // that is later broken into lines. The header flag goes in as well, since that row is set in
    // bold.
    const TableLayout layout = LayOutTable(kinds, rows, header);
    // Counts the rows handed in, header row included: a header with nine rows still stays whole, a
    // header with ten does not.
    const bool whole = rows.size() <= kWholeTableRows;
    // Runs from the last paragraph to the first because each insertion shifts what lies behind it
    // by the six bytes of \keepn. With offsets 112 and 300, inserting at 300 first leaves 112
    // valid; the other way round the second one would land six bytes too early.
    if (whole)
      for (auto at = lead_.rbegin(); at != lead_.rend(); ++at) out_.insert(*at, "\\keepn");
    // Cleared for large tables too: the paragraphs before this table lead to it and not to the
    // next one, and after the insertions the stored offsets no longer point at the right bytes.
    lead_.clear();
    const std::string size = "\\fs" + std::to_string(layout.halfPoints);
    // Each part writes the full set of rows again, with the part's own columns. One row of the
    // data thus appears once in each part, and the header row is repeated with it.
    for (size_t p = 0; p < layout.parts.size(); ++p) {
      const TablePart& part = layout.parts[p];
      // A table right after another (or a part of the same columns) stands
      // apart from it: a reader takes rows that follow one another as one
      // table, whose header rows are those it starts with.
      if (tableLast_ || p > 0) out_ += "{\\pard\\plain\\f0\\fs8\\sa0\\par}\n";
      // A row is complete in itself: \trowd starts its definition, the \cellx edges must number as
      // many as the \cell marks after them, and \row closes it. Both loops run over the same part,
      // which has to hold one right edge for each of its columns.
      for (size_t r = 0; r < rows.size(); ++r) {
        // The last row never keeps with the next, or it would tie the table to whatever follows.
        // With a header and 12 rows just row 0 keeps, so the header is not left alone at the foot
        // of a page; with 10 rows it is rows 0 to 8.
        const bool keepNext = r + 1 < rows.size() && (whole || (header && r == 0));
        const bool bold = header && r == 0;
        out_ += "\\trowd\\trgaph" + std::to_string(kCellGap) + "\\trleft0\\trkeep";
        if (keepNext) out_ += "\\trkeepfollow";
        if (bold) out_ += "\\trhdr";
        // The edges are measured from the left margin of the table and not from the cell before,
        // which is what \cellx expects; the width of a cell is worked out from them further down.
        for (int x : part.rights)
          out_ += "\\clbrdrt\\brdrs\\brdrw5\\clbrdrl\\brdrs\\brdrw5\\clbrdrb\\brdrs\\brdrw5\\clbrdrr\\brdrs\\brdrw5\\cellx" +
                  std::to_string(x);
        out_ += "\n";
        for (size_t i = 0; i < part.columns.size(); ++i) {
          // The index in the whole table, not in the part: `kinds` and the row are read with c,
          // the edges of the part with i.
          const size_t c = part.columns[i];
          const char kind = c < kinds.size() ? kinds[c] : 'l';
          // The width left for text is the distance between two right edges less the cell's own
          // padding. With edges at 2000 and 5000 the second cell has 3000 less kCellExtra; the
          // first cell counts from 0.
          const double room = part.rights[i] - (i ? part.rights[i - 1] : 0) - kCellExtra;
          std::string text;
          // The lines are broken here, at the width, size and weight the cell will have, instead
          // of being left to the reader. A row shorter than the part's columns gives empty cells,
          // so the number of \cell marks still matches the edges.
          for (const std::string& line :
               CellLines(c < rows[r].size() ? rows[r][c] : std::string(), room, layout.halfPoints, bold, kind, bold))
            text += (text.empty() ? "" : "\n") + line;
          // Numbers are set to the right, while 'l' and 'n' both go to the left. The control words
          // end in a space, which RTF swallows; without it the first letters of the cell could be
          // read as part of the control word.
          out_ += "\\pard\\intbl\\plain\\f0" + size + (keepNext ? "\\keepn" : "") + (kind == 'r' ? "\\qr" : "\\ql") +
                  (bold ? "\\b " : " ") + ReportRtf(text) + "\\cell ";
        }
        out_ += "\\row\n";
      }
    }
    // Resets the paragraph properties after the last row, so that \intbl from the cells does not
    // carry over to the text that follows. It writes no \par, which is why a table directly after
    // this one needs the small spacer paragraph.
    out_ += "\\pard\\plain\\f0\\fs20\n";
    tableLast_ = true;
  }
  void Raw(std::string_view rtf) {
    // Nothing is known about the inside of raw RTF, so the paragraphs before it are not tied to a
    // table behind it.
    lead_.clear();
    tableLast_ = false;
    out_ += rtf;
  }
  // A PNG picture centred in a paragraph of its own; false, with nothing
  // written, for bytes that are no PNG.
  bool Picture(std::string_view png) {
    // The length is noted before the paragraph is opened, so that a refused picture can be undone
    // by cutting the text back to it. Otherwise an unclosed group would stay behind and swallow
    // the rest of the document.
    const size_t at = out_.size();
    out_ += "{\\pard\\plain\\qc\\sb120\\sa120 ";
    if (!AppendPngPictureRtf(out_, png)) {
      out_.resize(at);
      return false;
    }
    // The state changes just when the picture is in the text. After a refusal the document reads
    // as before the call, so lead_ and tableLast_ must stay as they were too.
    lead_.clear();
    tableLast_ = false;
    out_ += "\\par}\n";
    return true;
  }
  // Room for `bytes` more, taken at once.
  void Reserve(size_t bytes) { out_.reserve(out_.size() + bytes); }

 private:
  // A paragraph's text at its size (half-points): units joined to their
  // numbers, a word wider than the line broken with a hyphen (into pieces
  // that fit a line even in a wider substitute face), in the report's
  // faces only.
  static std::string Text(std::string_view s, int halfPoints, bool bold) {
    // The order counts: units are joined first so that a break does not part them from their
    // number, long words are broken next while the text is still plain characters, and the
    // conversion to RTF comes last so that its control words are not measured as text.
    return ReportRtf(rtf::BreakLongWords(rtf::GlueUnits(s), kTextWidth / rtf::kSubstituteFace, halfPoints, bold));
  }

  std::string& out_;
  // Where the paragraphs since the last heading, table or raw text may take
  // a \keepn: right after their "{\pard\plain".
  std::vector<size_t> lead_;
  bool tableLast_ = false;  // the last thing written is a table
};

std::string F(double v, int d = 2) { return Fixed(v, d); }
std::string M(double v) { return Fixed(v, 2) + " m"; }
std::string Deg(double v) { return Fixed(v, 2) + "°"; }
std::string KN(double v) { return Fixed(v, 2) + " kN/m"; }
std::string KNm(double v) { return Fixed(v, 2) + " kNm/m"; }
std::string KPa(double v) { return Fixed(v, 2) + " kN/m²"; }
std::string At(double z) { return "bei z = " + Fixed(z, 2) + " m"; }
// The number and the verdict are both formed from the same value u, so callers must pass the
// utilisation itself and not a figure already rounded for print.
std::string Util(double u) { return UtilisationVerdict(u, UtilisationMet(u)); }
std::string Lk(int number) { return "Lastkombination " + std::to_string(number); }
// The support at the head as the report names it: a strut is no anchor.
std::string SupportName(bool strut) { return strut ? "Steife" : "Anker"; }
std::string ForceName(bool strut) { return strut ? "Steifenkraft" : "Ankerkraft"; }

std::string SystemText(int system) {
  // An unknown number is printed with its value instead of being refused, so the input section can
  // still be written for a position the solver rejects.
  switch (system) {
    case 0: return "unverankert, im Boden voll eingespannt (Blum)";
    case 1: return "einmal verankert, im Boden frei aufgelagert";
    case 2: return "einmal verankert, teilweise eingespannt";
    case 3: return "einmal verankert, voll eingespannt (Blum)";
    default: return "unbekannt (" + std::to_string(system) + ")";
  }
}

// Expects the numbers 1 to 3, whereas the input field counts from 0; InputSection adds 1. Any
// number other than 1 and 2 reads as load case 3, so a caller with unchecked input has to test the
// range first, as InputSection does.
std::string LoadCaseText(int lc) {
  switch (lc) {
    case 1: return "Lastfall 1 (BS-P)";
    case 2: return "Lastfall 2 (BS-T)";
    default: return "Lastfall 3 (BS-A)";
  }
}

std::string LoadKindText(int art) {
  switch (art) {
    case kCrest: return "Kronenlast";
    case kArea: return "Flächenlast";
    case kPartialArea: return "Teilflächenlast";
    case kLine: return "Linienlast";
    default: return "unbekannt";
  }
}

std::string ActiveText(const WallInput& in) {
  switch (in.nwstand) {
    case 0: return "aktiver Erddruck";
    // The input holds μ in percent and the formula needs it as a share: 50 is printed as μ = 0.50.
    case 1: return "erhöhter aktiver Erddruck: e = e_a + μ (e_0 − e_a), μ = " + F(in.erhstand / 100.0);
    default: return "Erdruhedruck";
  }
}

std::string PassiveText(const WallInput& in) {
  switch (in.nwwand) {
    case 0: return "passiver Erddruck";
    case 1: return "verminderter passiver Erddruck (−" + F(in.erhwand, 1) + " %)";
    default: return "Erdruhedruck";
  }
}

// The system data: what the engineer entered.
void InputSection(RtfBody& r, const WallInput& in, const WallResult* res) {
  // The section is also written for a position that was refused or not calculated, so `res` may be
  // null or without usable values. Whatever is taken from it has to be guarded, as it is for the
  // redistribution below.
  r.Heading("Eingabe");
  std::vector<Row> rows = {{"Statisches System", SystemText(in.system)},
                           {"Berechnungsart", in.berart == 0 ? "Dimensionierung" : "Nachrechnung"}};
  if (in.system == 2) rows.push_back({"Einspanngrad τ", F(in.einspannung, 1) + " %"});
  // The input counts the two situations from 0 and LoadCaseText from 1, so 0 gives load case 1 and
  // 1 gives load case 2. Other values are caught here because LoadCaseText would present them as
  // load case 3.
  std::string lc = in.lastfall == 0 || in.lastfall == 1 ? LoadCaseText(in.lastfall + 1) : "unbekannt";
  if (in.bLastfall3) lc += " und " + LoadCaseText(3);
  rows.push_back({"Bemessungssituation", lc});
  rows.push_back({"Erddruck", ActiveText(in)});
  rows.push_back({"Erdwiderstand", PassiveText(in)});
  // Zero means that redistribution is allowed. The cell then joins two parts: the basis, if the
  // input's reads include it, and the figure used or the reason for none, if there is a valid
  // result. With neither a dash is printed.
  if (in.kumlag == 0) {
    // The basis only where the redistribution reads it.
    const std::vector<ValueRead> reads = ValuesRead(ShapeOf(in));
    std::string text;
    if (FindRead(reads, "druck_nach", 0, 0))
      text = in.druckNach == 0 ? "nach EAB" : std::string("nach EAU, Baustelle ") + (in.druckBau == 0 ? "Land" : "Wasser");
    // A refused run also hands over a result object, but its redistribution was not settled, so
    // the test for abbruch is needed besides the one for null.
    if (res && res->abbruch == 0) {
      const Redistribution& d = res->redistribution;
      text += (text.empty() ? "" : ": ") + (d.applied ? d.figure : d.note);
    }
    rows.push_back({"Erddruckumlagerung", text.empty() ? "–" : text});
  } else {
    rows.push_back({"Erddruckumlagerung", "ausgeschlossen (klassische Verteilung)"});
  }
  // Listed when it applies; the same holds for the wall inclination and the berm below, so a
  // missing row means the input is not in use.
  if (in.mitverd != 0) rows.push_back({"Verdichtungserddruck e_vh", KPa(in.eg)});
  rows.push_back({"Baugrubentiefe h (ab Wandkopf)", M(in.wandHw)});
  if (in.berart == 1) rows.push_back({"vorhandene Einbindetiefe t", M(in.einbindetiefe)});
  if (in.wandNeigung != 0.0) rows.push_back({"Wandneigung α", Deg(in.wandNeigung)});
  rows.push_back({"Geländeneigung β", Deg(in.gelaNeigung)});
  if (in.mitberme != 0)
    rows.push_back({"Berme (hinter der Wand)", "Abstand " + M(in.bermeAbstand) + ", Dicke " + M(in.bermeDicke) + ", Neigung " +
                                                    Deg(in.bermeNeigung) + ", γ = " + F(in.bermeGamma) + " kN/m³"});
  // A depth of zero or less stands for no water on that side, so a water level exactly at the
  // wall's head cannot be expressed by 0.
  rows.push_back({"Wasserstand hinter der Wand", in.tgh > 0.0 ? M(in.tgh) + " unter Wandkopf" : "kein Wasser"});
  rows.push_back({"Wasserstand vor der Wand", in.tgv > 0.0 ? M(in.tgv) + " unter Wandkopf" : "kein Wasser"});
  if (in.Anchored()) {
    rows.push_back({"Stützung", in.anker == 0 ? "Steife (horizontal)" : "Anker"});
    rows.push_back({std::string(in.anker == 0 ? "Steifenlage" : "Ankerlage") + " t_a unter Wandkopf", M(in.tiefeAnker)});
    // A strut is horizontal, so inclination, spacing and length are listed for an anchor alone.
    if (in.anker != 0) {
      rows.push_back({"Ankerneigung α_a", Deg(in.ankerNeigung)});
      rows.push_back({"Ankerabstand a_q", in.ankerAbstand > 0.0 ? M(in.ankerAbstand) : "–"});
      if (in.IsG3()) rows.push_back({"Ankerlänge l_a", M(in.ankerLaenge)});
    }
  }
  // System 1 is the free support, which has no equivalent force C at the toe; the other systems
  // are fixed in the ground and need its inclination.
  if (in.system != 1) rows.push_back({"Neigung der Ersatzkraft C", Deg(in.ersatzNeigung)});
  rows.push_back({"Anpassungsfaktor des Erdwiderstands η_p", F(in.etaP)});
  // A check takes the embedment as given: nothing is rounded.
  if (in.berart == 0)
    rows.push_back({"Rundung der Einbindetiefe",
                    in.rundung > 0.0 ? F(in.rundung, 1) + " cm (auf die Gesamtlänge der Einbindung, aufgerundet)"
                                     : "keine (auf ganze Zentimeter aufgerundet)"});
  if (!in.profileName.empty()) rows.push_back({"Profil", in.profileName});
  if (!in.steelName.empty()) rows.push_back({"Stahlgüte", in.steelName});
  r.Table("ll", rows, false);

  r.Heading("Bodenschichten");
  std::vector<Row> soil = {{"Nr", "Bezeichnung", "Dicke [m]", "UK [m]", "γ [kN/m³]", "γ_feucht [kN/m³]", "φ [°]",
                            "δa [°]", "δp [°]", "c [kN/m²]"}};
  // Running depth of the layers' lower edges below the wall's head. Thicknesses of 2.00 and 3.50 m
  // give 2.00 and 5.50; a thickness of zero or below adds nothing, so the depths never decrease.
  double depth = 0.0;
  for (size_t i = 0; i < in.layers.size(); ++i) {
    const LayerInput& l = in.layers[i];
    depth += l.sd > 0.0 ? l.sd : 0.0;
    // Uses whichever of the two names is filled, and both with a space between them when both are,
    // so there is no stray space with one of them empty.
    const std::string name = l.kurz.empty() ? l.bez : l.bez.empty() ? l.kurz : l.kurz + " " + l.bez;
    soil.push_back({std::to_string(i + 1), name, F(l.sd), F(depth), F(l.gamma), F(l.gammaFeucht), F(l.phi), F(l.deltaA),
                    F(l.deltaP), F(l.coh)});
  }
  // One letter for each of the ten columns, in the order of the header above. A column added to
  // the rows needs its letter here, since Table treats a missing one as text and sets it to the
  // left.
  r.Table("lnrrrrrrrr", soil, true);
  r.Para("Tiefen ab Wandkopf; die unterste Schicht reicht bis zum Wandfuß. Führende Schichten mit γ = 0 sind Luft: das "
         "Gelände hinter der Wand liegt unter ihnen. γ: Wichte über dem Wasser; γ_feucht: Wichte des wassergesättigten "
         "Bodens, unter Wasser mit γ' = γ_feucht − γ_w (γ_w = 10 kN/m³). Wandreibung δp negativ: der Boden vor der Wand "
         "steigt an der Wand auf.");

  r.Heading("Belastung");
  if (in.loads.empty()) {
    r.Para("Keine Lasten.");
    return;
  }
  std::vector<Row> loads = {{"Nr", "Lastart", "LF", "Einwirkung", "Bezeichnung", "V", "H [kN/m]", "M [kNm/m]",
                             "Abstand [m]", "Breite [m]", "Tiefe [m]", "Stelle"}};
  for (size_t i = 0; i < in.loads.size(); ++i) {
    const LoadInput& l = in.loads[i];
    // These flags decide which cells a kind of load fills. A value that does not belong to the
    // kind is left blank even if the input holds a number, so the table does not suggest that it
    // enters the calculation.
    const bool crest = l.art == kCrest, strip = l.art == kPartialArea, line = l.art == kLine;
    const std::string vUnit = l.art == kArea || strip ? " kN/m²" : " kN/m";
    // The row must give the twelve cells of the header in its order. The place of attack is named
    // for a crest load on an anchored wall, since without a support there is just the head to act
    // on.
    loads.push_back({std::to_string(i + 1), LoadKindText(l.art), std::to_string(l.lf), KindText(KindOf(in, l.lf)), l.bez,
                     F(l.v) + vUnit, crest || strip || line ? F(l.h) : "", crest ? F(l.m) : "",
                     strip || line ? F(l.x) : "", strip ? F(l.b) : "", strip || line ? F(l.y) : "",
                     crest && in.Anchored() ? (l.stelle == 1 ? (in.anker == 0 ? "Steifenanschluss" : "Ankerkopf") : "Wandkopf") : ""});
  }
  r.Table("llllnrrrrrrl", loads, true);
  r.Para(in.combination.present ? "Einwirkungen der Lastfälle aus den Lastkombinationsdaten der Position."
                                : "Ohne Lastkombinationsdaten: Lastfall 1 ständig, alle anderen veränderlich.");
}

void FactorsSection(RtfBody& r, const WallInput& in, const WallResult& res) {
  r.Heading("Teilsicherheitsbeiwerte");
  std::vector<Row> rows = {{"Situation", "γ_G", "γ_G,E0", "γ_Q", "γ_A", "γ_R,e", "Herkunft"}};
  // Starts at 0, which is no load case, so the first combination always gives a row.
  int last = 0;
  for (const DesignCase& c : res.cases) {
    // Compares with the combination before it and nothing older, so it relies on the cases being
    // grouped by load case: 1, 1, 2, 2, 3 gives three rows. If they were mixed, a situation would
    // be listed again each time it came back. The row shows the factors of the first combination
    // in its group.
    if (c.loadCase == last) continue;
    last = c.loadCase;
    const ActionFactors& f = c.comb.factors;
    rows.push_back({LoadCaseText(c.loadCase), F(f.gammaG), F(f.gammaGE0), F(f.gammaQ), F(f.gammaA), F(c.gammaRe),
                    f.fromData ? "Lastkombinationsdaten" : "DIN 1054:2010"});
  }
  r.Table("lrrrrrl", rows, true);
  // The factor named for the soil's own weight follows the kind of earth pressure chosen: earth
  // pressure at rest (2) takes γ_G,E0, the other kinds take γ_G.
  r.Para(std::string("Erddruck aus Bodeneigengewicht mit ") + (in.nwstand == 2 ? "γ_G,E0" : "γ_G") +
         ", Wasserdruck mit γ_G; die Ordinaten ständiger und veränderlicher Einwirkungen werden getrennt mit ihren "
         "Beiwerten multipliziert. Erdwiderstand: e_ph,d = e_ph · η_p / γ_R,e.");
  r.Para("Kombinationsregel: " + res.combinationRule + ".");
}

void CoefficientsSection(RtfBody& r, const WallInput& in, const WallResult& res) {
  r.Heading("Erddruckbeiwerte");
  std::vector<Row> k = {{"Schicht", "von [m]", "bis [m]", "φ [°]", "δa [°]", "δp [°]", "K_agh", "K_aph", "K_ach", "ϑa [°]",
                         "K_0", "K_ph", "K_pch"}};
  // The row is numbered by the layer's index in the input and not by its place in this list, so it
  // can be matched with the table of the soil layers even where the two lists differ.
  for (size_t i = 0; i < res.layers.size(); ++i) {
    const SoilLayer& s = res.layers[i];
    const bool last = i + 1 == res.layers.size();
    k.push_back({std::to_string(s.inputIndex + 1), F(s.top), last ? "Wandfuß" : F(s.bottom), F(s.phi), F(s.deltaA),
                 F(s.deltaP), F(s.ka.kagh, 4), F(s.ka.kaph, 4), F(s.ka.kach, 4), F(s.ka.slip), F(s.k0, 4), F(s.kph, 4),
                 F(s.kpch, 4)});
  }
  r.Table("lrrrrrrrrrrrr", k, true);
  // A wall friction the rule limits is named with both values.
  for (const SoilLayer& s : res.layers) {
    // The entered friction is looked up by the input index, and any difference from the value used
    // gives a line. For φ = 30° the limit is −15°, so an entry of −20° is reported as −15° in
    // place of −20°, while −10° passes without a line.
    const double given = in.layers[s.inputIndex].deltaP;
    if (s.deltaP != given)
      r.Para("Schicht " + std::to_string(s.inputIndex + 1) + ": δp = " + Deg(s.deltaP) + " statt der Eingabe " + Deg(given) +
             ", begrenzt nach δp ≥ −φ/2 (φ = " + Deg(s.phi) + ").");
  }
  r.Para("Ebene Gleitflächen (Coulomb), Beiwerte der horizontalen Komponente je Meter Tiefe: "
         "e_ah = K_agh σ'v + K_aph p − K_ach c ≥ 0; in Schichten mit Kohäsion mindestens der Erddruck mit φ = 40°, c = 0. "
         "e_ph = K_ph σ'v + K_pch c mit δp ≥ −φ/2. K_0 = 1 − sin φ (bei ansteigendem Gelände · (1 + sin β)).");
  if (res.ground.hasBerm) r.Para("Berme: der aktive Erddruck folgt aus ebenen Gleitkeilen über der Geländelinie mit Berme.");
}

// Every depth where a diagram breaks, down to `foot`.
std::vector<double> BreakDepths(const DesignCase& c, double foot) {
  // The top and the foot are always in the list, so the table has its end values even where no
  // diagram breaks. Breaks outside this range are dropped.
  std::vector<double> z = {0.0, foot};
  for (const Piecewise* p : {&c.characteristic.earth, &c.characteristic.water, &c.passive, &c.design.earth})
    for (double b : p->Breaks())
      if (b >= 0.0 && b <= foot) z.push_back(b);
  // Sorted first because std::unique only removes equal neighbours. Depths are the same only if
  // they are exactly equal: two breaks a rounding error apart both stay and give rows with the
  // same printed depth.
  std::sort(z.begin(), z.end());
  z.erase(std::unique(z.begin(), z.end()), z.end());
  return z;
}

void OrdinatesSection(RtfBody& r, const WallResult& res) {
  const DesignCase& c = res.Governing();
  r.Heading("Erddruckordinaten (maßgebende Lastkombination " + std::to_string(c.number) + ")");
  std::vector<Row> rows = {{"z [m]", "e_ah,k", "e_ah,d", "e_ph,k", "e_ph,d"}};
  // The table ends at the foot shown for this combination; BreakDepths and the test for the last
  // row below must use the same value, since they compare depths for exact equality.
  const double foot = ShownFoot(res, c);
  for (double z : BreakDepths(c, foot)) {
    // Each depth is visited twice, first with the values just above it, then with those just
    // below, so a jump shows as two rows with the same z.
    for (bool below : {false, true}) {
      // Above the head and below the foot there is nothing to read, so the first depth has its
      // lower value alone and the last one its upper value alone.
      if ((z == 0.0 && !below) || (z == foot && below)) continue;
      const auto at = [&](const Piecewise& p) { return below ? p.ValueBelow(z) : p.ValueAbove(z); };
      // The second row is left out where none of the three diagrams jumps. The comparison uses
      // unrounded values, so a tiny jump still gives a row. Depth 0 is exempt: its upper row was
      // skipped already, and without the exemption it would have no row at all.
      if (below && at(c.characteristic.earth) == c.characteristic.earth.ValueAbove(z) &&
          at(c.design.earth) == c.design.earth.ValueAbove(z) && at(c.passive) == c.passive.ValueAbove(z) && z != 0.0)
        continue;
      // The case stores the design resistance, so multiplying by γ_R,e brings back the
      // characteristic value: with a factor of 1.40, a design value of 50.00 is printed beside
      // 70.00.
      rows.push_back({F(z), F(at(c.characteristic.earth)), F(at(c.design.earth)), F(at(c.passive) * c.gammaRe),
                      F(at(c.passive))});
    }
  }
  r.Table("rrrrr", rows, true);
  r.Para("Ordinaten in kN/m², horizontal, je Meter Tiefe; an Sprüngen beide Werte. e_ah enthält Teilflächen- und "
         "Linienlasten; e_ph,k = e_ph · η_p.");
  const Redistribution& d = res.redistribution;
  if (d.applied)
    r.Para("Erddruckumlagerung " + d.figure + " (a / H_E = " + F(d.supportRatio) + "): zwei Rechtecke über H_E mit "
           "e_ho / e_hu = " + F(d.ratio) + ", Sprung bei " + F(100.0 * d.split, 0) + " % von H_E; die Resultierende aus "
           "Bodeneigengewicht und unbegrenzten Flächenlasten bleibt erhalten.");
  else if (!d.note.empty())
    r.Para("Erddruckumlagerung: " + d.note + ".");
}

void WaterSection(RtfBody& r, const WallResult& res) {
  const Ground& g = res.ground;
  r.Heading("Wasserdruck");
  // The section ends here when neither side has water. With water on one side the table is still
  // needed, as the net pressure then comes from that side.
  if (g.waterBehind == kNoWater && g.waterFront == kNoWater) {
    r.Para("Kein Wasser.");
    return;
  }
  const DesignCase& c = res.Governing();
  const double foot = ShownFoot(res, c);
  // The pressures are straight between the water levels, so head, foot and the levels above the
  // foot describe them fully. A level at or below the foot is left out because it has no effect on
  // the part shown.
  std::vector<double> z = {0.0, foot};
  for (double w : {g.waterBehind, g.waterFront})
    if (w < foot) z.push_back(w);
  std::sort(z.begin(), z.end());
  std::vector<Row> rows = {{"z [m]", "u hinten [kN/m²]", "u vorn [kN/m²]", "w = u hinten − u vorn [kN/m²]"}};
  for (double v : z) rows.push_back({F(v), F(g.WaterBehind(v)), F(g.WaterFront(v)), F(g.NetWater(v))});
  r.Table("rrrr", rows, true);
  // The resultant belongs to a state of the wall. It is left out when the governing combination
  // has none, while the pressures above hold without it.
  r.Para("Hydrostatischer Wasserdruck auf beiden Seiten, ohne Umströmung der Wand; der Wasserüberdruck wirkt bis zum "
         "rechnerischen Wandfuß." +
         (c.noEquilibrium ? std::string() : " Resultierende (maßgebende Kombination, Bemessungswert): " + KN(c.waterForce) + "."));
}

// Where a wall shorter than needed holds no equilibrium, what is not shown
// instead of its forces, with the combination.
std::string StatelessText(const WallResult& res) {
  // Empty when an equilibrium exists, so it can stand as a reason only where res.noEquilibrium is
  // set. The callers test that flag, or use this text when no other reason was recorded.
  if (!res.noEquilibrium) return {};
  return std::string(kNoEquilibriumInGivenLength) + " (" + Lk(StatelessCase(res).number) + ")";
}

void CombinationsTable(RtfBody& r, const WallResult& res, bool all) {
  // System 0 has no support at the head; it shows the equivalent force at the toe in the column
  // where the others show the anchor force.
  const bool anchored = res.system != 0, check = res.berart == 1;
  r.Heading("Lastkombinationen");
  // A check lists each combination's needed embedment and the utilisation
  // of its passive check at the given one.
  Row head = {"LK", "Situation", "Einwirkungen", "t_cal [m]", "Δt [m]"};
  // The additional column of a check has to go in at the same place in three spots: here in the
  // header, below in each row, and in the letters given to Table (nine without it, ten with it).
  if (check) head.push_back(NeededSymbol(res) + " erf. [m]");
  head.insert(head.end(), {check ? "Ausnutzung" : "μ", anchored ? "A_h,d [kN/m]" : "C_h,d [kN/m]", "max M [kNm/m]",
                           "min M [kNm/m]"});
  std::vector<Row> combos = {head};
  // Holds positions in res.cases and not combination numbers. The number printed is taken from the
  // case itself, and the star is set by comparing the position with res.governing.
  std::vector<size_t> listed;
  if (all)
    for (size_t i = 0; i < res.cases.size(); ++i) listed.push_back(i);
  else
    listed = PrintedCases(res);
  for (size_t i : listed) {
    const DesignCase& c = res.cases[i];
    // A combination without equilibrium in the given length has no state.
    const auto state = [&](const std::string& v) { return c.noEquilibrium ? std::string("–") : v; };
    Row row = {std::to_string(c.number) + (i == res.governing ? " *" : ""), LoadCaseText(c.loadCase), c.comb.text,
               state(F(c.tCal)), state(F(c.deltaT))};
    // A negative value stands for a need that is not known, so zero is still printed as a number.
    if (check) row.push_back(c.needed >= 0.0 ? FixedUpText(c.needed, 2) : "–");
    // The utilisation is printed even without equilibrium, since the check still rates the length
    // then; the remark beside it explains the dashes in the other columns.
    row.insert(row.end(), {pile::UtilisationNumber(c.utilisation, kUtilisationDecimals) +
                               (c.noEquilibrium ? " (keine Gleichgewichtslage)" : ""),
                           state(F(anchored ? c.anchorH : c.equivalentForce)), state(F(c.beam.maxMoment.value)),
                           state(F(c.beam.minMoment.value))});
    combos.push_back(row);
  }
  r.Table(check ? "lllrrrrrrr" : "lllrrrrrr", combos, true);
  r.Para("* maßgebende Lastkombination" +
         std::string(res.berart == 0 ? " (größte Einbindetiefe t_cal + Δt, dann größte " + ForceName(res.strut) + ")"
                                   : " (größte Ausnutzung)") +
         (all ? "." : "; aufgeführt sind sie und jede, deren Werte der Bericht nennt."));
}

// How a check of a wall shorter than needed finds the share μ of the
// resistance at the toe it takes, by the system the combination meets.
std::string MuText(int model, bool strut) {
  // The cases follow the model of the combination: 0 takes moments about the toe, 1 moments about
  // the support, and the others compare rotations. The model is asked for and not the system of
  // the position, so pass the one of the case being described.
  switch (model) {
    case 0: return "μ = Summe Momente aktiv / Summe Momente passiv um den Fußpunkt";
    case 1: return "μ = Summe Momente aktiv / Summe Momente passiv um " + SupportPointWords(strut);
    default:
      return "μ = (ψ_a − ψ_Ziel) / ψ_p: die Verdrehungen des Fußpunkts gegen die Sehne " + SupportName(strut) +
             "–Fußpunkt aus den Einwirkungen, weniger der Zielverdrehung, und aus dem vollen Erdwiderstand verglichen";
  }
}

// Whether the governing state is the design of a free support that holds
// with part of the resistance (a low anchor: the actions never reach the
// whole resistance's moment about the anchor), as a design or kept by a
// check of a wall at least as long.
bool PartlyMobilised(const WallResult& res) {
  const DesignCase& g = res.Governing();
  // In a design the governing case itself decides. In a check it counts only where the given wall
  // is long enough, because a shorter wall has a μ of its own that says nothing about the design.
  return (res.berart == 0 || g.longEnough) && g.PartlyMobilised();
}

// A check of a wall shorter than needed: how its passive utilisation was
// found, where it is not the share of its own length.
std::string ShortMeasureText(const WallResult& res, const DesignCase& c) {
  // The order matters: a ratio of lengths is no share of the resistance, so it is explained first,
  // before the length at which the largest share was found. If neither applies the text is empty,
  // and the callers then print nothing, since the utilisation is simply the share at the given
  // length.
  if (c.lengthRatio)
    return "Keine Einbindetiefe von der vorhandenen bis zur erforderlichen braucht mehr als den vollen Erdwiderstand; " +
           std::string(c.noEquilibrium ? "die vorhandene hat keine Gleichgewichtslage"
                                       : "die vorhandene hält mit μ = " + F(c.mu, 3) + ", doch kürzere als die erforderliche "
                                                                                         "haben teils keine Gleichgewichtslage") +
           ". Die Ausnutzung ist das Verhältnis der erforderlichen zur vorhandenen Einbindetiefe.";
  // The greatest share may be needed at a length between the given and the needed one. A wall of
  // 4.00 m may hold with μ = 0.95 while 4.50 m would need 1.10: the utilisation is then 1.10, and
  // both figures are printed so that the verdict can be followed.
  if (c.checkedLength > res.tGes)
    return "Ausnutzung ist der größte Anteil μ des Erdwiderstands, den eine Einbindetiefe von der vorhandenen bis zur "
           "erforderlichen verlangt: bei t = " + M(c.checkedLength) + " μ = " + F(c.utilisation, 3) + " > 1 " +
           (c.noEquilibrium ? std::string("(die vorhandene hat keine Gleichgewichtslage)")
                            : "(die vorhandene hält mit μ = " + F(c.mu, 3) + ")") +
           ". Die Bemessung nimmt die kleinste Einbindetiefe, von der an die Wand bei jeder größeren im Gleichgewicht ist.";
  return {};
}

void ResultSection(RtfBody& r, const WallInput& in, const WallResult& res) {
  const DesignCase& g = res.Governing();
  r.Heading("Ergebnisse der maßgebenden Lastkombination " + std::to_string(g.number));
  const bool check = res.berart == 1;
  std::vector<Row> emb;
  // Sorts the result into the cases that steer the rest of the section: a design, a check of a
  // wall long enough (`reserve`), and a check of one too short (`shorter`). The governing
  // combination alone decides this.
  const bool reserve = check && g.longEnough;
  // A check of a wall shorter than needed: the toe it takes in its given
  // length (none without equilibrium), then the design it is compared with.
  const bool shorter = check && !reserve;
  // A special case of `shorter`: without equilibrium there is no toe and no added depth, so
  // neither may be printed.
  const bool noEquilibrium = shorter && g.noEquilibrium;
  if (check) emb.push_back({"vorhandene Einbindetiefe t", M(res.tGes)});
  if (noEquilibrium) {
    emb.push_back({"rechnerischer Fußpunkt in der vorhandenen Länge", "keine Gleichgewichtslage"});
  } else if (shorter) {
    emb.push_back({g.model == 1 ? "rechnerischer Fußpunkt in der vorhandenen Länge (am Wandfuß)"
                                : "rechnerischer Fußpunkt in der vorhandenen Länge (mit Δt bis zum Wandfuß)",
                   M(res.tCal)});
  } else {
    emb.push_back({"Rechnerische Einbindetiefe t_cal", M(res.tCal)});
  }
  // The added depth comes from the equivalent force, which a free support (model 1) does not have.
  // C_h,d = 120 and e_ph,d = 60 give 120 / (2 · 60) = 1.00 m. The free support gets a row without
  // the formula, unless the wall is too short.
  if (!noEquilibrium && g.model != 1) {
    emb.push_back({std::string(shorter ? "Rammtiefenzuschlag dort" : "Rammtiefenzuschlag") + " Δt = C_h,d / (2 e_ph,d) = " +
                       F(g.equivalentForce) + " / (2 · " + F(g.backResistance) + ")",
                   M(g.deltaT)});
    // Printed for comparison and not used further: a t_cal of 4.00 m gives 0.80 m beside the added
    // depth from the formula.
    if (!shorter) emb.push_back({"zum Vergleich 0.2 · t_cal", M(0.2 * res.tCal)});
  } else if (!shorter) {
    emb.push_back({"Rammtiefenzuschlag Δt (freie Auflagerung)", M(res.deltaT)});
  }
  if (!check) {
    emb.push_back({"Einbindetiefe t_ges" + std::string(in.rundung > 0.0 ? " (gerundet auf " + F(in.rundung, 1) + " cm)"
                                                                          : " (aufgerundet auf cm)"),
                   M(res.tGes)});
  } else {
    if (reserve) {
      emb.push_back({"erforderliche Einbindetiefe " + NeededSymbol(res), FixedUpText(res.needed, 2) + " m"});
      emb.push_back({"Reserve unter der erforderlichen Einbindetiefe", M(ReserveBelow(res))});
    } else if (res.NeedKnown()) {
      // The design shown is that of the combination needing the longest wall, which may be another
      // than the governing one. The rows name it for that reason, and they use the depths of the
      // design and not those of the state in the given length.
      const DesignCase& d = res.LongestDesign();
      const std::string of = "Bemessung (" + Lk(d.number) + "): ";
      emb.push_back({of + "rechnerische Einbindetiefe t_cal", M(d.designTCal)});
      if (d.model != 1) emb.push_back({of + "Rammtiefenzuschlag Δt", M(d.designDeltaT)});
      emb.push_back({"erforderliche Einbindetiefe " + NeededSymbol(res), FixedUpText(res.needed, 2) + " m"});
      emb.push_back({"es fehlen " + NeededSymbol(res) + " − t", FixedUpText(res.needed - res.tGes, 2) + " m"});
    } else {
      emb.push_back({"erforderliche Einbindetiefe " + NeededSymbol(res), "nicht erreichbar"});
    }
    // The passive check has its own decisive combination. The label must follow that case, because
    // the utilisation may be a ratio of lengths, a share at another length or a share at the given
    // one.
    const DesignCase& h = res.cases[res.horizontalCase];
    emb.push_back({h.lengthRatio ? "Ausnutzung des Erdwiderstands (erforderliche / vorhandene Einbindetiefe)"
                   : h.checkedLength > res.tGes ? "Ausnutzung des Erdwiderstands (größtes B_h,d / E_ph,d bis zur erforderlichen Einbindetiefe)"
                                                : "Ausnutzung des Erdwiderstands B_h,d / E_ph,d",
                   Util(res.horizontal.utilisation)});
  }
  // The excavation depth is measured from the wall's head and the embedment from the bottom of the
  // excavation, so their sum is the full length: 6.00 + 4.50 = 10.50 m.
  emb.push_back({check ? "Wandlänge h + t" : "Wandlänge h + t_ges", M(res.excavation + res.tGes)});
  r.Table("lr", emb, false);
  if (shorter) {
    const std::string measure = ShortMeasureText(res, res.cases[res.horizontalCase]);
    if (!measure.empty()) r.Para(measure);
  }

  r.Heading(res.system != 0 ? "Auflagerkräfte" : "Ersatzkraft am Wandfuß");
  // Ends the whole section, so the internal forces and the notes after them are left out as well;
  // they rest on a state that does not exist here.
  if (res.noEquilibrium) {
    // The given wall has no state in that combination: no force of it is
    // known, and none of the needed wall is passed off as its own.
    r.Para("Keine Auflagerkräfte und Schnittgrößen: " + StatelessText(res) + "; die Einwirkungen drehen die Wand zur "
           "Erdseite. Die erforderliche Einbindetiefe und wie die Bemessung sie findet stehen unter „Gleichgewicht“.",
           true);
    return;
  }
  std::vector<Row> support;
  // The anchor force is the largest of all combinations, named where it
  // is another than the governing one's.
  const DesignCase& a = res.LargestAnchor();
  // Empty when the largest force belongs to the governing combination. The sentence after the
  // table relies on this to decide whether the two values need explaining.
  const std::string tag = LargestAnchorTag(res);
  if (res.system != 0) {
    support.push_back({ForceName(res.strut) + " horizontal A_h,d" + tag, KN(a.anchorH)});
    if (in.anker != 0) {
      support.push_back({"Ankerkraft in Ankerrichtung A_d = A_h,d / cos α_a" + tag, KN(a.anchorAxial)});
      // Without a spacing there is no force for a single anchor, just the one per metre of wall.
      // The unit changes from kN/m to kN with this row.
      if (res.anchorSpacing > 0.0)
        support.push_back({"Ankerkraft je Anker (a_q = " + M(res.anchorSpacing) + ")" + tag, F(a.anchorPerAnchor) + " kN"});
    }
  }
  if (res.system != 1) {
    support.push_back({"Ersatzkraft C_h,d", KN(g.equivalentForce)});
    // The inclination is entered in degrees and std::tan takes radians. For a force of 100 kN/m at
    // 10° this gives 17.63 kN/m, with the sign of the angle.
    support.push_back({"Ersatzkraft C_v,d = C_h,d tan(" + Deg(in.ersatzNeigung) + ")",
                       KN(g.equivalentForce * std::tan(in.ersatzNeigung * std::numbers::pi / 180.0))});
    support.push_back({"Erdwiderstand hinter der Wand am Fußpunkt e_ph,d", KPa(g.backResistance)});
  }
  r.Table("lr", support, false);
  if (res.system != 0 && !tag.empty())
    r.Para("Die " + ForceName(res.strut) + " ist die größte aller Lastkombinationen, die der " + Lk(a.number) + " (maßgebende " +
           Lk(g.number) + ": A_h,d = " + KN(g.anchorH) + ").");

  r.Heading("Schnittgrößen");
  // The largest and smallest of all combinations, each with its own; the
  // governing combination's beside where another gives it.
  const Envelope& e = res.envelope;
  const Beam& b = g.beam;
  std::vector<Row> forces = {{"", "Wert", "Tiefe", "Lastkombination"}};
  // `v` is the value from the envelope and `own` the one of the governing combination for the same
  // quantity. v.index is a position in res.cases, so it is turned into a number for print but
  // compared with res.governing as it is. The unit function is passed in because moments and shear
  // forces share this code.
  const auto row = [&](const char* name, const EnvelopeValue& v, const Extreme& own, std::string (*unit)(double)) {
    const int n = res.cases[v.index].number;
    forces.push_back({name, unit(v.value), At(v.z),
                      std::to_string(n) + (v.index == res.governing
                                               ? ""
                                               : " (maßgebende " + std::to_string(g.number) + ": " + unit(own.value) + " " +
                                                     At(own.z) + ")")});
  };
  row("größtes Moment max M", e.maxMoment, b.maxMoment, KNm);
  row("kleinstes Moment min M", e.minMoment, b.minMoment, KNm);
  row("größte Querkraft max V", e.maxShear, b.maxShear, KN);
  row("kleinste Querkraft min V", e.minShear, b.minShear, KN);
  // Without a bending stiffness there is no deflection and the row is left out. Unlike the rows
  // above it is taken from the governing combination alone, not from the envelope.
  if (b.HasDeflection()) {
    // The largest deflection among the written stations.
    double wmax = 0.0, zw = 0.0;
    // Compared by size but kept with its sign, so the direction of the movement stays readable.
    // Value and depth have to be set together. The factor 1000 turns metres into millimetres:
    // −0.0123 is printed as −12.30 mm.
    for (const Station& s : DiagramStations(g, false))
      if (std::fabs(b.Deflection(s.z)) > std::fabs(wmax)) wmax = b.Deflection(s.z), zw = s.z;
    forces.push_back({"größte Verschiebung gegen die Sehne " + SupportName(res.strut) + "–Fußpunkt", F(1000.0 * wmax) + " mm", At(zw),
                      std::to_string(g.number)});
  }
  r.Table("lrrl", forces, true);
  r.Para("Bemessungswerte je Meter Wand, die größten und kleinsten aller Lastkombinationen. Tiefen z ab Wandkopf; "
         "Horizontalkräfte positiv zur Baugrube; Momente positiv bei Zug auf der Erdseite.");
  if (PartlyMobilised(res))
    r.Para("Der Erdwiderstand ist am rechnerischen Fußpunkt nicht voll mobilisiert (μ = " + F(g.mu, 3) +
           " < 1): mit " + SupportWords(res.strut) + " in " + M(res.anchorDepth) + " Tiefe erreicht das Moment der "
           "Einwirkungen um " + SupportPointWords(res.strut) + " bei keiner Einbindetiefe das des vollen Erdwiderstands; "
           "t_cal ist die kleinste Einbindetiefe, von der an die Wand bei jeder größeren mit einem Anteil 0 ≤ μ ≤ 1 des "
           "Erdwiderstands im Gleichgewicht ist; eine kürzere Wand ist frei aufgelagert nicht im Gleichgewicht (siehe "
           "Gleichgewicht).");
  // For a wall that is long enough the forces are those of the design, while the passive check
  // counts resistance further down; the text says so because the two would otherwise seem to
  // contradict each other.
  if (reserve)
    r.Para("Die Wand ist länger, als sie sein muss: sie trägt wie bemessen, mit " +
           std::string(PartlyMobilised(res) ? "dem Anteil μ des Erdwiderstands E_ph,d" : "dem vollen Erdwiderstand E_ph,d") +
           " bis zum rechnerischen Fußpunkt t_cal, wo sie sich bewegt; die Länge unter der erforderlichen Einbindetiefe ist "
           "Reserve. Auflagerkräfte, Schnittgrößen und die Nachweise aus ihnen sind die der Bemessung; der Nachweis des "
           "Erdwiderstands stellt deren B_h,d dem Erdwiderstand bis " +
           std::string(g.model == 1 ? "zum Wandfuß" : "t − Δt") + " gegenüber.");
  else if (check)
    r.Para(std::string("Die vorhandene Einbindetiefe ist kürzer, als die Bemessung verlangt") +
           (res.NeedKnown() ? " (" + NeededSymbol(res) + " = " + FixedUpText(res.needed, 2) + " m)" : "") +
           ": die Schnittgrößen" + (res.profile.done ? " und der Spannungsnachweis" : "") +
           " beruhen auf dem Erdwiderstand, den die Wand in ihrer Länge bis zum rechnerischen Fußpunkt braucht, "
           "B_h,d = μ · E_ph,d mit μ = " + F(g.mu, 3) + ". " +
           (g.model == 1 ? "Der Fußpunkt liegt am Wandfuß; "
                         : "Der Fußpunkt liegt so, dass er mit seinem Rammtiefenzuschlag Δt die vorhandene "
                           "Einbindetiefe ausfüllt; ") +
           MuText(g.model, res.strut) + " (siehe Gleichgewicht).");
}

// "a − b = c" for depths (c = a − b): with the digits (two to four) at
// which the numbers printed add up, else with four and said to be rounded.
std::string DepthDifference(double a, double b, double c) {
  // Works on the printed texts, read back as numbers. For 5.126 − 1.244 = 3.882, two digits would
  // show 5.13 − 1.24 = 3.88, which does not add up, so three digits are taken. It relies on F
  // writing numbers that strtod can read.
  for (int d = 2; d <= 4; ++d) {
    const std::string sa = F(a, d), sb = F(b, d), sc = F(c, d);
    if (F(std::strtod(sa.c_str(), nullptr) - std::strtod(sb.c_str(), nullptr), d) == sc) return sa + " − " + sb + " = " + sc + " m";
  }
  return F(a, 4) + " − " + F(b, 4) + " = " + F(c, 4) + " m (gerundet)";
}

// The sums of a balance (the state's or the design's) at its toe `tCal`
// as the system it meets has them.
void BalanceRows(std::vector<Row>& eq, const WallInput& in, const WallResult& res, const Balance& b, const DesignCase& c,
                 double tCal, bool shorterThanFree) {
  // `b` holds the sums to print, for the state or for the design, and `c` the data of the free
  // support that belong to the combination. Rows are chosen by b.model, since the sums mean
  // something else in each model.
  switch (b.model) {
    case 0:
      // Actions and resistance turn opposite ways and carry opposite signs; the sizes are printed
      // so that the two rows can be compared directly with μ.
      eq.push_back({"Summe Momente aktiv um den Fußpunkt", F(std::fabs(b.sumActions)) + " kNm/m"});
      eq.push_back({"Summe Momente passiv um den Fußpunkt", F(std::fabs(b.sumResistance)) + " kNm/m"});
      break;
    case 1:
      // The moments about the anchor fix the toe, the horizontal sum the
      // anchor force.
      eq.push_back({"Summe Momente aktiv um " + SupportPointWords(res.strut), KNm(b.anchorMomentActions)});
      eq.push_back({"Summe Momente passiv um " + SupportPointWords(res.strut), KNm(b.anchorMomentResistance)});
      eq.push_back({"Summe Querkräfte aktiv B_h,d = E_ah,d + W_d + H − A_h,d", KN(std::fabs(b.sumActions))});
      eq.push_back({"Summe Querkräfte passiv E_ph,d", KN(std::fabs(b.sumResistance))});
      break;
    default: {
      // The rotations are kept without the stiffness, as integrals of the moment. With EI known
      // they become mrad: 5000 kNm²/m over an EI of 100000 kNm²/m is 0.05 rad, printed as 50.00
      // mrad. Without EI the bare integral is shown and the unit says what is left to divide by; μ
      // is a ratio and does not depend on it.
      const std::string unit = res.ei > 0.0 ? " mrad" : " kNm²/m (· 1/EI)";
      const double f = res.ei > 0.0 ? 1000.0 / res.ei : 1.0;
      // What the rotations are made of: the wall's stiffness, and the free
      // support whose rotation the fixity's target takes its share of.
      const double e = in.steel.Get("E"), iy = in.profile.Get("Iy");
      eq.push_back({"Elastizitätsmodul des Stahls E", e > 0.0 ? F(e, 0) + " N/mm²" : "fehlt"});
      eq.push_back({"Trägheitsmoment des Profils I_y", iy > 0.0 ? F(iy, 1) + " cm⁴/m" : "fehlt"});
      if (res.ei > 0.0) eq.push_back({"Biegesteifigkeit EI = E · I_y", F(res.ei, 0) + " kNm²/m"});
      // A negative depth means that the free support has no equilibrium. There is then no rotation
      // to take a share of, and the target is zero, as for full fixity.
      if (c.freeTCal >= 0.0) {
        eq.push_back({"frei aufgelagerte Wand: Einbindetiefe t_cal,frei", M(c.freeTCal)});
        eq.push_back({"frei aufgelagerte Wand: Verdrehung am Fußpunkt ψ_frei", F(std::fabs(c.freeRotation * f)) + unit});
      } else {
        eq.push_back({"frei aufgelagerte Wand", "ohne Gleichgewichtslage: ψ_Ziel = 0"});
      }
      // A partly fixed wall checked shorter than its free support takes
      // the free support of its own toe (the moments about the anchor in
      // balance).
      const double share = 1.0 - res.fixity / 100.0;
      // The target is the share (1 − τ) of the free rotation, so dividing by the share gives that
      // rotation back: with τ = 40 % and a target of 3 mrad it is 3 / 0.6 = 5 mrad. Full fixity
      // makes the share 0, which the last condition keeps out of the division.
      if (shorterThanFree && res.system == 2 && c.freeTCal >= 0.0 && tCal < c.freeTCal && share > 0.0)
        eq.push_back({"ψ_frei der frei aufgelagerten Wand mit dem Fußpunkt in der vorhandenen Länge",
                      F(std::fabs(b.targetRotation / share * f)) + unit});
      eq.push_back({"Zielverdrehung am Fußpunkt (1 − τ) · ψ_frei", F(std::fabs(b.targetRotation * f)) + unit});
      eq.push_back({"Summe Verdrehung aktiv ψ_a − ψ_Ziel", F(std::fabs(b.sumActions * f)) + unit});
      eq.push_back({"Summe Verdrehung passiv ψ_p", F(std::fabs(b.sumResistance * f)) + unit});
    }
  }
  eq.push_back({"mobilisierter Anteil des Erdwiderstands μ", Util(b.mu)});
}

// What the free support's and the fixed wall's sums mean.
void BalanceNotes(RtfBody& r, const WallResult& res, const Balance& b, bool partly) {
  // The free support is settled by moments and needs no word on rotations; `partly` picks the
  // sentence for a toe that is not fixed by μ = 1. It is passed in because for the state and for
  // the design it is found in different ways.
  if (b.model == 1)
    r.Para("Freie Auflagerung: die Momente um " + SupportPointWords(res.strut) + " sind im Gleichgewicht, Summe aktiv = μ · Summe passiv "
           "(passiv: der volle Erdwiderstand E_ph,d bis zum Fußpunkt); " +
           std::string(partly ? "das Moment der Einwirkungen erreicht bei keiner Einbindetiefe bis " + M(kEmbedmentReach) +
                                    " das des vollen Erdwiderstands, t_cal ist die kleinste Einbindetiefe, von der an es "
                                    "nicht negativ ist (μ ≥ 0) und es bei jeder größeren bleibt"
                              : "mit μ = 1 bestimmt das t_cal") +
           ". A_h,d folgt aus der Summe der Horizontalkräfte.");
  if (b.model >= 2)
    r.Para("Verdrehung des Wandfußes gegen die Sehne " + SupportName(res.strut) +
           "–Fußpunkt: ψ = ∫ M (z − t_a) dz / (EI (t − t_a)); Einspanngrad "
           "τ = " + F(res.fixity, 1) + " %: ψ = (1 − τ) · ψ_frei, ψ_frei die Verdrehung der frei aufgelagerten Wand an "
           "ihrem Fußpunkt t_cal,frei; μ = (ψ_a − ψ_Ziel) / ψ_p.");
}

void ChecksSection(RtfBody& r, const WallInput& in, const WallResult& res) {
  const DesignCase& g = res.Governing();
  const bool check = res.berart == 1;
  r.Heading("Gleichgewicht" + std::string(res.cases.size() > 1 ? " (" + Lk(g.number) + ")" : ""));
  // Without equilibrium there are no sums to set against each other; the balance of the design
  // further down can still be shown.
  if (g.noEquilibrium) {
    r.Para("In der vorhandenen Einbindetiefe t = " + M(res.tGes) + " keine Gleichgewichtslage: die Einwirkungen drehen "
           "die Wand bei jedem Fußpunkt, den sie bietet, zur Erdseite.");
  } else {
    std::vector<Row> eq = {{"Erddruck E_ah,d bis zum Fußpunkt", KN(g.earthForce)},
                           {"Wasserüberdruck W_d bis zum Fußpunkt", KN(g.waterForce)},
                           {"Horizontallasten", KN(g.loadForce)},
                           {"Erdwiderstand E_ph,d bis zum Fußpunkt", KN(g.passiveForce)}};
    // The governing case is passed twice: it is both the balance to print and the source of the
    // free support's data. In the design's table below the two differ, since its balance is
    // d.sized.
    BalanceRows(eq, in, res, g, g, g.tCal, check && !g.longEnough);
    r.Table("lr", eq, false);
    BalanceNotes(r, res, g, PartlyMobilised(res));
  }
  // A check shows how the needed embedment was found: the design's
  // equilibrium of the combination that needs the longest wall, wherever
  // the state above is not that design.
  const DesignCase& d = res.LongestDesign();
  // Left out when it would repeat the table above, which is so when the governing case is the very
  // one that needs the longest wall and that wall is long enough. The test compares addresses, so
  // both references must point into the same list of cases.
  if (check && res.NeedKnown() && !(d.longEnough && &d == &g)) {
    r.Heading("Gleichgewicht der Bemessung (" + Lk(d.number) + ", erforderliche Einbindetiefe)");
    std::vector<Row> eq = {{"rechnerische Einbindetiefe t_cal", M(d.designTCal)}};
    BalanceRows(eq, in, res, d.sized, d, d.designTCal, false);
    if (d.sized.model != 1) {
      eq.push_back({"Ersatzkraft C_h,d", KN(d.sized.equivalentForce)});
      eq.push_back({"Rammtiefenzuschlag Δt = C_h,d / (2 e_ph,d) = " + F(d.sized.equivalentForce) + " / (2 · " +
                        F(d.sized.backResistance) + ")",
                    M(d.designDeltaT)});
    }
    eq.push_back({"erforderliche Einbindetiefe " + NeededSymbol(res), FixedUpText(res.needed, 2) + " m"});
    r.Table("lr", eq, false);
    BalanceNotes(r, res, d.sized, d.PartlyMobilised());
  }

  r.Heading("Nachweis der horizontalen Tragfähigkeit" +
            std::string(res.cases.size() > 1 ? " (" + Lk(res.cases[res.horizontalCase].number) + ")" : ""));
  // A wall longer than it needs offers the resistance down to its toe, less
  // the added depth that Blum's force takes.
  const DesignCase& h = res.cases[res.horizontalCase];
  // Asked of the case that decides this check, which may not be the governing one, so the answer
  // can differ from the one in the result section.
  const bool reserve = check && h.longEnough;
  std::vector<Row> rows;
  // Here the utilisation compares lengths and no forces are listed: 5.00 m needed against 4.00 m
  // given makes 1.25.
  if (check && h.lengthRatio) {
    rows = {{"erforderliche Einbindetiefe " + NeededSymbol(res), res.NeedKnown() ? FixedUpText(res.needed, 2) + " m" : "nicht erreichbar"},
            {"vorhandene Einbindetiefe t", M(res.tGes)},
            {"Ausnutzung erforderliche / vorhandene Einbindetiefe", Util(res.horizontal.utilisation)}};
  } else if (check && !reserve) {
    // Set when the largest share was found at a length beyond the given one. The forces are then
    // those at that length, and the labels have to say so, or they would be taken for forces of
    // the wall as built.
    const bool elsewhere = h.checkedLength > res.tGes;
    rows = {{elsewhere ? "mobilisierter Erdwiderstand bei t = " + M(h.checkedLength) + ": B_h,d = μ E_ph,d"
                       : "mobilisierter Erdwiderstand B_h,d = μ E_ph,d",
             KN(res.horizontal.bhd)},
            {elsewhere ? "Erdwiderstand E_ph,d bis zu dessen Fußpunkt" : "Erdwiderstand E_ph,d bis zum Fußpunkt",
             KN(res.horizontal.ephd)},
            {elsewhere ? "Ausnutzung: größter Anteil B_h,d / E_ph,d bis zur erforderlichen Einbindetiefe"
                       : "Ausnutzung B_h,d / E_ph,d",
             Util(res.horizontal.utilisation)}};
  } else {
    // What is left are a design and a check with reserve. In the second the two forces reach to
    // different depths: the mobilised one to t_cal, the resistance to the wall's foot or, with an
    // added depth, to t − Δt. Their quotient is therefore below μ where more ground is counted.
    rows = {{reserve ? (h.PartlyMobilised() ? "mobilisierter Erdwiderstand B_h,d = μ E_ph,d bis t_cal"
                                            : "mobilisierter Erdwiderstand B_h,d = E_ph,d bis t_cal")
                     : "mobilisierter Erdwiderstand B_h,d = μ E_ph,d",
             KN(res.horizontal.bhd)},
            {reserve && h.model == 1 ? "Erdwiderstand E_ph,d bis zum Wandfuß t"
             : !reserve ? "Erdwiderstand E_ph,d bis zum Fußpunkt"
                        : "Erdwiderstand E_ph,d bis t − Δt = " +
                              DepthDifference(res.tGes, h.deltaT, res.horizontal.depth - res.excavation),
             KN(res.horizontal.ephd)},
            {"Ausnutzung B_h,d / E_ph,d", Util(res.horizontal.utilisation)}};
  }
  r.Table("lr", rows, false);
  // A wall shorter than needed fails this check whatever the forces show, so the sentence is
  // printed on the strength of the length alone.
  if (check && !reserve) {
    const std::string measure = ShortMeasureText(res, h);
    r.Para("Nachweis nicht erfüllt: die vorhandene Einbindetiefe ist kürzer als die erforderliche" +
               (res.NeedKnown() ? " (" + NeededSymbol(res) + " = " + FixedUpText(res.needed, 2) + " m, es fehlen " +
                                       FixedUpText(res.needed - res.tGes, 2) + " m)"
                                 : std::string()) +
               "." + (measure.empty() ? "" : " " + measure),
           true);
  }

  r.Heading("Nachweis der Vertikalkomponente (charakteristisch" +
            std::string(res.vertical.done && res.cases.size() > 1 ? ", " + Lk(res.vertical.comb) : "") + ")");
  // Two reasons can stop this check: no state of the wall to take forces from, which is named
  // first, or no weight of the wall.
  if (!res.vertical.done) {
    r.Para("Nicht geführt: " + (res.noEquilibrium ? StatelessText(res) : std::string(kNoWallWeight)) + ".");
  } else {
    const VerticalCheck& v = res.vertical;
    // The rows follow the sum: weight, earth pressure, anchor, crest loads and equivalent force
    // make up the downward total, against which the vertical part of the mobilised resistance is
    // set. For the weight, 100 kg/m² over a length of 10 m gives 100 · 9.81 · 10⁻³ · 10 = 9.81
    // kN/m.
    r.Table("lr",
            {{"Wandgewicht G_k = g · 9.81 · 10⁻³ · " + std::string(res.berart == 1 ? "(h + t)" : "(h + t_ges)") +
                 " mit g = " + F(v.g) + " kg/m²",
             KN(v.gk)},
             {"Vertikalkomponente des Erddrucks E_av,k", KN(v.eavk)},
             {"Vertikalkomponente der Ankerkraft A_v,k", KN(v.avk)},
             {"vertikale Kronenlasten V_k", KN(v.vk)},
             {"Vertikalkomponente der Ersatzkraft C_v,k", KN(v.cvk)},
             {"Summe nach unten", KN(v.down)},
             {"mobilisierter Erdwiderstand B_h,k = μ_k · E_ph,k = " + F(v.muK, 3) + " · " + F(v.ephk) +
                  " kN/m (E_ph,k bis zum Fußpunkt)",
              KN(v.bhk)},
             {"B_v,k = B_h,k · tan |δp|", KN(v.bvk)},
             {"Summe nach unten − nach oben", KN(v.sum)},
             {"Ausnutzung B_v,k / Summe nach unten",
              v.HasUtilisation() ? UtilisationVerdict(v.utilisation, v.Met()) : "nicht bestimmbar – nicht erfüllt"}},
            false);
    // The utilisation divides by the downward sum, so it has no value when nothing acts downwards.
    // The reason is given in words instead of a number.
    if (!v.HasUtilisation()) r.Para(std::string("Keine Ausnutzung: ") + kNothingDown + ".", true);
    if (!v.Met()) r.Para("Nachweis nicht erfüllt: die Vertikalkomponente des Erdwiderstands ist nicht aufnehmbar.", true);
  }
}

// What a checker asks first: every check with its utilisation, or why it
// could not be made; one that is not met in bold.
void SummarySection(RtfBody& r, const WallResult& res) {
  r.Heading("Zusammenfassung der Nachweise");
  // The combination of each check where the position has more than one.
  const bool several = res.cases.size() > 1;
  for (const CheckRecord& k : res.checks) {
    // A check that was not made has no utilisation to print. It is set in bold like a failed one,
    // so that it is not overlooked as if it had passed.
    if (!k.notMade.empty()) {
      r.Para(k.name + ": nicht nachgewiesen (" + k.notMade + ")", true);
      continue;
    }
    // Combination 0 means that the check belongs to none in particular. The remark in brackets is
    // put together from the parts that exist, and the brackets fall away when there are none.
    std::string beside = several && k.combination != 0 ? Lk(k.combination) : "";
    if (!k.reason.empty()) beside += (beside.empty() ? "" : "; ") + k.reason;
    r.Para(k.name + ": Ausnutzung " + pile::UtilisationNumber(k.utilisation, kUtilisationDecimals) + " – " +
               (k.met ? "erfüllt" : "nicht erfüllt") + (beside.empty() ? "" : " (" + beside + ")"),
           !k.met);
  }
}

void ProfileSection(RtfBody& r, const WallResult& res) {
  r.Heading("Spannungsnachweis des Profils");
  const ProfileCheck& p = res.profile;
  if (!p.done) {
    // An empty reason means that the profile itself was complete and the state of the wall was
    // lacking, so the text about the equilibrium fills in.
    r.Para("Nicht geführt: " + (p.missing.empty() ? StatelessText(res) : p.missing) + ".");
    return;
  }
  // The units work out to N/mm²: a moment of 200 kNm/m over 2000 cm³/m is 100, a normal force of
  // 100 kN/m over 200 cm²/m is 5, together 105. Moment and normal force are those at the same
  // depth of the same combination, not the largest of each.
  r.Table("lr",
          {{"Profil", p.name},
           {"W_y", F(p.wy, 1) + " cm³/m"},
           {"A", F(p.area, 1) + " cm²/m"},
           {"maßgebend: Lastkombination " + std::to_string(p.comb) + ", " + At(p.z), ""},
           {"M_d", KNm(p.moment)},
           {"N_d (Druck)", KN(p.normal)},
           {"σ_d = |M_d| / W_y + |N_d| / A", F(p.sigmaD) + " N/mm²"},
           {"σ_Rd = f_y,k / γ_M = " + F(p.fyk) + " / " + F(p.gammaM), F(p.sigmaRd) + " N/mm²"},
           {"Ausnutzung σ_d / σ_Rd", Util(p.utilisation)}},
          false);
  r.Para(res.strut ? "N_d(z) = V_d + E_av,d oberhalb z (die Steife ist horizontal); elastischer Nachweis."
                   : "N_d(z) = V_d + A_v,d (unter dem Anker) + E_av,d oberhalb z; elastischer Nachweis.");
}

// The diagrams the switches ask for, as pictures when the report can draw
// them, else a line that names them and says why they are missing.
// Why a diagram the switches ask for cannot be shown for this result; one
// line each.
std::vector<std::string> AbsentDiagrams(const WallInput& in, const WallResult& res) {
  std::vector<std::string> out;
  // After a refused run the report already states the reason, so no line is added for each
  // diagram. WantedDiagrams starts with the same test, and the two must agree.
  if (res.abbruch != 0 || res.cases.empty()) return out;
  // `why` brings its own punctuation, a colon or a bracket, because it is attached directly to the
  // sentence.
  const auto absent = [&](Diagram d, const std::string& why) {
    out.push_back("Das Diagramm „" + DiagramName(d) + "“ entfällt" + why + ".");
  };
  // The reasons are tried in an order that keeps each one true: the system comes first, as a wall
  // without fixity has no such diagram in any case, then the missing state, and the stiffness
  // last, because the governing beam means something only when a state exists.
  if (in.output.grafikVerdrehung) {
    if (res.system < 2)
      absent(Diagram::Rotation, ": es wird nur für die teilweise oder voll eingespannte Wand (System 2 und 3) gezeichnet");
    else if (res.noEquilibrium)
      absent(Diagram::Rotation, ": " + StatelessText(res));
    else if (!res.Governing().beam.HasDeflection())
      absent(Diagram::Rotation, ": die Biegesteifigkeit der Wand fehlt (I_y des Profils, E des Stahls)");
  }
  // Counterpart of the slip joint's condition in WantedDiagrams: there `done` is required, here
  // its absence is explained. A change to one needs the same change to the other, or a diagram is
  // dropped without a word or is both drawn and reported as missing.
  if (in.IsG3() && in.output.grafikTgf && !res.kranzG.done)
    absent(Diagram::SlipJoint, res.noEquilibrium      ? ": " + StatelessText(res)
                               : res.kranzG.note.empty() ? ": die tiefe Gleitfuge ist nicht berechnet"
                                                         : " (" + res.kranzG.note + ")");
  // Without a state of the given wall there is nothing to draw along it.
  if (res.noEquilibrium) {
    // These four need the forces along the wall. The system sketch is not among them, since it can
    // be drawn without a state.
    const OutputSwitches& o = in.output;
    for (const auto& [wanted, d] : {std::pair{o.grafikDruckBeanspr, Diagram::EarthPressure}, {o.grafikSchnittgroessen, Diagram::Forces},
                                    {o.grafikMomentenverlauf, Diagram::Moment}, {o.grafikQuerkraftverlauf, Diagram::Shear}})
      if (wanted) absent(d, ": " + StatelessText(res));
  }
  return out;
}

void DiagramSection(RtfBody& r, const WallInput& in, const WallResult& res, const DiagramPainter* painter) {
  const std::vector<Diagram> wanted = WantedDiagrams(in, res);
  const std::vector<std::string> absent = AbsentDiagrams(in, res);
  // The heading is written only if something follows it, be it a picture or a line about a missing
  // one.
  if (wanted.empty() && absent.empty()) return;
  r.Heading("Diagramme");
  for (const std::string& line : absent) r.Para(line);
  if (wanted.empty()) return;
  // An empty text means that pictures can be drawn. Without a painter a reason is filled in, so
  // the return below also guards the later use of the pointer.
  const std::string why = painter ? painter->Unavailable() : std::string("der Bericht des Rechenkerns zeichnet keine Bilder");
  if (!why.empty()) {
    std::string list;
    for (size_t i = 0; i < wanted.size(); ++i) list += (i ? ", " : "") + DiagramName(wanted[i]);
    r.Para("Die Diagramme (" + list + ") sind nicht als Bild enthalten (" + why + "); ihre Werte stehen in den "
           "Ergebnissen der Position.");
    return;
  }
  // The pictures are most of the report's bytes: the report takes their
  // room at once instead of growing into fresh memory at each of them.
  const std::vector<std::string> pngs = painter->Pngs(wanted, in, res);
  size_t room = 0;
  // RTF writes the bytes of a picture as two hexadecimal digits each, and 200 is an allowance for
  // the text around it: a PNG of 50000 bytes reserves 100200. The figure is an estimate; too small
  // a value costs time but does not harm the text.
  for (const std::string& png : pngs) room += 2 * png.size() + 200;
  r.Reserve(room);
  // The pictures are matched to the diagrams by position, so the painter has to keep the order.
  // One that is missing at the end or is no PNG is replaced by a sentence, and the others are
  // still shown.
  for (size_t i = 0; i < wanted.size(); ++i)
    if (i >= pngs.size() || !r.Picture(pngs[i])) r.Para("Das Diagramm „" + DiagramName(wanted[i]) + "“ konnte nicht gezeichnet werden.");
}

void AnchorSection(RtfBody& r, const WallInput& in, const WallResult& res) {
  const AnchorCheck& a = res.anchor;
  // Without a spacing the formulas are printed without the factor a_q, so that they do not name a
  // value the input does not have.
  const std::string aq = res.anchorSpacing > 0.0 ? " · a_q" : "";
  if (in.output.tgfMaterialversagen) {
    r.Heading("Innere Tragfähigkeit des Ankers: Materialversagen");
    // Asked before the check's own flag, so the lack of equilibrium is given as the reason even
    // where the anchor's data are incomplete too.
    if (res.noEquilibrium) {
      r.Para("Nicht geführt: " + StatelessText(res) + ".");
    } else if (!a.material) {
      r.Para("Nicht geführt: " + a.materialMissing + ".");
    } else {
      r.Table("lr",
              {{"maßgebend: " + Lk(a.materialComb) + " (größte Ausnutzung aller Lastkombinationen)", ""},
               {"E_d = A_d je Anker = A_h,d" + aq + " / cos α_a", F(a.ed) + " kN"},
               {a.materialFormula, F(a.rmd) + " kN"},
               {"Ausnutzung E_d / R_t,d", Util(a.materialUtil)}},
              false);
    }
  }
  if (in.output.tgfHerausziehen) {
    r.Heading("Nachweis gegen Herausziehen");
    if (res.noEquilibrium) {
      r.Para("Nicht geführt: " + StatelessText(res) + ".");
    } else if (!a.pullout) {
      r.Para("Nicht geführt: " + a.pulloutMissing + ".");
    } else {
      // A tie rod's plate takes its combination's resistance factor.
      const std::string formula =
          in.anchor.typ == 1 ? a.pulloutFormula + " = " + F(in.anchor.qsk) + " / " + F(a.gammaRe) : a.pulloutFormula;
      r.Table("lr",
              {{"maßgebend: " + Lk(a.pulloutComb) + " (größte Ausnutzung aller Lastkombinationen)", ""},
               {"A_d je Anker = A_h,d" + aq + " / cos α_a", F(a.ad) + " kN"},
               {formula, F(a.rad) + " kN"},
               {"Ausnutzung A_d / R_a,d", Util(a.pulloutUtil)}},
              false);
    }
  }
}

void KranzSection(RtfBody& r, const WallInput& in, const WallResult& res) {
  const OutputSwitches& o = in.output;
  // Each switch asks for one part of this section. With none of them set the heading is left out
  // as well.
  if (!o.tgfDruckBeiwerte && !o.tgfDruckOrdinaten && !o.tgfAnkerkraft) return;
  r.Heading("Tiefe Gleitfuge (Kranz)");
  if (res.noEquilibrium) {
    r.Para("Nicht geführt: " + StatelessText(res) + ".");
    return;
  }
  const KranzCheck& kg = res.kranzG;
  // The record for the permanent actions answers for both variants: if it was not made, the
  // section ends with its note.
  if (!kg.done) {
    r.Para(kg.note.empty() ? "Nicht geführt." : kg.note + ".");
    return;
  }
  if (o.tgfDruckBeiwerte) {
    std::vector<Row> rows = {{"Schicht", "φ [°]", "K_agh (δ = 0)", "K_aph (δ = 0)", "K_ach (δ = 0)"}};
    // These coefficients are for the vertical substitute wall through the joint's end, without
    // wall friction, so they differ from those listed for the sheet pile wall itself.
    for (const SoilLayer& s : res.layers)
      rows.push_back({std::to_string(s.inputIndex + 1), F(s.phi), F(s.kaAnchorWall.kagh, 4), F(s.kaAnchorWall.kaph, 4),
                      F(s.kaAnchorWall.kach, 4)});
    r.Table("lrrrr", rows, true);
  }
  // The joint of one combination: each check takes the combination of its
  // largest utilisation, and says it.
  const auto joint = [&](const KranzCheck& k) {
    r.Para("Gerade Gleitfuge der " + Lk(k.comb) + " vom rechnerischen Wandfuß (x = " + F(k.xToe) + " m, z = " + F(k.zToe) +
           " m) zum " + (in.anchor.typ == 0 ? "Mittelpunkt des Verpresskörpers" : "Fuß der Ankertafel") + " (x = " +
           F(k.xEnd) + " m, z = " + F(k.zEnd) + " m), Neigung " + Deg(k.joint) + "; lotrechte Ersatzankerwand durch den "
           "Endpunkt mit E_1 (δ = 0). Der Körper ist an den Schichtgrenzen der Gleitfuge in Lamellen geteilt; Kräfte "
           "zwischen den Lamellen horizontal; Kohäsion in der Fuge nicht angesetzt. Wandfuß, Erddruck auf die Wand, "
           "Lasten, Ankerkraft und Teilsicherheitsbeiwerte dieser Lastkombination.");
  };
  // Both variants may be decided by the same combination. The joint is then described once ahead
  // of them, otherwise within each variant with its own geometry.
  const bool one = kg.comb == res.kranzQ.comb;
  if (one) joint(kg);
  for (int variant = 0; variant < 2; ++variant) {
    // Two choices go together: the record of the decisive combination, and within it the part for
    // the same variant. Taking k.q from the first record would show a variant at a combination
    // that does not decide it.
    const KranzCheck& k = variant == 0 ? kg : res.kranzQ;
    const KranzCheck::Variant& v = variant == 0 ? k.g : k.q;
    r.Para(std::string(variant == 0 ? "Ständige Einwirkungen (g)" : "Ständige und veränderliche Einwirkungen (q)") +
               ", größte Ausnutzung aller Lastkombinationen: " + Lk(k.comb) + ":",
           true);
    if (!one) joint(k);
    // k.comb is a combination's number and not a position in the list, so the case has to be
    // searched for. The pointer stays null when none matches, and the test below allows for that.
    const DesignCase* c = nullptr;
    for (const DesignCase& x : res.cases)
      if (x.number == k.comb) c = &x;
    if (variant == 1 && c && c->comb.withVariable)
      r.Para(k.variableOnBody ? "Veränderliche Lasten auf dem Gleitkörper und hinter der Ersatzankerwand: so ungünstiger als "
                                "nur hinter der Ersatzankerwand."
                              : "Veränderliche Lasten nur hinter der Ersatzankerwand, nicht auf dem Gleitkörper: so "
                                "ungünstiger als auch auf dem Gleitkörper.");
    if (o.tgfDruckOrdinaten) {
      r.Table("lr",
              {{"E_1 auf der Ersatzankerwand", KN(v.e1)},
               {"Erddruck auf die Wand E_ah,k", KN(v.eah)},
               {"Erddruck auf die Wand E_av,k", KN(v.eav)},
               {"Gewicht des Gleitkörpers mit Lasten", KN(v.weight)}},
              false);
    }
    if (o.tgfAnkerkraft) {
      std::vector<Row> rows = {{"Lamelle", "x [m]", "G [kN/m]", "H [kN/m]", "φ [°]", "Q [kN/m]", "X Ankerseite", "X Wandseite",
                                "A [kN/m]", "Rest"}};
      for (size_t i = 0; i < v.lamellae.size(); ++i) {
        const Lamella& l = v.lamellae[i];
        // The anchor force comes out at the last lamella, where the chain of forces ends, so its
        // cell is blank in the others. The closure in the last column is printed for each lamella
        // as a check on the force polygon.
        rows.push_back({std::to_string(i + 1), F(l.x0) + " – " + F(l.x1), F(l.weight), F(l.hLoad), F(l.phi), F(l.q), F(l.right),
                        F(l.left), i + 1 == v.lamellae.size() ? F(l.anchor) : "", F(l.closure)});
      }
      r.Table("lrrrrrrrrr", rows, true);
      // Multiplying by a_q turns the force per metre into the force of one anchor: 200 kN/m at a
      // spacing of 2.00 m and a factor of 1.40 gives 200 · 2 / 1.40 = 285.71 kN. Both sides of the
      // comparison carry it, so the utilisation does not depend on the spacing.
      r.Table("lr",
              {{"mögliche Ankerkraft A_mögl,k", KN(v.possible)},
               {"A_mögl,d = A_mögl,k · a_q / γ_R,e", F(v.amd) + " kN"},
               {variant == 0 ? "A_d = γ_G · A_G,k · a_q" : "A_d = (γ_G · A_G,k + γ_Q · A_Q,k) · a_q", F(v.ad) + " kN"},
               {"Ausnutzung A_d / A_mögl,d", Util(v.utilisation)}},
              false);
      // With one combination for both variants the characteristic forces are printed once, after
      // the second; with two combinations each variant gets its own.
      if (variant == 1 || !one)
        r.Para("Charakteristische Ankerkraft in Ankerrichtung (" + Lk(k.comb) + "): A_G,k = " + KN(k.agk) + ", A_Q,k = " +
               KN(k.aqk) + ".");
    }
  }
}

}  // namespace

std::string DiagramName(Diagram d) {
  switch (d) {
    case Diagram::System: return "System";
    case Diagram::EarthPressure: return "charakteristische Erddruckbeanspruchung";
    case Diagram::Forces: return "Schnittgrößen";
    case Diagram::Moment: return "Momentenverlauf";
    case Diagram::Shear: return "Querkraftverlauf";
    case Diagram::Rotation: return "Verdrehung";
    case Diagram::SlipJoint: return "tiefe Gleitfuge";
  }
  return "";
}

// The order of the entries is the order in which the pictures are requested and appear in the
// report. Each condition has its opposite in AbsentDiagrams, so a switch that is set leads to a
// picture or to a reason.
std::vector<Diagram> WantedDiagrams(const WallInput& in, const WallResult& res) {
  std::vector<Diagram> out;
  if (res.abbruch != 0 || res.cases.empty()) return out;
  const OutputSwitches& o = in.output;
  // Needs no state of the wall, so it stays in the list even without equilibrium.
  if (o.grafikSystem) out.push_back(Diagram::System);
  // A wall without a state in its given length has no forces to draw.
  const bool state = !res.noEquilibrium;
  if (o.grafikDruckBeanspr && state) out.push_back(Diagram::EarthPressure);
  if (o.grafikSchnittgroessen && state) out.push_back(Diagram::Forces);
  if (o.grafikMomentenverlauf && state) out.push_back(Diagram::Moment);
  if (o.grafikQuerkraftverlauf && state) out.push_back(Diagram::Shear);
  // The elastic line needs the wall's bending stiffness.
  if (o.grafikVerdrehung && state && res.system >= 2 && res.Governing().beam.HasDeflection()) out.push_back(Diagram::Rotation);
  // Has its own flag and not the one for the state, because the slip joint is a separate
  // calculation that may be missing while the forces are known.
  if (in.IsG3() && o.grafikTgf && res.kranzG.done) out.push_back(Diagram::SlipJoint);
  return out;
}

// Writes the header first and the sections after it into the same string. `res` may be null (not
// calculated) or hold a refusal; title, preface, input data and sketch pictures are written in
// those cases too, and the results are replaced by a message.
std::string BuildReport(const WallInput& in, const WallResult* res, std::string_view prefaceRtf,
                        std::string_view picturesRtf, const DiagramPainter* diagrams, const ReportPage& page) {
  EmbeddedRtf preface;
  // The two bases tell the extraction where the numbers of the preface's fonts and colours have to
  // start, so that they fit behind the own entries below. If there is no preface or it cannot be
  // extracted, the report is written without one.
  const bool hasPreface = !prefaceRtf.empty() && ExtractRtf(prefaceRtf, kFontBase, kColorBase, preface);
  const OutputSwitches& o = in.output;

  std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  doc += kOwnFonts;
  if (hasPreface) doc += preface.fonts;
  doc += "}\n{\\colortbl";
  doc += kOwnColors;
  if (hasPreface) doc += preface.colors;
  // A4 in twips (1440 to the inch) with margins of 1134, which is 2 cm. That leaves 11906 − 2 ·
  // 1134 = 9638 for the text, and kTextWidth, which sets the header's tab and the line breaks, has
  // to agree with it.
  doc += "}\n\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n";
  // Pages numbered from the position's first page number; the header names
  // the position and the page.
  const int first = page.firstPage >= 0 ? page.firstPage : 1;
  // A negative first page counts as not given and becomes 1, while 0 is kept as a page number.
  doc += "\\pgnstarts" + std::to_string(first) + "\\pgnrestart\n";
  // The page number is a field that the reader works out for each page; the number written beside
  // it is just what shows until then. The position's name is escaped because it comes from a file
  // name and may hold characters that RTF reads as control signs.
  doc += "{\\header\\pard\\plain\\f0\\fs16\\tqr\\tx" + std::to_string(kTextWidth) + " " +
         RtfEscape(page.position.empty() ? std::string() : "Position " + page.position) +
         "\\tab Seite {\\field{\\*\\fldinst PAGE }{\\fldrslt " + std::to_string(first) + "}}\\par}\n";
  doc += "\\pard\\plain\\f0\\fs20\n";

  // From here on the sections write through `r`, which remembers offsets into `doc`. The closing
  // brace at the end is appended once the last of them is done.
  RtfBody r(doc);
  std::string title = "Spundwand";
  switch (in.system) {
    case 0: title = "Unverankerte Spundwand"; break;
    case 1: title = "Einfach verankerte Spundwand"; break;
    case 2: title = "Einfach verankerte Spundwand, teilweise eingespannt"; break;
    case 3: title = "Einfach verankerte Spundwand, voll eingespannt"; break;
    default: break;
  }
  r.Title(title);
  if (!in.posDesc.empty()) r.Para(in.posDesc, true);
  // The preface may end in a table row: it is closed (\pard) before the
  // paragraph mark, which would otherwise open a cell of the next table.
  if (hasPreface) r.Raw("{\\pard\\plain " + preface.body + "\\pard\\plain\\par}\n\\pard\\plain\\f0\\fs20\n");

  // Separates a usable result from a refused one and from none. The sections below read the
  // governing case, so they must not run on a result without cases.
  const bool ok = res && res->abbruch == 0 && !res->cases.empty();
  if (ok) {
    SummarySection(r, *res);
  } else if (res) {
    // A refused run says so before anything else, with the solver's reason.
    r.Para("Berechnung abgebrochen", true);
    r.Para(res->message);
  }
  // Written in all three situations, so `res` is passed on as a pointer that may be null.
  if (o.txtEingabe) InputSection(r, in, res);
  // The sketch pictures follow the system data.
  r.Raw(picturesRtf);
  r.Heading("Ergebnisse");
  if (!res) {
    r.Para("Es liegen keine Ergebnisse vor: die Position ist nicht berechnet.");
  } else if (!ok) {
    // Repeated under the results, so that someone who turns straight to this heading does not take
    // the section for empty.
    r.Para("Berechnung abgebrochen", true);
    r.Para(res->message);
  } else {
    // Warnings come before the numbers they qualify and do not depend on any output switch.
    for (const std::string& w : res->warnings) r.Para("Warnung: " + w, true);
    if (o.txtTeilsicherheit) FactorsSection(r, in, *res);
    if (o.txtDruckBeiwerte) CoefficientsSection(r, in, *res);
    if (o.txtDruckOrdinaten) OrdinatesSection(r, *res);
    if (o.txtWasserdruck) WaterSection(r, *res);
    // "alle": every combination; "relevante": the governing one; neither: no table.
    if (o.alleLastfaelle || o.relevanteLastfaelle) CombinationsTable(r, *res, o.alleLastfaelle);
    // Not tied to a switch: the governing results are in each report of a completed calculation.
    ResultSection(r, in, *res);
    if (o.txtTragnachweise) ChecksSection(r, in, *res);
    if (o.txtProfilwahl) ProfileSection(r, *res);
    // The anchor checks and the slip joint need the anchor's data, which not each kind of position
    // has; the switches inside the two sections then choose among them.
    if (in.IsG3()) {
      AnchorSection(r, in, *res);
      KranzSection(r, in, *res);
    }
    DiagramSection(r, in, *res, diagrams);
    if (!res->notes.empty()) {
      r.Heading("Hinweise");
      for (const std::string& n : res->notes) r.Para(n + ".");
    }
  }

  // Closes the group opened with {\rtf1. A reader stops there, so nothing may be appended after
  // it.
  doc += "}\n";
  return doc;
}

std::string ReportPath(TD_HANDLE doc) {
  const std::string name = TREEDOC_GetCompleteFileName(doc);
  // An unsaved document has no name and so gives no path; WriteReport turns the empty string into
  // an error.
  if (name.empty()) return {};
  return pile::OutputFileFor(name, ".rtf");
}

std::string ReadPreface(TD_HANDLE doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE files = root ? TREEDOC_FindFirstChild(root, "rtfFiles") : 0;
  if (!files) return {};
  // The length is asked for first to size the buffer. A missing element, a missing value and a
  // failed read all end in an empty string, which BuildReport takes as no preface.
  const int len = TREEDOC_GetBinDataLength(files, "vardef");
  if (len <= 0) return {};
  std::string bytes(static_cast<size_t>(len), '\0');
  const int got = TREEDOC_GetBinData(files, "vardef", bytes.data(), len);
  if (got <= 0) return {};
  // Cut to the number of bytes really read, so that zero bytes from the buffer do not end up
  // behind the RTF.
  bytes.resize(static_cast<size_t>(got));
  return bytes;
}

ReportPage PageOf(TD_HANDLE doc) {
  ReportPage page;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE input = root ? TREEDOC_FindFirstChild(root, "input") : 0;
  // Without an input element the page keeps the defaults of ReportPage; with one, a missing number
  // is read as page 1.
  if (input) page.firstPage = TREEDOC_GetIntWithDefault(input, "nPage", 1, 1);
  const char* name = TREEDOC_GetCompleteFileName(doc);
  // Takes the file name without folder and extension: a file named W12.dat in any folder gives the
  // position W12.
  if (name && *name) page.position = std::filesystem::path(name).stem().string();
  return page;
}

// Takes the result handed in if there is one, and otherwise works from what the document stores.
// Without a stored result it still writes a report, which then says that the position is not
// calculated. The return value tells whether the file was accepted, and `error` may be null.
bool WriteReport(TD_HANDLE doc, const WallResult* computed, std::string* error, const DiagramPainter* diagrams) {
  const std::string path = ReportPath(doc);
  if (path.empty()) {
    if (error) *error = "the document has no file name";
    return false;
  }
  const WallInput in = ReadWallInput(doc);
  WallResult own;
  const WallResult* res = computed;
  // `own` is declared outside this block because `res` may point to it until the report has been
  // built.
  if (!res) {
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    const TD_HANDLE stored = root ? TREEDOC_FindFirstChild(root, "result") : 0;
    if (stored) {
      // A stored refusal is taken over with its message and not solved again. The other sections
      // would not read such a result, so its two fields are enough.
      if (TREEDOC_GetInt(stored, "abbruch") != 0) {
        own.abbruch = TREEDOC_GetInt(stored, "abbruch");
        own.message = TREEDOC_GetString(stored, "message");
      } else {
        // The stored values belong to this input (the module fingerprints
        // it), so the details are computed again from it.
        own = Solve(in);
      }
      res = &own;
    }
  }
  // The text is complete before anything is written, so a failure while building it leaves the
  // report on disk untouched.
  const std::string text = BuildReport(in, res, ReadPreface(doc), SketchPicturesRtf(doc, path), diagrams, PageOf(doc));
  // The report goes with the position: it replaces the one beside the
  // position file only when the position is saved with the results it
  // shows.
  if (TREEDOC_WriteDocFile(doc, path.c_str(), text.data(), static_cast<int64_t>(text.size()))) return true;
  if (error) *error = TREEDOC_GetDocFileError(doc, path.c_str());
  return false;
}

}  // namespace pile::solver
