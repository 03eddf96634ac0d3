// CLoad, one load as the load take-over produces and stores it (a "load"
// element), and IntListString, a list of integers held as its text with
// commas and as the parsed list.
#pragma once
#include <string>
#include <vector>

#include "foundation/Double.h"
#include "platform/docstore/TREEDOC.h"

class CTEVOParser;

class IntListString {
 public:
  // Rebuilds the list from the text: numbers between commas, each read up
  // to its first non-digit (0 for none); beyond the range of int it
  // saturates.
  void Parse();
  // Rebuilds the text from the list: "7,8,9".
  void Format();

  std::string text;
  std::vector<int> values;
};

class CLoad {
 public:
  CLoad() = default;
  CLoad(const CLoad&) = default;
  CLoad(CLoad&&) noexcept = default;  // lists of loads sort and grow by moving
  CLoad& operator=(const CLoad&) = default;
  CLoad& operator=(CLoad&&) noexcept = default;
  virtual ~CLoad();

  // Reads the record from a "load" element (the text of "LCGen" is parsed).
  // A number that is not finite reads as 0.
  void ReadData(TD_HANDLE element);
  // Writes the record into the element.
  void WriteData(TD_HANDLE element);

  static std::string GetTypeName(int type);            // "" outside 0..13
  static std::string GetDirectionName(int direction);  // "" outside 0..2
  void SetParser(CTEVOParser* parser);
  double GetMaxAbsValue() const;
  // Start and end along the member, measured from the node's position in
  // `nodes`; a node outside the list or a type without extent leaves them.
  void GetExtent(const std::vector<double>& nodes, double& start, double& end) const;
  // A copy restricted to [a, b]; types that cannot be cut are refused with
  // a message and come back unchanged.
  CLoad Split(const std::vector<double>& nodes, double a, double b) const;

  // val0 .. val5 by index 0..5.
  CDouble& Val(int i);
  const CDouble& Val(int i) const;

  int lc = 0;  // action (or load case); 0 none
  int ltype = 0;
  int node = 0;
  int direction = 0;
  int bHasDirection = 0;
  CDouble offset, length, ey, ez;
  CDouble val0, val1, val2, val3, val4, val5;
  IntListString LCGen;
  std::string desc;
};

// Copies val0 .. val5; nothing when either load is missing.
void CopyLoadValues(CLoad* target, const CLoad* source);

// The integer at the front of a text (blanks skipped, optional sign,
// digits up to the first other character), saturated to the range of int;
// 0 when there is no digit.
int LeadingInt(const std::string& text);
