// CPileData: construction, defaults, deep copy, parser binding, the variant
// rules, the load-combination set-up, sketch clicks and the seams to the
// drawings and the main dialog's grids.
#include "host/PileData.h"

#include "platform/base/Installed.h"
#include "host/PileSketches.h"
#include "host/PileWindows.h"
#include "host/PositionWindows.h"
#include "platform/solver/InputRule.h"

namespace pile {
PileSketchDrawer* SetPileSketchDrawer(PileSketchDrawer* drawer) { return Installed<PileSketchDrawer>::Set(drawer); }
PileSketchDrawer* GetPileSketchDrawer() { return Installed<PileSketchDrawer>::Get(); }
PilePageGrids* SetPilePageGrids(PilePageGrids* grids) { return Installed<PilePageGrids>::Set(grids); }
PilePageGrids* GetPilePageGrids() { return Installed<PilePageGrids>::Get(); }

bool IsVariant(const std::string& moduleName, const char* variant) { return solver::IsVariant(moduleName, variant); }

const char* PartialFactorColumn(int norm, int col) {
  static const char* const kLoadCases[] = {"LF 1", "LF 2", "LF 3"};
  static const char* const kSituations[] = {"BS_P", "BS_T", "BS_A"};
  if (col < 1 || col > 3) return "";
  // Code 1 is the DIN standard as well, as the settings page shows it.
  return (norm == 7 || norm == 1 ? kLoadCases : kSituations)[col - 1];
}
}  // namespace pile

// --- Records -------------------------------------------------------------------

SketchOptions::SketchOptions() = default;

void SketchOptions::SetDefaults() {
  const std::string name = m_strElementName;
  *this = SketchOptions();
  m_strElementName = name;
}

bool SketchOptions::HasDesignCodes() const {
  for (int code : {last, beton, stahl, verbund, holz, mauer, geo, grund})
    if (code != -1) return true;
  return false;
}

void OutputOptions::Assign(const OutputOptions& other, bool bWithSlipJoint) {
  const OutputOptions own = *this;
  *this = other;
  if (bWithSlipJoint) return;
  txt_tgf_druck_beiwerte = own.txt_tgf_druck_beiwerte;
  txt_tgf_druck_ordinaten = own.txt_tgf_druck_ordinaten;
  txt_tgf_materialversagen = own.txt_tgf_materialversagen;
  txt_tgf_herausziehen = own.txt_tgf_herausziehen;
  txt_tgf_ankerkraft = own.txt_tgf_ankerkraft;
  grafik_tgf_darstellung = own.grafik_tgf_darstellung;
}

void AnchorData::Bind(CTEVOParser* parser) {
  for (CDouble* d : {&lv, &d_vk, &da, &di, &as_min, &ft01k, &gamma_m, &gamma_m0, &gamma_mb, &ankertafel_b,
                     &ankertafel_h, &a_schaft, &a_kern, &fyk, &fuak, &qsk, &kt})
    d->SetParser(parser);
}

void WallGeometry::Bind(CTEVOParser* parser) {
  for (CDouble* d : {&wand_hw, &wand_neigung, &einspannung, &einbindetiefe, &rundung, &ersatz_neigung, &gela_neigung,
                     &berme_abstand, &berme_dicke, &berme_neigung, &berme_gamma, &tiefe_anker, &ankerneigung,
                     &ankerlaenge, &ankerabstand, &hoehenkote, &eta_p, &tgv, &tgh})
    d->SetParser(parser);
}

void SoilLayer::Bind(CTEVOParser* parser) {
  for (CDouble* d : {&sd, &gamma, &gamma_feucht, &phi, &delta, &deltp, &coh}) d->SetParser(parser);
}

void LoadEntry::Bind(CTEVOParser* parser) {
  for (CDouble* d : {&h, &v, &x, &y, &b, &m}) d->SetParser(parser);
}

// --- CPileData -------------------------------------------------------------------

const std::array<const char*, 9> CPileData::kPartialFactorNames = {"gep1", "gep2", "gep3", "ggr1", "ggr2",
                                                                   "ggr3", "ggl1", "ggl2", "ggl3"};

CPileData::CPileData() {
  CPileData::SetDefaults();
  m_bPlauV2 = true;
  InitAnnotations({AnnotationEntry(0, "var", ""), AnnotationEntry(1, "steu", ""), AnnotationEntry(2, "geom", ""),
                   AnnotationEntry(3, "bowa", ""), AnnotationEntry(4, "last", ""),
                   AnnotationEntry(5, "resu", "")});
}

// Resetting before the members go would change nothing anyone can see.
CPileData::~CPileData() = default;

CPileData& CPileData::operator=(const CPileData& other) {
  if (this == &other) return *this;
  m_strModuleName = other.m_strModuleName;
  m_Parser = other.m_Parser;
  m_strComment = other.m_strComment;
  m_strOwner = other.m_strOwner;
  m_strCreationDate = other.m_strCreationDate;
  m_strLastUser = other.m_strLastUser;
  m_nErrors = other.m_nErrors;
  m_nMaterialGroup = other.m_nMaterialGroup;
  m_nNorm = other.m_nNorm;
  m_nLaenderCode = other.m_nLaenderCode;
  m_nLKNorm = other.m_nLKNorm;
  m_bModelHub = other.m_bModelHub;

  m_SketchOptions = other.m_SketchOptions;
  berart = other.berart;
  system = other.system;
  lastfall = other.lastfall;
  nwstand = other.nwstand;
  erhstand = other.erhstand;
  nwwand = other.nwwand;
  erhwand = other.erhwand;
  kumlag = other.kumlag;
  druck_nach = other.druck_nach;
  druck_bau = other.druck_bau;
  m_Output = other.m_Output;
  m_OutputUser = other.m_OutputUser;
  m_Geometry = other.m_Geometry;
  m_Material = other.m_Material;
  m_Soil = other.m_Soil;
  m_Loads = std::vector<LoadEntry>(other.m_Loads);
  m_PartialFactors = other.m_PartialFactors;

  // What the results page and the result graphics of a copy need; the
  // profile, bearing-capacity and deep-slip-joint values stay.
  const ResultArea& r = other.m_ResultArea;
  ResultArea& t = m_ResultArea;
  t.message = r.message;
  t.entries = r.entries;
  t.t_cal = r.t_cal;
  t.t_ges = r.t_ges;
  t.delta_t = r.delta_t;
  t.massgebende_LK = r.massgebende_LK;
  t.SummeMomente_aktiv = r.SummeMomente_aktiv;
  t.SummeMomente_passiv = r.SummeMomente_passiv;
  t.SummeQuerkraefte_aktiv = r.SummeQuerkraefte_aktiv;
  t.SummeQuerkraefte_passiv = r.SummeQuerkraefte_passiv;
  t.Zielverdrehung = r.Zielverdrehung;
  t.SummeVerdrehung_aktiv = r.SummeVerdrehung_aktiv;
  t.SummeVerdrehung_passiv = r.SummeVerdrehung_passiv;
  t.Ausnutzung = r.Ausnutzung;
  t.profilName = r.profilName;

  // The copied values would still point at the other position's parser,
  // which may go before this object (a dialog's private copy, the records
  // it added); this parser now holds the same variables.
  BindValues(&m_Parser);
  return *this;
}

void CPileData::SetDefaults() {
  CBaseData::SetDefaults();
  m_strComment.clear();
  m_strOwner.clear();
  m_strCreationDate.clear();
  m_strLastUser.clear();
  m_nErrors = 0;
  m_nMaterialGroup = 0;
  m_nNorm = 0;
  m_nLaenderCode = 0;
  m_nLKNorm = 0;
  m_nIsTemplate = 0;
  m_bModelHub = false;

  m_SketchOptions.SetDefaults();
  berart = 0;
  system = 0;
  lastfall = 0;
  nwstand = 0;
  erhstand = 0.0;
  nwwand = 0;
  erhwand = 0.0;
  kumlag = 0;
  druck_nach = 0;
  druck_bau = 0;
  m_Output = OutputOptions();
  m_OutputUser = OutputOptions();
  m_Material = MaterialChoice();
  m_Geometry = WallGeometry();
  m_Soil = SoilData();
  m_Loads.clear();
  m_PartialFactors.fill(CDouble());
  // The compaction inputs keep their values: their dialog edits the
  // position itself, and a reset here would undo it (ReadData resets them).
  m_ResultArea.Clear();
  BindValues(&m_Parser);
}

void CPileData::ResetCompaction() {
  mitverd = 0;
  geraet = 0;
  bp = CDouble(0.0, &m_Parser);
  eg = CDouble(0.0, &m_Parser);
  zk = CDouble(0.0, &m_Parser);
}

void CPileData::BindValues(CTEVOParser* parser) {
  m_Geometry.Bind(parser);
  m_Material.anker.Bind(parser);
  for (LoadEntry& load : m_Loads) load.Bind(parser);
  for (SoilLayer& layer : m_Soil.layers) layer.Bind(parser);
  for (CDouble& f : m_PartialFactors) f.SetParser(parser);
  erhstand.SetParser(parser);
  erhwand.SetParser(parser);
  bp.SetParser(parser);
  eg.SetParser(parser);
  zk.SetParser(parser);
}

void CPileData::UpdateVariables() {
  CBaseData::UpdateVariables();
  BindValues(&m_Parser);
}

void CPileData::ApplyVariantRules() {
  system = pile::solver::VariantSystem(m_strModuleName, system);
  m_Geometry.anker = pile::solver::VariantAnchor(m_strModuleName, m_Geometry.anker);
  // Derived from the system the variant leaves, so that the anchor flag
  // never contradicts it (a "G2" wall read with system 0 is anchored).
  m_Geometry.mitanker = system != 0 ? 1 : 0;
}

void CPileData::SetupLoadCombinations() {
  m_nLKNorm = 3;
  m_LKData.SetNorm(3);
  m_LKData.showLoadCaseColumn = false;
  m_LKData.showKledColumn = false;
  m_LKData.showNotSplitColumn = false;
  m_LKData.mitAlternativLasten = true;
  m_LKData.SetModus(3);
  // The group chosen for an action decides it, here as in the solver.
  m_LKData.ApplyGroupNumbers();
  // The check flags as the norm "EC" reads them: flag 0 switches check 0;
  // check 1 is on with flag 1 and an accidental action, or with flag 2
  // (which stays as it is); flags 3 to 12 switch checks 2 to 11. Flag 13
  // reaches no check of "EC": checks 12 and 13 read flag 14, check 14 reads
  // flag 15, and the generator forms nothing in checks 12 to 14.
  const bool accidental = m_LKData.HasAccidentalAction();
  auto& f = m_LKData.checkFlags;
  f[0] = true;
  f[1] = true;
  f[3] = false;
  f[4] = m_nNorm == 12;
  f[5] = false;
  f[6] = false;
  f[7] = lastfall == 0;
  f[8] = lastfall == 1;
  f[9] = accidental;
  f[10] = lastfall == 0;
  f[11] = lastfall == 1;
  f[12] = accidental;
  f[13] = true;
}

void CPileData::OnSketchItemClick(void* /*graph*/, int itemCode) {
  HighlightGraphItem(m_pGraph2D, itemCode, false, 0xC04040);

  int page = 0, row = 0, col = 2;
  pile::PageGrid grid = pile::PageGrid::Wall;
  if (itemCode & 0x2000) {
    page = 4;
    grid = pile::PageGrid::Loads;
    row = itemCode - 0x2000 + 1;
    col = 1;
  } else if (itemCode & 0x1000) {
    page = 3;
    grid = pile::PageGrid::Soil;
    row = itemCode - 0x1000 + 1;
    col = 1;
  } else {
    page = 2;
    switch (itemCode) {
      case 1: grid = pile::PageGrid::Wall; row = 1; break;
      case 2: grid = pile::PageGrid::Wall; row = 3; break;
      case 3: grid = pile::PageGrid::FurtherData; row = 3; break;
      case 4: grid = pile::PageGrid::FurtherData; row = 4; break;
      case 5: grid = pile::PageGrid::Terrain; row = 3; break;
      case 6: grid = pile::PageGrid::Terrain; row = 4; break;
      default: return;  // other elements are only highlighted
    }
  }
  if (!m_pInputDlg) return;
  pile::PositionWindows* windows = pile::GetPositionWindows();
  if (!windows) return;
  windows->SelectTab(m_pInputDlg, page);
  windows->GotoCell(m_pInputDlg, page, grid, row, col);
}

// --- Drawings: nothing to draw without a control -------------------------------

void CPileData::UpdatePreview(int /*flag*/) {
  if (!m_pPreviewDlg) return;
  UpdateColorScheme();
  pile::PositionWindows* windows = pile::GetPositionWindows();
  switch (windows ? windows->GetPreviewPage(m_pPreviewDlg) : -1) {
    case 0: DrawSystem3D(0); break;
    case 1: DrawSystem2D(0); break;
    case 3: DrawResultGraphic(m_nResultCode); break;
    default: break;
  }
  if (m_pGraph2D)
    if (pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer()) drawer->UpdatePreview(*this);
}

void CPileData::DrawSystem2D(int /*flag*/) {
  if (!m_pGraph2D) return;
  if (pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer()) drawer->DrawSystem2D(*this);
}

void CPileData::DrawSystem3D(int /*flag*/) {
  if (!m_pGraph3D) return;
  if (pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer()) drawer->DrawSystem3D(*this);
}

void CPileData::DrawResultGraphic(int code) {
  if (code == m_nDrawnResultCode) return;
  // Recorded only when drawn: a later call with a canvas draws it.
  pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer();
  if (!m_pGraphResult || !drawer) return;
  drawer->DrawResultGraphic(*this, code);
  m_nDrawnResultCode = code;
}

void CPileData::DrawAnchor(CPlotCanvas2D* canvas) {
  if (!canvas) return;
  if (pile::PileSketchDrawer* drawer = pile::GetPileSketchDrawer()) drawer->DrawAnchor(*this, canvas);
}

pile::SketchMenuFlags CPileData::GetSketchMenuFlags() const {
  using F = pile::SketchMenuFlags;
  F flags;
  flags.options = &m_SketchOptions;
  for (F::Switch on : {F::kDimensions, F::kFontSize, F::kGroundwater, F::kSoilLayers, F::kLoads,
                       F::kSketchIntoOutput, F::kSoil})
    flags.switches[on] = true;
  return flags;
}

void CPileData::BuildSketchMenu2D(CPlotCanvas2D* canvas) {
  if (canvas) CBaseData::BuildSketchMenu2D(canvas, GetSketchMenuFlags());
}

void CPileData::BuildSketchMenu3D(CPlotCanvas3D* canvas) {
  if (canvas) CBaseData::BuildSketchMenu3D(canvas, GetSketchMenuFlags());
}

void CPileData::DrawProfilePreview(CPlotCanvas2D*) {}
