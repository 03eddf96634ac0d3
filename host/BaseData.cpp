// The position data base: construction, defaults, variables, colours, the
// start page, annotations, the sketch pictures and the window layer's
// registration.
#include "host/BaseData.h"
#include "platform/base/Installed.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/choice/Choice.h"
#include "platform/macros/MacroRun.h"
#include "platform/base/PathEdge.h"
#include "host/PileSketches.h"
#include "host/PositionWindows.h"
#include "progdb/ProgDB.h"
#include "platform/translate/TXL.h"

namespace pile {
PositionWindows* SetPositionWindows(PositionWindows* windows) { return Installed<PositionWindows>::Set(windows); }
PositionWindows* GetPositionWindows() { return Installed<PositionWindows>::Get(); }

}  // namespace pile

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_common", "BaseData", text); }

// The value starts at 0, so a setting that GetInt leaves untouched reads as switched off.
int Setting(const char* name) {
  int value = 0;
  g_RegSettings().GetInt("", name, &value, 0);
  return value;
}

}  // namespace

// Both initialisers receive this while the object is still being built. Members are constructed in
// the order the header declares them, so m_eTxtData exists before m_Parser and m_LKData, and its
// constructor must not reach back for those through the owner.
CBaseData::CBaseData() : m_eTxtData(this), m_LKData(this) {
  m_VarDef.SetReport(&m_eTxtData);
  m_LUData.Init();
  UpdateColorScheme();
}

CBaseData::~CBaseData() = default;

// A database given through SetProgDB takes precedence; a null pointer falls back to the shared
// one.
CProgDB& CBaseData::GetProgDB() const { return m_pProgDB ? *m_pProgDB : g_ProgDB(); }

// --- The virtual operations' base behaviour ---------------------------------

void CBaseData::UpdateVariables() {
  // Lives until the method returns, so its scope spans the definitions of the table and those of
  // the report.
  const pile::macros::CommandBudget macroTime;
  // Emptying the parser first keeps a variable whose definition has since been deleted from
  // surviving the rebuild.
  m_Parser.RemoveAllVariables();
  m_VarDef.DefineVariables(m_Parser);
  if (Setting("beTXT")) m_eTxtData.DefineVariables(0);
}

void CBaseData::SetDefaults() {
  // Texts kept from an earlier document would otherwise be written back by a later WriteData
  // wherever a default happens to equal the value read then.
  ForgetStoredTexts();
  m_nResultCode = -1;
  m_strResultMessage.clear();
  m_Parser.RemoveAllVariables();
  m_Parser.SetParent(&g_Parser);
  m_VarDef.RemoveAll();
  m_eTxtData.Reset();
  m_nPage = 1;
  m_strFreeText.clear();
}

void CBaseData::UpdatePreview(int) {}
void CBaseData::DrawSystem2D(int) {}
void CBaseData::DrawSystem3D(int) {}
void CBaseData::Extension1(int) {}
void CBaseData::Extension2(int) {}
int CBaseData::Extension3(int, int) { return 0; }
void CBaseData::OnSketchItemClick(void*, int) {}
void CBaseData::Extension4(int, int, int, int, int, int, int, int, int) {}
void CBaseData::Extension5(int) {}
void CBaseData::Extension6(int, int) {}
void CBaseData::PrepareOutput() {}
// Adds no item and returns true, so a module that sets m_bPlauV2 has to override this for anything
// to be checked.
bool CBaseData::CheckPlausibilityV2(CPlauCtrlV2*, int) { return true; }

// --- Sketch pictures, menus and highlighting ---------------------------------------

namespace {

// The picture beside the output file, drawn by `draw`: its name, or "" with
// a log line when the position has no file or the picture was not drawn or
// cannot wait there. It waits with the position and is put in place after
// it (TREEDOC_WriteDocFileAfter): a picture never shows an input that the
// position beside it does not hold, not even after a crash.
std::string SavePicture(TD_HANDLE doc, const std::string& outputFile, const char* suffix,
                        const std::function<std::string()>& draw) {
  const std::string name = pile::SketchFileName(outputFile, suffix);
  if (outputFile.empty()) {
    pile::choice::Log("Skizze konnte nicht gespeichert werden: die Position hat keinen Dateinamen");
    return "";
  }
  // The picture lands in the folder of the output file: /p/Pos1.rtf with the suffix 2D.png gives
  // /p/Pos12D.png. Callers get back the bare name only, not this path.
  const std::string path = (std::filesystem::path(outputFile).parent_path() / name).string();
  const std::string png = draw();
  // The draw callbacks below return an empty string when no drawer is registered or the canvas is
  // null, so both cases end here and no empty file is queued.
  if (png.empty()) {
    pile::choice::Log("Skizze konnte nicht gespeichert werden: " + path + " (kein Bild gezeichnet)");
    return "";
  }
  if (TREEDOC_WriteDocFileAfter(doc, path.c_str(), png.data(), static_cast<int64_t>(png.size()))) return name;
  pile::choice::Log("Skizze konnte nicht gespeichert werden: " + std::string(TREEDOC_GetDocFileError(doc, path.c_str())));
  return "";
}

}  // namespace

std::string CBaseData::SaveSketch2D(std::string* name, CPlotCanvas2D* canvas, int bWanted) {
  std::string result;
  if (bWanted) {
    // The drawing is brought up to date before the callback takes the picture from the canvas; in
    // the other order the picture would show the previous state.
    DrawSystem2D(0);
    result = SavePicture(m_hDoc, GetOutputFileName(), "2D.png", [&] {
      pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer();
      return drawer && canvas ? drawer->Picture2D(canvas) : std::string();
    });
  }
  // Also written when no picture was wanted or saving failed, so the caller's string never keeps
  // an older name.
  if (name) *name = result;
  return result;
}

std::string CBaseData::SaveSketch3D(std::string* name, CPlotCanvas3D* canvas, int bWanted) {
  std::string result;
  if (bWanted) {
    DrawSystem3D(0);
    result = SavePicture(m_hDoc, GetOutputFileName(), "3D.png", [&] {
      pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer();
      return drawer && canvas ? drawer->Picture3D(canvas) : std::string();
    });
  }
  if (name) *name = result;
  return result;
}

// The colour passed in is not the highlight colour, which is fixed below, but the one the element
// gets back on the next call. After a call for element 7 with colour C, a call for element 9 first
// restores 7 to C with its own remembered flag, then highlights 9.
void CBaseData::HighlightGraphItem(CPlotCanvas2D* canvas, int element, bool flag, int colour) {
  if (!canvas) return;
  pile::PileSketchDrawer* d = pile::GetPileSketchDrawer();
  if (m_nHighlightItem != 0 && d)
    d->SetElementStyle(canvas, m_nHighlightItem, m_nHighlightColour, 0, m_bHighlightFlag ? 0 : 3);
  if (element != 0) {
    if (d) d->SetElementStyle(canvas, element, 0x4040C0, 1, flag ? 0 : 3);
    // Remembered even when no drawer is registered; a null canvas has already returned and leaves
    // the remembered element as it was.
    m_nHighlightItem = element;
    m_bHighlightFlag = flag;
    m_nHighlightColour = colour;
  }
}

// The drawer is looked up afresh on each call here and in the methods below, so without one, or
// without a canvas, they do nothing.
void CBaseData::BuildSketchMenu2D(CPlotCanvas2D* canvas, const pile::SketchMenuFlags& flags) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas) d->BuildSketchMenu2D(canvas, flags);
}

void CBaseData::BuildSketchMenu3D(CPlotCanvas3D* canvas, const pile::SketchMenuFlags& flags) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas) d->BuildSketchMenu3D(canvas, flags);
}

void CBaseData::BuildResultSketchMenu2D(CPlotCanvas2D* canvas, const pile::SketchMenuFlags& flags,
                                        const std::array<bool, 19>& results) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas)
    d->BuildResultSketchMenu2D(canvas, flags, results);
}

void CBaseData::ShowCalcRunning(CPlotCanvas2D* canvas) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas)
    d->ShowStatus(canvas, Tr("Position wird gerechnet... einen Moment bitte..."));
}

void CBaseData::ShowNoResults(CPlotCanvas2D* canvas) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas)
    d->ShowStatus(canvas, Tr("Es liegen keine Rechenergebnisse vor..."));
}

void CBaseData::DrawDirectedMark(CPlotCanvas2D* canvas, double x, double y, double length, int kind, double angle) {
  if (kind == 0) return;
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas)
    d->DrawDirectedMark(canvas, x, y, length, kind, angle);
}

void CBaseData::ComputeAxisSteps(double a, double b, int c, std::vector<double>* out) {
  if (!out) return;
  out->clear();
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  if (b < a) std::swap(a, b);
  // A range of zero would make log10 return minus infinity and the step 0, and the divisions below
  // would fail; a nearly empty range therefore yields its lower end alone.
  if (std::abs(b - a) < 1e-8) {
    out->push_back(a);
    return;
  }
  constexpr double kMaxSteps = 10000.0;
  // The limit on c bounds the halving below, as each pass doubles the quotient that has to reach
  // c.
  c = std::clamp(c, 0, static_cast<int>(kMaxSteps));
  // Starts at a power of ten and halves until at least c steps fit. For 0 to 25 with c = 5, the
  // step starts at 10, where only 2 whole steps fit, and becomes 5, where 5 fit; the values are 0,
  // 5, 10, 15, 20 and 25.
  double step = std::pow(10.0, std::trunc(std::log10(b - a)));
  while (std::trunc((b - a) / step) < c) step /= 2.0;
  // The values are multiples of the step, not offsets from a, so the ends need not match a and b.
  // With step 5, b = 27 ends the list at 25 and b = 28 ends it at 30.
  const double first = std::trunc(a / step - 0.5), last = std::trunc(b / step + 0.5);
  // The size test also ends the loop where i is so large that adding 1 no longer changes it.
  for (double i = first; i <= last && out->size() <= static_cast<size_t>(kMaxSteps); i += 1.0)  // at most 10 001
    out->push_back(i * step);
}

void CBaseData::CResult::DrawDiagram(CPlotCanvas2D* canvas) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas) d->DrawDiagram(*this, canvas);
}

void CBaseData::CResult::DrawWallDiagram(CPlotCanvas2D* canvas, bool flag, bool extraLine) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas)
    d->DrawWallDiagram(*this, canvas, flag, extraLine);
}

void CBaseData::CResult::DrawDiagram3D(CPlotCanvas3D* canvas) {
  if (pile::PileSketchDrawer* d = pile::GetPileSketchDrawer(); d && canvas) d->DrawDiagram3D(*this, canvas);
}

void CBaseData::UpdateColorScheme() {
  InitColorScheme(m_ColorScheme);
  // The global colours are overwritten too, so the position constructed or updated last decides
  // them for all code that reads g_SchemeColors.
  for (int i = 0; i < ColorScheme::kCount; ++i) g_SchemeColors[static_cast<size_t>(i)] = m_ColorScheme[i];
}

int CBaseData::GetStartTab(int defaultPage) {
  const TD_HANDLE root = TREEDOC_GetRootElement(m_hDoc);
  const int justLoaded = TREEDOC_GetInt(root, "bJustLoaded");
  // Returning here leaves bJustLoaded in the document, so it still takes effect on the first call
  // after the setting is switched off.
  if (Setting("bAlwayseTxtTab")) return 0;
  if (justLoaded) {
    // The mark works once: this call passes over any remembered tab, and later calls use the tab
    // stored by SetCurrentTab.
    TREEDOC_DeleteAttr(root, "bJustLoaded");
    return defaultPage;
  }
  const auto it = m_TabOfDoc.find(m_hDoc);
  return it != m_TabOfDoc.end() ? it->second : defaultPage;
}

// Stored under the current m_hDoc, so the document must be set before the tab is.
void CBaseData::SetCurrentTab(int page) { m_TabOfDoc[m_hDoc] = page; }

void CBaseData::InitAnnotations(std::vector<AnnotationEntry> entries) { m_Annotations = std::move(entries); }

void CBaseData::GetAnnotation(int id, std::string* text) const {
  if (!text) return;
  const auto it = std::find_if(m_Annotations.begin(), m_Annotations.end(),
                               [id](const AnnotationEntry& e) { return e.id == id; });
  *text = it != m_Annotations.end() ? it->text : std::string();
}

// Changes existing entries only. A text for an id that InitAnnotations did not list is dropped
// silently, and GetAnnotation then returns an empty text for it.
void CBaseData::SetAnnotation(int id, const std::string& text) {
  const auto it = std::find_if(m_Annotations.begin(), m_Annotations.end(),
                               [id](const AnnotationEntry& e) { return e.id == id; });
  if (it != m_Annotations.end()) it->text = text;
}

std::string CBaseData::GetVarDefTabTitle() const {
  return Setting("beTXT") ? Tr("eTXT Vortext") : Tr("Vortexttabelle");
}

int CBaseData::HasVortext() const {
  // Only the kind of preface the setting selects counts: with beTXT on, entries in the variable
  // table alone still give 0.
  if (Setting("beTXT")) return m_eTxtData.IsEmpty() ? 0 : 1;
  return m_VarDef.GetCount() > 0 ? 1 : 0;
}
