// A position for the tests of the load data: a document and its own
// load-combination data, as the position data would hold them.
#pragma once
#include <string>

#include "loads/LKData.h"
#include "loads/LUData.h"
#include "loads/LoadsOwner.h"
#include "platform/docstore/TREEDOC.h"

class TestOwner : public CLoadsOwner {
 public:
  // A document of its own (saved under `file` when one is given).
  explicit TestOwner(const std::string& file = "") : doc(TREEDOC_CreateDoc(file.c_str())), lk(this) {
    lu.SetOwner(this);
  }
  ~TestOwner() override { TREEDOC_CloseDoc(doc); }
  TestOwner(const TestOwner&) = delete;
  TestOwner& operator=(const TestOwner&) = delete;

  TD_HANDLE GetLoadsDocument() const override { return doc; }
  CLKData& GetOwnLKData() override { return lk; }

  TD_HANDLE Root() const { return TREEDOC_GetRootElement(doc); }
  TD_HANDLE Input() const {
    const TD_HANDLE input = TREEDOC_FindFirstChild(Root(), "input");
    return input ? input : TREEDOC_AddChildElement(Root(), "input");
  }

  TD_HANDLE doc;
  CLKData lk;
  CLUData lu;
};
