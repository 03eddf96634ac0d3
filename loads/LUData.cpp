// The load take-over: the records and the kept element.
#include "LUData.h"

namespace {
constexpr const char* kElement = "lastUebernahme";
}

IntListString::~IntListString() = default;

CLUDataObj::LastDef::LastDef() { Reset(); }

CLUDataObj::LastDef::~LastDef() = default;

void CLUDataObj::LastDef::Reset() {
  iRichtg = 0;
  iRichtgM = -1;
  iEinw = 0;
  iLastTyp = 0;
  desc.clear();
  EinwDesc.clear();
  lastfaelle.text.clear();
  lastfaelle.values.clear();
  for (CDouble& v : values) v.Init();
}

CLUDataObj::CLUDataObj() { m_CurEntry.Reset(); }

CLUDataObj::~CLUDataObj() = default;

CLUData::CLUData() = default;

CLUData::~CLUData() = default;

void CLUData::ReadData(TD_HANDLE input) {
  if (!input) return;
  m_List.clear();
  m_Kept.Take(TREEDOC_FindFirstChild(input, kElement));
}

void CLUData::WriteData(TD_HANDLE input) {
  if (!input || m_Kept.Empty()) return;
  m_Kept.WriteInto(pile::KeptElement::EmptyChild(input, kElement));
}

int CLUData::CalcAll() { return 0; }
