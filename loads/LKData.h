// CLKData: the load-combination data of a position over one session of the
// combination generator: the rules in force (norm and mode), the load cases
// and the actions they belong to, the factor set of the norm and the
// combinations generated from all of this; with their document element
// "lastUeberlagerung" and the two protocols in "rtfFiles".
#pragma once
#include <array>
#include <string>
#include <vector>

#include "loads/CombGenApi.h"
#include "loads/LoadsOwner.h"
#include "platform/docstore/TREEDOC.h"

class CLKData {
 public:
  // One load case and the action it belongs to (0: none).
  struct LK_LastfallType {
    int lf = 0;
    int einw = 0;
    TD_HANDLE element = 0;  // the element it was read from; nothing reads it
  };

  // One action. Copies take every field, "readonly" included.
  struct LK_EinwType {
    int einw = 0;  // rows below 1 are ignored everywhere
    std::string title;
    std::string lastfaelle;
    int indexGruppe = 0;      // index in the offered group list
    int indexGruppeHHHH = 0;  // the generator's group number
    int indexKategorie = 0;
    int indexKLED = 0;  // 0 "ständig" .. 4 "sehr kurz"
    bool einwNichtAufteilen = false;
    int lastfallMax = 0;
    int lastfallMin = 0;
    int spare = 0;
    int alternativgruppe = 0;
    std::string desc;
    bool readonly = false;
    int maxmin = 0;     // created by a take-over: 0 maximum, 1 minimum values
    int indexLuda = 0;  // the take-over that created it; 0 for the engineer's

    // The category tables of a norm change (indexGruppe 1 or 2 only).
    void MapCategoryToEC();
    void MapCategoryFromEC();
  };

  // One combination.
  struct LK_ResultType {
    std::string art;
    std::string regel;
    std::string regelUser;
    std::string desc;
    std::vector<double> factors;
  };

  struct LK_KombinatationsbeiwerteType {
    std::string name;
    double psi0 = 0, psi1 = 0, psi2 = 0;
    double unused = 0;
  };

  // The factor set of the norm.
  struct LK_SicherheitsbeiwerteType {
    std::vector<LK_KombinatationsbeiwerteType> rows;
    double gamma_g_guenstig = 0, gamma_g_unguenstig = 0, gamma_q_guenstig = 0, gamma_q_unguenstig = 0;
    double gamma_g_sup = 0, gamma_g_inf = 0, gamma_a = 0;
    double gamma_g_stb1 = 0, gamma_g_stb2 = 0, gamma_g_stb3 = 0;
    double gamma_g_dst1 = 0, gamma_g_dst2 = 0, gamma_g_dst3 = 0;
    double gamma_q_dst1 = 0, gamma_q_dst2 = 0, gamma_q_dst3 = 0;
    double gamma_g_1 = 0, gamma_g_2 = 0, gamma_g_3 = 0;
    double gamma_q_1 = 0, gamma_q_2 = 0, gamma_q_3 = 0;
    double gamma_e0g_1 = 0, gamma_e0g_2 = 0, gamma_e0g_3 = 0;

    // "sicherheitsbeiwerte" of the first "lastUeberlagerung" below the
    // parent (the writer makes both where missing; the reader keeps the
    // set when there is none).
    void WriteData(TD_HANDLE parent) const;
    void ReadData(TD_HANDLE parent);
  };

  explicit CLKData(CLoadsOwner* owner = nullptr);
  // A copy has a session of its own, given the norm when the source had one.
  CLKData(const CLKData& other);
  // Copies every value (actions whole); the session, `initialised` and the
  // lists rebuilt from the data stay.
  CLKData& operator=(const CLKData& other);
  ~CLKData();

  // --- The rules ------------------------------------------------------------

  // 1, 2 or 3; any other value is refused with a message.
  void SetModus(int modus);
  int GetModus() const { return modus; }
  // The norm 0..5; converts the categories of the actions between the
  // numberings of "EC" and the others.
  void SetNorm(int norm);
  int GetNorm() const { return lknorm; }
  bool IsInitialised() const { return initialised; }
  void ChangeNorm(int norm);

  // --- Actions --------------------------------------------------------------

  bool CreateDefaultActions();
  void SyncActionsWithLoadCases();
  void BuildGroupList(std::vector<std::string>& names);
  void GetCategories(const std::string& groupName, std::vector<std::string>& names);
  static void GetKLEDNames(std::vector<std::string>& names);
  void BuildActionTitles(std::vector<std::string>& titles);
  LK_EinwType GetAction(int einw) const;
  int GetGroupListIndex(int groupNumber) const;
  int GetGroupNumber(int listIndex) const;
  // Gives each action the group number of the group chosen for it from
  // the offered list ("indexGruppe", which decides); an index outside the
  // list leaves the number.
  void ApplyGroupNumbers();
  std::string GetActionLoadCases(int einw) const;
  int GetDefaultKLED(int groupNumber, int category);
  bool GetDefaultNotSplit(int category);
  bool HasAccidentalAction() const;
  bool HasAlternativeAction() const;
  bool HasGroupIndex4Action() const;
  bool CheckActions();

  // --- Generation and protocols ----------------------------------------------

  void ReloadFactors();
  // Forms the combinations; false (and no combinations) when nothing was
  // formed, except that a locked generation leaves everything.
  bool Generate();
  // Stores the protocols the report takes (into "rtfFiles" of the loads'
  // document), written in a private temporary folder. "" when each was
  // written, else what is missing: the folder (TMPDIR's, else /tmp) and
  // the system's reason.
  std::string WriteProtocols();

  // --- The document ---------------------------------------------------------

  void ReadData(TD_HANDLE parent);
  void WriteData(TD_HANDLE parent);
  // Only the actions of the element below the parent.
  static void ReadActions(TD_HANDLE parent, std::vector<LK_EinwType>& actions);

  CLoadsOwner* GetOwner() const { return owner; }
  void SetOwner(CLoadsOwner* o) { owner = o; }
  int GetSession() const { return session; }

  // --- Data -----------------------------------------------------------------

  std::vector<std::string> extraVariableNames;
  std::vector<double> extraVariableValues;
  int version = 0;
  bool showLoadCaseColumn = true;
  bool showKledColumn = true;
  bool showNotSplitColumn = false;
  bool showCategoryColumn = true;
  bool mitAlternativLasten = false;
  bool mitAlternativGruppen = false;
  int maxAlternativeGroup = 9;
  bool allowGroupType5 = false;
  bool allowGroupType6 = false;
  bool generationLocked = false;
  bool showViewRulesButton = true;
  bool combinationsEditable = false;
  bool writeGammaPsiProtocol = true;
  bool writeRulesProtocol = true;
  bool showGammaInfCheck = false;
  bool nachweisMitGammaInf = true;
  // The checks Generate enables, by the table of the norm.
  std::array<bool, 16> checkFlags{true,  true,  false, true,  true,  true,  true,  false,
                                  false, false, false, false, false, false, false, false};
  bool noGammaPsi = false;
  bool readFactors = false;
  // Names of the protocol files; they are written in a temporary folder of
  // their own and never beside the user's files.
  std::string gammaPsiFile = "COMBGEN_GammaPsi.rtf";
  std::string rulesFile = "COMBGEN_KombRegeln.rtf";
  double schneeHoehe = 0.0;
  double psi2_kran = kPsi2Kran;
  double GInfFactor = 1.0;
  std::vector<std::string> actionLoadCases;
  std::vector<int> groupNumbers;
  std::vector<LK_LastfallType> loadCases;
  std::vector<LK_EinwType> actions;
  std::vector<LK_ResultType> results;
  LK_SicherheitsbeiwerteType factors;

  // Action and load-case numbers the data accept.
  static constexpr int kMaxNumber = 9999;
  // psi2 of crane loads: the generator's fixed value. No dialog edits it, so
  // reading a document sets it whatever the document holds.
  static constexpr double kPsi2Kran = 0.77;
  // What GInfFactor becomes for gamma_G,sup = 1.5.
  static constexpr double kGInfFactor15 = 1.111111111111111;

 private:
  void PassSiteVariables();
  bool GenerateMode3(int& passed, bool& accidental);
  bool GenerateDerived(std::vector<std::string>& names, bool& accidental);
  int CheckSwitch(int check, bool accidental) const;

  CLoadsOwner* owner = nullptr;  // not owned
  const CombGenApi* m_Api;
  int lknorm = 1;
  int modus = 3;
  int session = 0;
  bool initialised = false;
};
