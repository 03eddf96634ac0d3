// What the load-combination data and the take-overs need of the position
// that owns them: its document and its own load-combination data. The
// position data (CBaseData) implements it; the loads sit below the
// position data and see it only through this.
#pragma once
#include "platform/docstore/TREEDOC.h"

class CLKData;

class CLoadsOwner {
 public:
  virtual ~CLoadsOwner() = default;
  // The position's document; 0 when it has none.
  virtual TD_HANDLE GetLoadsDocument() const = 0;
  // The position's own load-combination data (m_LKData).
  virtual CLKData& GetOwnLKData() = 0;
};
