// The load take-over: CLUDataObj carries the support reactions that another
// position of the project exported as loads into this position, with the
// actions they belong to; CLUData is the list of a position's take-overs
// (element "lastUebernahme").
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Double.h"
#include "loads/LKData.h"
#include "loads/Load.h"
#include "loads/LoadsOwner.h"
#include "platform/docstore/TREEDOC.h"

class CLUDataObj {
 public:
  // One support entry read from the source's exports.
  class LastDef {
   public:
    LastDef() = default;
    // Copies every field; the load-case text is rebuilt from the list.
    LastDef(const LastDef& other);
    LastDef& operator=(const LastDef& other);

    // iRichtgM -1, every other number 0, texts and the list empty.
    void Reset();
    // The ten forces and moments and the two eccentricities become 0.
    void ClearValues();
    // One of the ten values exceeds 0.001 in magnitude.
    bool HasValues() const;
    // The five forces times the factor, when its magnitude exceeds 0.001.
    void ScaleForces(double factor);
    // Gives a new load the fields of the entry (its values stay 0).
    void InitLoad(CLoad& load) const;

    int iRichtg = 0;    // force direction 0 x, 1 y, 2 z
    int iRichtgM = -1;  // moment direction; -1 follows the force direction
    int iEinw = 0;      // source action; 0 the envelope "extremal", -1 unknown
    IntListString lastfaelle;
    int iLastTyp = 0;
    std::string desc;
    std::string EinwDesc;
    CDouble xa, xl, ey, ez;
    CDouble Amax, Amin, Ag, Amax_g, Amin_g;
    CDouble Mmax, Mmin, Mg, Mmax_g, Mmin_g;
  };

  CLUDataObj();
  // A copy takes what the assignment copies.
  CLUDataObj(const CLUDataObj& other);
  // The stored fields, the settings of the module pair, the source's
  // combination data, the owner, the factor, the number, the loads, the
  // tables, the envelopes and the created groups; not the support entries.
  CLUDataObj& operator=(const CLUDataObj& other);
  ~CLUDataObj();

  void Reset();

  // --- The "lu" element -----------------------------------------------------

  // Reads this "lu" element.
  bool ReadData(TD_HANDLE lu);
  // Adds a "lu" child to the parent and writes the record into it.
  void WriteData(TD_HANDLE parent);
  // Reads the loads of the element read last again.
  void ReadLoads();

  // --- Calculation ----------------------------------------------------------

  // The whole take-over from the source position's document.
  void Calc();

  static std::string GetModuleCode(TD_HANDLE root);
  double GetSpacing(TD_HANDLE sourceDoc) const;
  bool IsSupportFolder(TD_HANDLE element) const;
  bool IsLineLoad() const;
  bool MapDirections(LastDef& entry);
  bool SetLoadType(LastDef& entry);
  void SeparateMoments();
  // The support names of a document's exports (the document is closed).
  static void ListSupports(TD_HANDLE doc, std::vector<std::string>& names);
  void GetDirectionOptions(std::vector<std::string>& options) const { options = m_DirectionOptions; }
  bool CanChooseLoadKind() const { return m_bLoadKindChoice; }
  void PrepareEntry(LastDef& entry);

  int GetMappedAction(int source, int minFlag) const;
  const CLKData::LK_EinwType* FindSourceAction(int number) const;
  std::string GetActionText(int number) const;
  static std::array<double, 6> SetLoadValues(int type, int d, int dm, double A, double M);
  static bool IsUsefulLoad(const CLoad& load);
  // Appends a load made from the model with these values, when it is useful.
  void AddLoad(const CLoad& model, int lc, int direction, const std::array<double, 6>& values, const std::string& desc);
  // Adds an action of this take-over to the position; its number, or -1
  // when the position's numbers are used up to 9999.
  int CreateDestAction(int source, int groupNumber, int category, int alternativeGroup, int minFlag);
  void SetMapping(int source, int minFlag, int target);
  void SetAlternativeGroup(int target, int group);
  void ClearAlternativeGroups();
  int FindFreeAlternativeGroup();
  void SortLoads();

  // --- Stored fields ("lu") -------------------------------------------------

  std::vector<LastDef> m_Entries;
  std::vector<CLoad> m_load;
  std::string m_strPosition;
  std::string m_strSupport;
  int m_nRichtung = 0;
  int m_nEinwKatModus = 1;
  int m_nEinwModus = 0;
  int m_nEinzelLast = 0;
  int m_nStreckenLast = 0;
  CDouble xa, xl;
  int m_nEinwMod = 0;
  double e = 1.0;
  bool m_bEModByUser = false;
  bool m_bAktiv = true;
  bool m_bEinwIsOK = false;
  std::string m_strProgModul;
  std::string ProgModulDest;
  double m_dFaktor = 1.0;
  int m_nNumber = 0;
  std::vector<int> m_EinwSrc2DestMax;
  std::vector<int> m_EinwSrc2DestMin;
  int m_nVersion = 1;

  // --- Working state ----------------------------------------------------------

  LastDef m_CurEntry;
  int m_nLayout = 0;
  bool m_iEinwModusHHHH = false;
  CLKData m_SourceLK;
  CLoadsOwner* m_pOwner = nullptr;  // not owned
  TD_HANDLE m_LuElement = 0;
  std::vector<std::string> m_DirectionOptions;
  bool m_bSingleLoadChoice = false, m_bLineLoadChoice = false, m_bLoadKindChoice = false;
  int m_RunCount = 0;
  TD_HANDLE m_DestDoc = 0;  // the owner's document, borrowed
  std::string m_LastSource;
  // Per alternative group g and direction k, at [k * 4 + 0..3]: largest and
  // smallest force, largest and smallest moment.
  std::array<std::vector<CDouble>, 12> m_Envelope;
  std::vector<bool> m_SingleComponent;
  std::vector<int> m_CreatedGroups;

  // Alternative groups the take-over counts (as the list does).
  static constexpr int kMaxAlternativeGroup = 199;
  // Alternative groups a take-over gives out to the loads it pairs.
  static constexpr int kMaxFreeAlternativeGroup = 99;
  // How deep the source's folders may nest.
  static constexpr int kMaxFolderDepth = 64;

 private:
  bool OpenSource(TD_HANDLE sourceDoc);
  bool ReadSupportFolder(TD_HANDLE folder, int depth);
  bool ReadValue(TD_HANDLE value);
  void ReadFolderAction(TD_HANDLE folder);
  void ReadFolderDirection(TD_HANDLE folder);
  int MapColumnAction(int number) const;
  void BuildGroupEnvelopes();
  void MapActions();
  void CreateLoads(const LastDef& entry);
  void CreateGroupLoads();
  std::pair<bool, bool> GetGroupSigns(int groupNumber, int category) const;
  int FindFreeGroupAction(int groupNumber, int category, int alternativeGroup, int besides) const;
  bool IsSingleComponent(int group) const;
  CLKData& Dest() const { return m_pOwner->GetOwnLKData(); }
  // The loads and tables of an earlier run point to actions the list has
  // just removed: they go, and the message says why.
  void Abandon(const std::string& why);
  void Dump(const std::string& heading);
  void DumpEntries(const std::string& file, const std::string& heading);

  std::string m_LogText;                 // the developer log of the running calculation
  std::vector<TD_HANDLE> m_FolderStack;  // folders of the exports waiting to be walked
};

class CLUData {
 public:
  CLUData();
  CLUData(const CLUData&) = delete;
  CLUData& operator=(const CLUData&) = delete;
  virtual ~CLUData();

  void Init();
  void RemoveAll();
  // Reads every "lu" of "lastUebernahme" below the element.
  void ReadData(TD_HANDLE input);
  // Writes "lastUebernahme" and then the owner's combination data again.
  void WriteData(TD_HANDLE input);
  // Removes the actions of the last run and recalculates every take-over.
  int CalcAll();

  CLoadsOwner* GetOwner() const { return m_pOwner; }
  void SetOwner(CLoadsOwner* owner) { m_pOwner = owner; }
  size_t GetCount() const { return m_List.size(); }
  CLUDataObj& At(size_t i) { return *m_List[i]; }
  // Appends a take-over (for callers that build one).
  CLUDataObj& Add();

  // --- For a take-over dialog -------------------------------------------------

  // The take-over at `index`: its position and support, xa and xl, and
  // whether any of its loads has an x (val0, val3), y (val1, val4) or z
  // (val2, val5) part. False for an index outside the list, an empty
  // position or support, an inactive take-over, or one without any part.
  bool GetSummary(size_t index, std::string& position, std::string& support, double& xa, double& xl, bool& hasX,
                  bool& hasY, bool& hasZ) const;
  // The position files ("*.kvx", names without folder, sorted without
  // regard to case) of the folder of the owner's document that may be
  // sources; none when the owner has no document file.
  void ListSourcePositions(std::vector<std::string>& list) const;
  // Whether the position file (a name in the owner's folder, or a path)
  // may be a source: not the owner's own file, of a module the program
  // database knows, and not of a module the take-over does not read
  // (program and variant code beginning with "knot", "rcds", "augr",
  // "pnch", "quik", "bedb", "pads", "timb", "etxt", "wght", "sink",
  // "pile", "bolt", "spcf", "panl", "cant", "slab" or "rail").
  bool IsSourceCandidate(const std::string& fileName) const;

 private:
  std::vector<std::unique_ptr<CLUDataObj>> m_List;
  CLoadsOwner* m_pOwner = nullptr;  // not owned
};

// The number of source documents the take-overs opened so far (one per
// calculation of a take-over); for measuring.
long LoadTakeOverSourceOpens();
