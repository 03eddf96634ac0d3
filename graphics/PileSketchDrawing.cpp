// The sketch drawer: the position data's graph-control calls on our
// canvases, the context menus, status texts and directed marks.
#include "graphics/PileSketchDrawing.h"

#include <algorithm>
#include <cmath>

#include "host/PileData.h"
#include "graphics/PlotCanvas.h"
#include "foundation/Routines.h"
#include "platform/translate/TXL.h"
#include "graphics/WallSketches.h"

namespace pile {
namespace sketch {
namespace {

// The tables below keep the German source text, and each text passes through here when its entry
// is added to a menu. That lets the tables stay constexpr and makes the translation happen at
// every menu build.
std::string Tr(const char* text) { return pile::Translate("fermo_i_common", "BaseData", text); }

struct Entry {
  const char* text;
  int command;
};

// The display switches, in menu order, with their option pairs.
struct Switch {
  // Index into SketchMenuFlags::switches; it decides whether the entry appears at all, while the
  // option pair below decides whether it is ticked.
  SketchMenuFlags::Switch flag;
  Entry entry;
  // Pointers to members instead of values, so that one constant table can read whichever
  // SketchOptions object the flags bring along.
  int SketchOptions::*option2D;
  int SketchOptions::*option3D;
};

// The row order is the order in the menu and does not depend on the order of the flags. The
// command numbers continue the fixed entries 10 to 60 in steps of ten. They are what comes back
// through MenuCommand, so a changed number must also be changed where the command is handled.
constexpr Switch kSwitches[] = {
    {SketchMenuFlags::kPocketHole, {"Köcherloch sichtbar", 70}, &SketchOptions::koecherloch2d, &SketchOptions::koecherloch3d},
    {SketchMenuFlags::kGroundwater, {"Grundwasser skizzieren", 80}, &SketchOptions::grundwasser2d, &SketchOptions::grundwasser3d},
    {SketchMenuFlags::kSoilLayers, {"Schichten einfärben", 90}, &SketchOptions::schichten2d, &SketchOptions::schichten3d},
    {SketchMenuFlags::kLoads, {"Lasten einzeichnen", 100}, &SketchOptions::lasten2d, &SketchOptions::lasten3d},
    {SketchMenuFlags::kHorizontalLoads, {"Horizontale Lasten einzeichnen", 110}, &SketchOptions::hlasten2d, &SketchOptions::hlasten3d},
    {SketchMenuFlags::kVerticalLoads, {"Vertikale Lasten einzeichnen", 120}, &SketchOptions::vlasten2d, &SketchOptions::vlasten3d},
    {SketchMenuFlags::kAdditionalLoads, {"Zusatzlasten einzeichnen", 130}, &SketchOptions::zlasten2d, &SketchOptions::zlasten3d},
    {SketchMenuFlags::kSupports, {"Auflager einzeichnen", 140}, &SketchOptions::auflager2d, &SketchOptions::auflager3d},
    {SketchMenuFlags::kSketchIntoOutput, {"Skizze in Ausgabedokument übernehmen", 150}, &SketchOptions::skizze2d, &SketchOptions::skizze3d},
    {SketchMenuFlags::kSoil, {"Erdreich skizzieren", 160}, &SketchOptions::erdreich2d, &SketchOptions::erdreich3d},
    {SketchMenuFlags::kStrengthening, {"Querschnittsverstärkung einzeichnen", 170}, &SketchOptions::querschnittsverst2d, &SketchOptions::querschnittsverst3d},
    {SketchMenuFlags::kTransparentFoundation, {"Fundament transparent zeichnen", 180}, &SketchOptions::fundtransparent2d, &SketchOptions::fundtransparent3d},
};

// The switches that bring the separator before the display entries.
constexpr SketchMenuFlags::Switch kSeparated[] = {
    SketchMenuFlags::kPocketHole, SketchMenuFlags::kGroundwater,      SketchMenuFlags::kSoilLayers,
    SketchMenuFlags::kLoads,      SketchMenuFlags::kSketchIntoOutput, SketchMenuFlags::kSoil,
    SketchMenuFlags::kStrengthening, SketchMenuFlags::kTransparentFoundation};

// Position i here, in kResultOptions and in the `results` array of BuildResultSketchMenu2D means
// the same graphic, and its command is 1030 + i. Position 7, for example, has command 1037 and the
// option skizzeresult_spann_kopf. A new graphic has to go into the same position in all three.
constexpr Entry kResultEntries[19] = {
    {"Geometriegrafik in Ergebnisdokument übernehmen", 1030},
    {"Bodenbemessungsgrafik in Ergebnisdokument übernehmen", 1031},
    {"Bewehrungsgrafik in Ergebnisdokument übernehmen", 1032},
    {"Stützengrafik in Ergebnisdokument übernehmen", 1033},
    {"Gebrauchstauglichkeitsgrafik in Ergebnisdokument übernehmen", 1034},
    {"Standsicherheitgrafik in Ergebnisdokument übernehmen", 1035},
    {"Bemessungsgrafik in Ergebnisdokument übernehmen", 1036},
    {"Grafik für Spannung (Kopf) in Ergebnisdokument übernehmen", 1037},
    {"Grafik für Spannung (Fuß) in Ergebnisdokument übernehmen", 1038},
    {"Grafik für Spannung (Mitte) in Ergebnisdokument übernehmen", 1039},
    {"Grafik für Schub (Kopf) in Ergebnisdokument übernehmen", 1040},
    {"Grafik für Schub (Fuß) in Ergebnisdokument übernehmen", 1041},
    {"Grafik für Schub (Mitte) in Ergebnisdokument übernehmen", 1042},
    {"Grafik für Druck (Kopf) in Ergebnisdokument übernehmen", 1043},
    {"Grafik für Druck (Fuß) in Ergebnisdokument übernehmen", 1044},
    {"Grafik für Druck (Mitte) in Ergebnisdokument übernehmen", 1045},
    {"Grafik für Druck (Zusatz) in Ergebnisdokument übernehmen", 1046},
    {"Normalkraftgrafik in Ergebnisdokument übernehmen", 1047},
    {"Auflastgrafik in Ergebnisdokument übernehmen", 1048},
};

// Matched to kResultEntries by position alone: the compiler checks the length of 19 but not the
// order, so two swapped rows would tick the wrong entries without any error.
constexpr int SketchOptions::*kResultOptions[19] = {
    &SketchOptions::skizzeresult_geom,        &SketchOptions::skizzeresult_bome,
    &SketchOptions::skizzeresult_bewe,        &SketchOptions::skizzeresult_stue,
    &SketchOptions::skizzeresult_gebr,        &SketchOptions::skizzeresult_stand,
    &SketchOptions::skizzeresult_beme,        &SketchOptions::skizzeresult_spann_kopf,
    &SketchOptions::skizzeresult_spann_fuss,  &SketchOptions::skizzeresult_spann_mitte,
    &SketchOptions::skizzeresult_schub_kopf,  &SketchOptions::skizzeresult_schub_fuss,
    &SketchOptions::skizzeresult_schub_mitte, &SketchOptions::skizzeresult_druck_kopf,
    &SketchOptions::skizzeresult_druck_fuss,  &SketchOptions::skizzeresult_druck_mitte,
    &SketchOptions::skizzeresult_druck_zusatz, &SketchOptions::skizzeresult_norm,
    &SketchOptions::skizzeresult_auflast,
};

// The entries shared by the 2D and 3D menus, for one of the two option sets.
template <typename Canvas>
void SketchEntries(Canvas* canvas, const SketchMenuFlags& flags, bool threeD) {
  // Stands in when the flags carry no options. It is static because the reference `o` is bound to
  // it.
  static const SketchOptions kDefaults;
  const SketchOptions& o = flags.options ? *flags.options : kDefaults;
  // Takes a single switch and returns its state, so that std::any_of below can use it directly as
  // its predicate.
  const auto on = [&](SketchMenuFlags::Switch s) { return flags.switches[s]; };
  if (on(SketchMenuFlags::kDimensions))
    canvas->AddMenuItem(Tr("Bemaßung zeichnen"), 30, 1, threeD ? o.bemassung3d : o.bemassung2d);
  if (on(SketchMenuFlags::kFontSize)) {
    // The factor is shown as a percentage: 1.25 appears as 125 in the heading. The heading is
    // built anew with each menu, so it carries the size valid at that moment.
    const double factor = threeD ? o.schriftgrad3d : o.schriftgrad2d;
    const std::string head = Tr("Schriftgröße (") + FormatDouble(factor * 100.0, 0) + "%)";
    // All three texts start with the identical heading before the backslash, and none is ticked,
    // because they are actions and not states.
    canvas->AddMenuItem(head + "\\" + Tr("(+) erhöhen"), 40, 1, 0);
    canvas->AddMenuItem(head + "\\" + Tr("zurücksetzen"), 50, 1, 0);
    canvas->AddMenuItem(head + "\\" + Tr("(-) verringern"), 60, 1, 0);
  }
  // One separator at most, however many of the listed switches are on. The horizontal, vertical
  // and additional loads and the supports are not in kSeparated, so a menu with just these entries
  // gets none.
  if (std::any_of(std::begin(kSeparated), std::end(kSeparated), on)) canvas->AddMenuItem("-------", 2048, 0, 0);
  // The member pointer is chosen by `threeD` first and then applied to the options, so the same
  // row reads koecherloch2d for the 2D menu and koecherloch3d for the 3D menu.
  for (const Switch& s : kSwitches)
    if (on(s.flag)) canvas->AddMenuItem(Tr(s.entry.text), s.entry.command, 1, o.*(threeD ? s.option3D : s.option2D) != 0);
}

}  // namespace

// Adds to whatever menu the canvas holds already; nothing is removed here, so a second call
// without clearing the canvas adds the entries again.
void BuildSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags) {
  if (canvas) SketchEntries(canvas, flags, false);
}

void BuildSketchMenu3D(CPlotCanvas3D* canvas, const SketchMenuFlags& flags) {
  if (!canvas) return;
  // The two perspective entries and their separator do not depend on the flags. With a switch from
  // kSeparated on, the 3D menu therefore has two separators.
  canvas->AddMenuItem(Tr("Perspektive merken"), 10, 1, 0);
  canvas->AddMenuItem(Tr("Perspektive wiederherstellen"), 20, 1, 0);
  canvas->AddMenuItem("-------", 2048, 0, 0);
  SketchEntries(canvas, flags, true);
}

void BuildResultSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags, const std::array<bool, 19>& results) {
  if (!canvas) return;
  // The shared entries come first, so that the result entries are appended below them in the same
  // menu.
  BuildSketchMenu2D(canvas, flags);
  static const SketchOptions kDefaults;
  const SketchOptions& o = flags.options ? *flags.options : kDefaults;
  // `results` decides which graphics are offered, and the option with the same index decides the
  // tick. An entry can thus be offered unticked, while a ticked option without its result flag
  // stays hidden.
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i]) canvas->AddMenuItem(Tr(kResultEntries[i].text), kResultEntries[i].command, 1, o.*kResultOptions[i] != 0);
}

// Replaces the current drawing by a single line of text. Clear drops the scene's content, so the
// caller has to draw the sketch again afterwards.
void ShowStatus(CPlotCanvas2D* canvas, const std::string& text) {
  if (!canvas) return;
  canvas->Clear();
  canvas->SetDrawStyle(0, 0, 3, 0);
  canvas->SetTitle(text, 5, 15);
  // Has to paint at once, as Refresh does: a merely queued repaint would run after the next line
  // and find the blank title, so the text would never be seen. On a canvas without a visible
  // widget nothing is painted.
  canvas->Refresh();
  // Takes the text out of the scene again while it still stands on the screen; the next repaint
  // shows the blank title.
  canvas->SetTitle(" ", 5, 15);
}

// Kind 0 means no mark and draws nothing. The angle is in degrees, and the vector points opposite
// to it: with length 2, an angle of 0 gives (-2, 0) and an angle of 90 gives about (0, -2).
void DrawDirectedMark(CPlotCanvas2D* canvas, double x, double y, double length, int kind, double angle) {
  if (!canvas || kind == 0) return;
  const double a = DegToRad(angle);
  const double dx = -std::cos(a) * length, dy = -std::sin(a) * length;
  // Kind 1 becomes 0, kind 2 becomes -1, and every other kind that gets this far becomes 1.
  const double code = kind == 1 ? 0.0 : kind == 2 ? -1.0 : 1.0;
  canvas->SetDrawStyle(0x4040C0, 0, 0, 0);
  canvas->DrawDirectedSymbol(x, y, dx, dy, -1.0, code, 0.0, 1);
  // The same symbol is added a second time in another colour and fill type. This style also stays
  // set for whatever the caller draws next.
  canvas->SetDrawStyle(0, 0, 3, 0);
  canvas->DrawDirectedSymbol(x, y, dx, dy, -1.0, code, 0.0, 1);
}

}  // namespace sketch

namespace {

// Keeps no state of its own: the canvases come from the position data or from the caller, which is
// why a single instance can serve all positions.
class WallDrawer : public PileSketchDrawer {
 public:
  // Requests a repaint of the scenes as they are and rebuilds no geometry; after changed data the
  // Draw calls have to run first. A canvas that does not exist is skipped.
  void UpdatePreview(CPileData& data) override {
    if (data.m_pGraph2D) data.m_pGraph2D->Invalidate();
    if (data.m_pGraph3D) data.m_pGraph3D->Invalidate();
    if (data.m_pGraphResult) data.m_pGraphResult->Invalidate();
  }
  void DrawSystem2D(CPileData& data) override { sketch::DrawSystem2D(data, data.m_pGraph2D); }
  // The 3D drawing also receives the 2D canvas, so both pointers of the position data matter here.
  void DrawSystem3D(CPileData& data) override { sketch::DrawSystem3D(data, data.m_pGraph3D, data.m_pGraph2D); }
  void DrawResultGraphic(CPileData& data, int code) override {
    sketch::DrawResultGraphic(data, data.m_pGraphResult, code);
  }
  void DrawAnchor(CPileData& data, CPlotCanvas2D* canvas) override { sketch::DrawAnchor(data, canvas); }
  void BuildSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags) override {
    // The sketch:: prefix is required: without it the name would resolve to this member, which
    // would call itself without end. The same holds for the other forwards with an unchanged
    // parameter list.
    sketch::BuildSketchMenu2D(canvas, flags);
  }
  void BuildSketchMenu3D(CPlotCanvas3D* canvas, const SketchMenuFlags& flags) override {
    sketch::BuildSketchMenu3D(canvas, flags);
  }
  void BuildResultSketchMenu2D(CPlotCanvas2D* canvas, const SketchMenuFlags& flags,
                               const std::array<bool, 19>& results) override {
    sketch::BuildResultSketchMenu2D(canvas, flags, results);
  }
  void ShowStatus(CPlotCanvas2D* canvas, const std::string& text) override { sketch::ShowStatus(canvas, text); }
  // An empty string stands for a missing canvas as well as for one whose picture has no size, so
  // callers cannot tell the two apart.
  std::string Picture2D(CPlotCanvas2D* canvas) override { return canvas ? canvas->ReportPicture() : std::string(); }
  std::string Picture3D(CPlotCanvas3D* canvas) override { return canvas ? canvas->ReportPicture() : std::string(); }
  void SetElementStyle(CPlotCanvas2D* canvas, int element, int colour, int lineType, int fillType) override {
    if (canvas) canvas->SetElementStyle(element, colour, lineType, fillType);
  }
  void DrawDirectedMark(CPlotCanvas2D* canvas, double x, double y, double length, int kind, double angle) override {
    sketch::DrawDirectedMark(canvas, x, y, length, kind, angle);
  }
  void DrawDiagram(CBaseData::CResult& result, CPlotCanvas2D* canvas) override { sketch::DrawDiagram(result, canvas); }
  void DrawWallDiagram(CBaseData::CResult& result, CPlotCanvas2D* canvas, bool flag, bool extraLine) override {
    sketch::DrawWallDiagram(result, canvas, flag, extraLine);
  }
  void DrawDiagram3D(CBaseData::CResult& result, CPlotCanvas3D* canvas) override {
    sketch::DrawDiagram3D(result, canvas);
  }
};

}  // namespace

// Constructed at the first call, so its use does not depend on the order in which static objects
// are initialised. Each call returns the same object.
PileSketchDrawer& WallSketchDrawer() {
  static WallDrawer drawer;
  return drawer;
}

}  // namespace pile
