// The position's load take-over (element "lastUebernahme") and the records
// of one take-over. The take-overs are not calculated yet; the element is
// kept as read and written back unchanged, so no input is lost.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Double.h"
#include "LKData.h"
#include "KeptElement.h"
#include "TREEDOC.h"

class CBaseData;

// A comma-separated list of integers, held as its text and as the parsed
// list.
class IntListString {
 public:
  IntListString() = default;
  IntListString(const IntListString&) = default;
  IntListString& operator=(const IntListString&) = default;
  ~IntListString();

  std::string text;
  std::vector<int> values;
};

// One load as a take-over produces it; its fields come with the take-over's
// calculation.
class CLoad {};

// One take-over of the support reactions of a source position.
class CLUDataObj {
 public:
  // One support entry of the source position.
  class LastDef {
   public:
    LastDef();
    LastDef(const LastDef&) = default;
    LastDef& operator=(const LastDef&) = default;
    ~LastDef();

    // Direction 0, moment direction -1 (follows the force), action 0, load
    // type 0, texts and the load-case list empty, all values plain 0.
    void Reset();

    int iRichtg = 0;    // force direction 0 x, 1 y, 2 z
    int iRichtgM = -1;  // moment direction; -1 follows the force direction
    int iEinw = 0;      // source action
    IntListString lastfaelle;  // load cases
    int iLastTyp = 0;   // kind of load the entry becomes
    std::string desc;
    std::string EinwDesc;
    // Position, length, the two eccentricities, the five forces (maximum,
    // minimum, permanent part, maximum and minimum without it), the five
    // moments likewise, and one spare value.
    std::array<CDouble, 15> values;
  };

  CLUDataObj();
  CLUDataObj(const CLUDataObj&) = default;
  CLUDataObj& operator=(const CLUDataObj&) = default;
  ~CLUDataObj();

  std::vector<LastDef> m_Entries;        // support entries read from the source
  std::vector<CLoad> m_Loads;            // the loads derived from them
  std::string m_strPosition;             // source position
  std::string m_strSupport;              // support of the source
  CDouble m_xa;                          // position of the loads
  CDouble m_xl;                          // length of the loads
  std::string m_strProgModul;            // module code of the source
  std::string m_strProgModulDest;        // module code of this position
  std::vector<int> m_EinwSrc2DestMax;    // source action -> action taking the maximum
  std::vector<int> m_EinwSrc2DestMin;    // source action -> action taking the minimum
  LastDef m_CurEntry;                    // entry being filled
  CLKData m_SourceLK;                    // the source's combination data
  std::vector<std::string> m_DirectionOptions;
  std::vector<std::string> m_Diagnostics;
  std::string m_LastSource;              // position whose document is open
  std::array<std::vector<CDouble>, 12> m_Envelope;  // extremes per alternative group
  std::vector<bool> m_SingleComponent;   // per alternative group
  std::vector<int> m_Choices;
  int m_RunCount = 0;
  std::vector<int> m_CreatedGroups;      // alternative groups given to actions
};

// The list of take-overs of a position.
class CLUData {
 public:
  CLUData();
  CLUData(const CLUData&) = default;
  CLUData& operator=(const CLUData&) = default;
  virtual ~CLUData();

  // Reads "lastUebernahme" below the element; nothing for a null element.
  void ReadData(TD_HANDLE input);
  // Writes "lastUebernahme" back as read; nothing when nothing was read.
  void WriteData(TD_HANDLE input);
  // Recalculates every take-over; returns 0.
  int CalcAll();

  CBaseData* GetOwner() const { return m_pOwner; }
  void SetOwner(CBaseData* owner) { m_pOwner = owner; }
  size_t GetCount() const { return m_List.size(); }

 private:
  std::vector<CLUDataObj> m_List;
  CBaseData* m_pOwner = nullptr;  // not owned
  pile::KeptElement m_Kept;
};
