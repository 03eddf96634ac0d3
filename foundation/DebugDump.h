// A developer's aid: the content of numbers, texts, coordinate records and
// containers as readable lines, collected for one message box or appended
// to a log file, as the dump target's mode says.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CoordRecords.h"

using DWVector = std::vector<std::uint32_t>;
using INT64Vector = std::vector<std::int64_t>;

// An abscissa with a range of z in single precision.
struct fXZZ {
  float x = 0.0f;
  float zmin = 0.0f;
  float zmax = 0.0f;
};
using fXZZVector = std::vector<fXZZ>;

class DumpTarget {
 public:
  DumpTarget() = default;

  // Nothing visible: no collecting, no log, with header and footer.
  void ResetFlags();
  // Lines are collected and shown in one message box after each dump.
  void SetCollectMode();
  // Element lines only, appended to the file with the log writer's stamp.
  void SetLogMode(const std::string& file);
  // Where a line goes when enabled: the collected lines, the log file, or
  // nowhere.
  void Output(const std::string& line, bool enabled);
  // In collect mode, every line collected so far in one message box; the
  // lines stay collected, so a later dump shows them again.
  void ShowCollected();

  void DumpIntArray(const std::vector<int>& a);
  void DumpFloatArray(const std::vector<float>& a);
  void DumpDoubleArray(const std::vector<double>& a);
  void DumpStringArray(const STRVector& a);
  void DumpInt(int v);
  void DumpUINT(unsigned int v);
  void DumpDWORD(std::uint32_t v);
  void DumpDouble(double v);
  void DumpString(const std::string& text);
  void DumpXY(XY p);
  void DumpXYZ(XYZ p);
  void DumpXYPair(XYPair p);
  void DumpXYZChain(XYZChain c);
  void DumpINTVector(INTVector v);
  void DumpDWVector(DWVector v);
  void DumpINT64Vector(INT64Vector v);
  void DumpDBLVector(DBLVector v);
  void DumpSTRVector(STRVector v);
  void DumpINTINTVector(INTINTVector v);
  void DumpXYVector(XYVector v);
  void DumpXYZVector(XYZVector v);
  void DumpXYPairVector(XYPairVector v);
  void DumpXYZChainVector(XYZChainVector v);
  void DumpfXZZVector(fXZZVector v);
  void DumpXYZVectorVector(XYZVectorVector v);

  unsigned char presetFlag = 1;  // kept for the record; nothing reads it
  bool collect = false;
  bool log = false;
  bool frame = true;
  STRVector lines;
  std::string logFile;

 private:
  // Header (with frame), column title (when there is one), the element lines,
  // footer (with frame), then the collected lines are shown.
  void Dump(const char* header, const char* title, const STRVector& elements);
};
