// A free section object of the section library (CIdxPro): built, loaded,
// saved, queried and written as profile attributes. Every query calculates
// the section first and moves it so that its centre lies at the origin.
//
// The flag tells whether the object owns its section, which it then frees
// when it goes. An assigned copy shares the section; once it is freed the
// library refuses the handle, so a stale copy reads nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/docstore/TREEDOC.h"
#include "platform/sections/ZPW.h"

namespace pile::plot {
class Scene2D;
}

class CIdxPro {
 public:
  CIdxPro() = default;
  // A new section with the wall lines (group and parameter included) of
  // the other one, calculated and centred.
  CIdxPro(const CIdxPro& other);
  CIdxPro& operator=(const CIdxPro& other);
  virtual ~CIdxPro();

  // Forgets the section without freeing it.
  void Reset();
  // Frees the section held and makes a new empty one; false when none can
  // be made.
  bool CreateEmpty();
  void Delete();
  // Takes over a section of the library (owned from now on).
  void SetHandle(int section);
  int GetHandle() const { return m_nHandle; }

  // Calculates the section; false when it cannot be calculated.
  bool Recalculate();
  // Moves the centre to the origin when it is off by more than 0.01.
  bool Centre();
  bool GetGqs(GqsValues* out);
  // False without standard shape.
  bool GetSqs(SqsValues* out);
  int GetPlateElementCount();
  // The plate elements' records; their number.
  int GetPlateElements(std::vector<ZPWdefTqe>& out);
  bool GetTorsionSystem(ZPWdefTqs* out);
  // The contour with every arc centre replaced by points on the arc
  // (arcPoints per arc); both arrays empty (after a message) when the
  // points cannot be read.
  void GetDrawingPoints(std::vector<double>& x, std::vector<double>& y, int arcPoints = 8);
  // Area, second moments, torsion constant and shear centre on one line.
  std::string GetValueText();

  // Loads folder + "\" + name of the database file.
  bool LoadFromDatabase(const std::string& path, const std::string& folder, const std::string& name);
  // Stores the section as folder + "\" + name (an older one replaced) in
  // the database file, created when missing, and saves it.
  bool SaveToDatabase(const std::string& path, const std::string& folder, const std::string& name);
  // Draws the section, calculated and centred, into the drawing (which is
  // cleared first and fitted to it); false when it cannot be drawn.
  bool DrawSection(pile::plot::Scene2D* canvas);
  // The profile attribute set of the free section (values as calculated,
  // not shifted).
  void WriteAttributes(TD_HANDLE element, const std::string& databasePath, const std::string& folder,
                       const std::string& name);

 private:
  // Calculated and centred; false when the section cannot be calculated.
  bool Ready();

  int m_nHandle = -1;
  int m_bOwned = 0;
};
