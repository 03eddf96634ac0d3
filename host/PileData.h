// CPileData: the position data of a singly anchored (or unanchored) sheet
// pile wall, with the records of its inputs, the variant rules and the links
// to the windows that show it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "catalogues/WallMaterial.h"
#include "host/BaseData.h"
#include "host/PileSketches.h"
#include "foundation/Double.h"
#include "host/PileResults.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"

class CPileDlg;
class CPilePreviewDlg;
class CPlotCanvas2D;
class CPlotCanvas3D;
class CPlauCtrlV2;

namespace pile {
struct InputPlace;
// The variant codes "G1", "G2", "G3" compared without regard to case.
bool IsVariant(const std::string& moduleName, const char* variant);
}  // namespace pile

// Switches of the preview sketches and of the sketches in the report; stored
// in the element "steu" below "input", which the calculation settings share.
class SketchOptions {
 public:
  SketchOptions();

  // Every switch to its value for a new position; the element name stays.
  void SetDefaults();
  // Writes the switches into the element named m_strElementName below
  // `input` (found, else added). A font size factor of 0 or less becomes
  // 1.0 here and in the document.
  void Write(TD_HANDLE input);
  // Reads the switches from that element; without it nothing changes.
  void Read(TD_HANDLE input);
  // True when any design code holds a value (not -1).
  bool HasDesignCodes() const;

  int berart = 0;
  int lastfall = 0;
  int bLastfall3 = 0;
  std::vector<float> perspektive3d;
  int bemassung2d = 1, bemassung3d = 1;
  int lasten2d = 1, lasten3d = 1;
  int hlasten2d = 1, hlasten3d = 1;
  int vlasten2d = 1, vlasten3d = 1;
  int zlasten2d = 1, zlasten3d = 1;
  int auflager2d = 1, auflager3d = 1;
  double schriftgrad2d = 1.0, schriftgrad3d = 1.0;
  int skizze2d = 1, skizze3d = 1;
  std::string skizze2d_datei, skizze3d_datei;
  int erdreich2d = 1, erdreich3d = 1;
  int grundwasser2d = 1, grundwasser3d = 1;
  int schichten2d = 1, schichten3d = 1;
  int koecherloch2d = 1, koecherloch3d = 1;
  int querschnittsverst2d = 1, querschnittsverst3d = 1;
  int fundtransparent2d = 1, fundtransparent3d = 1;
  bool ausgabesw = false;
  int skizzeresult_geom = 1, skizzeresult_bome = 1, skizzeresult_bewe = 1, skizzeresult_stue = 1,
      skizzeresult_gebr = 1, skizzeresult_stand = 1, skizzeresult_beme = 1, skizzeresult_spann_kopf = 1,
      skizzeresult_spann_fuss = 1, skizzeresult_spann_mitte = 1, skizzeresult_schub_kopf = 1,
      skizzeresult_schub_fuss = 1, skizzeresult_schub_mitte = 1, skizzeresult_druck_kopf = 1,
      skizzeresult_druck_fuss = 1, skizzeresult_druck_mitte = 1, skizzeresult_druck_zusatz = 1,
      skizzeresult_norm = 1, skizzeresult_auflast = 1;
  // Design codes per material, from the child "norm"; -1 for none.
  int last = -1, beton = -1, stahl = -1, verbund = -1, holz = -1, mauer = -1, geo = -1, grund = -1;
  std::string m_strElementName = "steu";

  bool operator==(const SketchOptions&) const = default;
};

// Switches of the report (element "ausg", and the user's own preset "user"
// below it).
class OutputOptions {
 public:
  void Write(TD_HANDLE element) const;
  // Missing attributes read as 0, the six deep-slip-joint switches as 1.
  void Read(TD_HANDLE element);
  // Takes the other's switches and preset; the six of the deep slip joint
  // only with bWithSlipJoint.
  void Assign(const OutputOptions& other, bool bWithSlipJoint);
  bool operator==(const OutputOptions&) const = default;

  int grafik_system = 0;
  int grafik_druck_beanspr = 0;
  int grafik_schnittgroessen = 0;
  int grafik_momentenverlauf = 0;
  int grafik_querkraftverlauf = 0;
  int grafik_verdrehung = 0;
  int txt_eingabe = 0;
  int txt_teilsicherheit = 0;
  int txt_druck_beiwerte = 0;
  int txt_druck_ordinaten = 0;
  int txt_tragnachweise = 0;
  int txt_profilwahl = 0;
  int txt_wasserdruck = 0;
  int alle_lastfaelle = 0;
  int relevante_lastfaelle = 0;
  int txt_tgf_druck_beiwerte = 0;
  int txt_tgf_druck_ordinaten = 0;
  int txt_tgf_materialversagen = 0;
  int txt_tgf_herausziehen = 0;
  int txt_tgf_ankerkraft = 0;
  int grafik_tgf_darstellung = 0;
  int vorgabe = 0;  // 0 user-defined, 1 minimal, 2 optimal, 3 maximal
};

// The anchor (element "anker" below "mate").
class AnchorData {
 public:
  void Write(TD_HANDLE element);
  void Read(TD_HANDLE element);
  void Bind(CTEVOParser* parser);

  std::string Name;
  int typ = 0;  // 0 grouted anchor, 1 round steel tie
  CDouble lv, d_vk, da, di, as_min, ft01k, gamma_m, gamma_m0, gamma_mb, ankertafel_b, ankertafel_h, a_schaft,
      a_kern, fyk, fuak, qsk, kt;
};

// Sheet pile profile, steel grade and anchor (element "mate").
class MaterialChoice {
 public:
  void Write(TD_HANDLE element);
  void Read(TD_HANDLE element);
  // Where the material database keeps the sheet piles, whose values the
  // calculation takes for `profil` (norm by its index).
  static constexpr const char* kProfileCategory = pile::kSheetPileCategory;
  static constexpr const char* kProfileGroup = pile::kSheetPileGroup;
  static constexpr int kProfileNorm = pile::kWallMaterialNorm;

  std::string serie;
  std::string profil;
  // The grade chosen; its name follows from it when it is one of the
  // grades (pile::SteelGrades), else it stays as read.
  int stahlguete = 0;
  std::string stahlguete_txt;
  AnchorData anker;
};

// Wall, terrain, berm, anchor position and water levels (element "geom").
class WallGeometry {
 public:
  void Write(TD_HANDLE element);
  void Read(TD_HANDLE element);
  void Bind(CTEVOParser* parser);

  CDouble wand_hw;
  CDouble wand_neigung;
  CDouble einspannung;
  CDouble einbindetiefe;
  CDouble rundung;
  CDouble ersatz_neigung;
  CDouble gela_neigung;
  int mitberme = 0;
  CDouble berme_abstand;
  CDouble berme_dicke;
  CDouble berme_neigung;
  CDouble berme_gamma;
  int mitanker = 0;
  int anker = 0;  // 0 strut, 1 anchor
  CDouble tiefe_anker;
  CDouble ankerneigung;
  CDouble ankerlaenge;
  CDouble ankerabstand;
  CDouble hoehenkote;
  CDouble eta_p;
  CDouble tgv;
  CDouble tgh;
};

// One soil layer (a "gruppe" child of "bode").
class SoilLayer {
 public:
  // `nr` is the layer's position, counted from 1.
  void Write(TD_HANDLE element, int nr);
  void Read(TD_HANDLE element);
  void Bind(CTEVOParser* parser);

  std::string kurz;
  std::string bez;
  CDouble sd;
  CDouble gamma;
  CDouble gamma_feucht;
  CDouble phi;
  CDouble delta;
  CDouble deltp;
  int delta_phi = 0;  // 0..8: - phi, - 2/3 phi, - 1/2 phi, - 1/3 phi, 0, + 1/3 phi, ...
  int deltp_phi = 0;
  CDouble coh;
};

// The soil layers (element "bode").
class SoilData {
 public:
  // Rewrites "bode" below `input`: its layers replace every "gruppe".
  void Write(TD_HANDLE input);
  // Removes the layers, then reads "bode" below `input` when it is there.
  void Read(TD_HANDLE input);

  int in_grad = 0;  // 0 wall friction as fractions of phi, 1 in degrees
  std::vector<SoilLayer> layers;
};

// One load (a "gruppe" child of "last").
class LoadEntry {
 public:
  void Write(TD_HANDLE element);
  void Read(TD_HANDLE element);
  void Bind(CTEVOParser* parser);

  int lf = 0;
  int art = 0;  // 0 crest, 1 area, 2 partial area, 3 line load
  std::string bez;
  CDouble h, v, x, y, b;
  int stelle = 0;  // 0 wall head, 1 anchor head
  CDouble m;
};

namespace pile {
// The title of column 1 to 3 of the partial safety factors: the load cases
// of the DIN codes (1, 7), else the design situations; "" for another.
const char* PartialFactorColumn(int norm, int col);
}  // namespace pile

class CPileData : public CBaseData {
 public:
  // Indices of m_PartialFactors: earth, base failure and sliding resistance,
  // each for load cases 1, 2 and 3.
  enum PartialFactor { gep1, gep2, gep3, ggr1, ggr2, ggr3, ggl1, ggl2, ggl3 };
  static const std::array<const char*, 9> kPartialFactorNames;

  CPileData();
  CPileData(const CPileData&) = delete;
  // Deep copy for the option dialogs' private copies (see PileData.cpp for
  // what stays).
  CPileData& operator=(const CPileData& other);
  ~CPileData() override;

  // --- Overrides of the position data ------------------------------------
  void UpdateVariables() override;
  void ReadResults(TD_HANDLE doc) override;
  void ReadData(TD_HANDLE doc) override;
  void WriteData(TD_HANDLE doc) override;
  void SetDefaults() override;
  void UpdatePreview(int flag) override;
  void DrawSystem2D(int flag) override;
  void DrawSystem3D(int flag) override;
  void OnSketchItemClick(void* graph, int itemCode) override;
  int CheckPlausibility(std::vector<std::string>* messages, int flag) override;
  bool CheckPlausibilityV2(CPlauCtrlV2* items, int flag) override;
  void DescribeRefusal(TD_HANDLE result, CPlauCtrlV2& items) override;
  void CheckInputOfRun(CPlauCtrlV2& items) override;
  bool ReadDamagedInput() const override { return !m_StoredProblems.empty(); }

  // The result graphic of the code; the same code twice in a row draws
  // once. The code is recorded only when a result canvas drew it.
  void DrawResultGraphic(int code);
  // The anchor sketch into the anchor dialog's canvas.
  virtual void DrawAnchor(CPlotCanvas2D* canvas);
  // The preview of the profile dialog, which shows nothing.
  void DrawProfilePreview(CPlotCanvas2D* canvas);
  // The context menus with the wall's switches.
  using CBaseData::BuildSketchMenu2D;
  using CBaseData::BuildSketchMenu3D;
  void BuildSketchMenu2D(CPlotCanvas2D* canvas);
  void BuildSketchMenu3D(CPlotCanvas3D* canvas);
  pile::SketchMenuFlags GetSketchMenuFlags() const;

  void SetInputDlg(CPileDlg* dlg) { m_pInputDlg = dlg; }
  CPileDlg* GetInputDlg() const { return m_pInputDlg; }
  void SetPreviewDlg(CPilePreviewDlg* dlg) { m_pPreviewDlg = dlg; }
  CPilePreviewDlg* GetPreviewDlg() const { return m_pPreviewDlg; }

  // Configures the load combinations for this module.
  virtual void SetupLoadCombinations();
  // `mitanker` from `system`, then the rules of the variants "G1", "G2" and
  // "G3"; applied after a document was read.
  void ApplyVariantRules();

  void ReadPartialFactors(TD_HANDLE input);
  void WritePartialFactors(TD_HANDLE input);
  // One message naming the entries the input holds more than once, read
  // as the first of several (the next save drops the others).
  void TellFirstWins(TD_HANDLE input);
  // Binds every value of the wall to the parser.
  void BindValues(CTEVOParser* parser);
  // An item of the plausibility list or of a refusal that leads to an
  // input: its cell, its page's button or field, or its tab.
  void AddInputItem(CPlauCtrlV2& plau, int level, const std::string& text, const pile::InputPlace& input);
  // An error item of a value refused (by its document key, layer and load,
  // or a row of the variable table), named as the dialog names it.
  void AddRefusedValue(CPlauCtrlV2& plau, const std::string& key, int layer, int load, const std::string& reason,
                       int row = 0);

  // --- Members ------------------------------------------------------------
  CPileDlg* m_pInputDlg = nullptr;           // not owned
  CPilePreviewDlg* m_pPreviewDlg = nullptr;  // not owned
  SketchOptions m_SketchOptions;
  int berart = 0;    // 0 design, 1 check
  int system = 0;    // 0 unanchored fixed, 1 anchored free, 2 partly fixed, 3 fixed
  int lastfall = 0;  // design situation
  int nwstand = 0;
  CDouble erhstand;
  int nwwand = 0;
  CDouble erhwand;
  int kumlag = 0;
  int druck_nach = 0;
  int druck_bau = 0;
  OutputOptions m_Output;
  OutputOptions m_OutputUser;
  MaterialChoice m_Material;
  WallGeometry m_Geometry;
  SoilData m_Soil;
  std::vector<LoadEntry> m_Loads;
  std::array<CDouble, 9> m_PartialFactors;
  // Compaction earth pressure: edited on the position itself, never through
  // a copy, and kept by SetDefaults.
  int mitverd = 0;
  int geraet = 0;
  CDouble bp;
  CDouble eg;
  CDouble zk;
  // The values the document read last held damaged (no number of their
  // field): its stored results are no reason to leave it uncalculated.
  std::vector<pile::solver::InputProblem> m_StoredProblems;
  ResultArea m_ResultArea;
  CPlotCanvas2D* m_pGraph2D = nullptr;      // not owned
  CPlotCanvas2D* m_pGraphResult = nullptr;  // not owned
  CPlotCanvas3D* m_pGraph3D = nullptr;      // not owned

 protected:
  pile::KeepingRule StoredTextRule() const override;

 private:
  void ResetCompaction();
};
