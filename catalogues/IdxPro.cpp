// Free section objects: building, loading, saving, values and attributes.
#include "catalogues/IdxPro.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/choice/Choice.h"
#include "platform/sections/SecDraw.h"
#include "catalogues/StdProfile.h"

// Rebuilds the section line by line, so that the new object gets a library handle of its own and
// freeing one object leaves the other intact. A source whose line count is negative leaves this
// object empty. Lines that cannot be read are skipped, so an index here can be lower than in the
// source; group and parameter are therefore set at the index AddWLine returned, not at i.
CIdxPro::CIdxPro(const CIdxPro& other) {
  const int count = ZPW_PRO_GetnWLine(other.m_nHandle);
  if (count < 0 || !CreateEmpty()) return;
  for (int i = 0; i < count; ++i) {
    ZPWdefWLine line;
    int group = 0;
    double param = 0;
    if (ZPW_PRO_GetWLine(other.m_nHandle, i, &line) != 0) continue;
    const int added = ZPW_PRO_AddWLine(m_nHandle, &line);
    if (ZPW_PRO_GetWLineGroup(other.m_nHandle, i, &group) == 0) ZPW_PRO_SetWLineGroup(m_nHandle, added, group);
    if (ZPW_PRO_GetWLineParam(other.m_nHandle, i, &param) == 0) ZPW_PRO_SetWLineParam(m_nHandle, added, param);
  }
  Ready();
}

CIdxPro& CIdxPro::operator=(const CIdxPro& other) {
  if (this != &other) {
    m_nHandle = other.m_nHandle;
    m_bOwned = other.m_bOwned;
  }
  return *this;
}

CIdxPro::~CIdxPro() {
  if (m_bOwned) ZPW_PRO_Delete(m_nHandle);
}

void CIdxPro::Reset() {
  m_nHandle = -1;
  m_bOwned = 0;
}

bool CIdxPro::CreateEmpty() {
  Delete();
  m_nHandle = ZPW_PRO_Create();
  m_bOwned = m_nHandle != -1;
  return m_nHandle != -1;
}

void CIdxPro::Delete() {
  if (m_nHandle != -1) ZPW_PRO_Delete(m_nHandle);
  Reset();
}

void CIdxPro::SetHandle(int section) {
  // The handle already held must not go through Delete, which would free the very section that is
  // being taken over.
  if (section == m_nHandle) return;
  Delete();
  m_nHandle = section;
  m_bOwned = section != -1;
}

bool CIdxPro::Recalculate() { return m_nHandle != -1 && ZPW_PRO_Calculate(m_nHandle) == 0; }

// Calculates before asking for the centre, and again after a move, because the earlier results
// describe the old position. A centre at (3, -2) moves the section by (-3, 2); one at (0.005, 0)
// is within the tolerance and stays.
bool CIdxPro::Centre() {
  double y = 0, z = 0;
  if (!Recalculate() || ZPWEXT_GetCentre(m_nHandle, &y, &z) != 0) return false;
  if (std::fabs(y) > 0.01 || std::fabs(z) > 0.01) return ZPW_PRO_Move(m_nHandle, -y, -z) == 0 && Recalculate();
  return true;
}

bool CIdxPro::Ready() { return Centre(); }

bool CIdxPro::GetGqs(GqsValues* out) { return Ready() && ZPW_PRO_GetResultGqs(m_nHandle, out) == 0; }

bool CIdxPro::GetSqs(SqsValues* out) { return Ready() && ZPW_PRO_GetResultSqs(m_nHandle, out) == 0; }

// Plate elements belong to a torsion system, and system 0 is read when it is the sole one. With
// none or several, or when the section cannot be calculated, the count is 0.
int CIdxPro::GetPlateElementCount() {
  if (!Ready() || ZPW_PRO_GetnTqs(m_nHandle) != 1) return 0;
  return std::max(0, ZPW_PRO_GetnTqe(m_nHandle, 0));
}

int CIdxPro::GetPlateElements(std::vector<ZPWdefTqe>& out) {
  out.assign(static_cast<std::size_t>(GetPlateElementCount()), ZPWdefTqe());
  // The vector has its size already, so a record whose query fails keeps its default values and
  // the ones after it keep their index.
  for (std::size_t i = 0; i < out.size(); ++i) ZPW_PRO_GetResultTqe(m_nHandle, 0, static_cast<int>(i), &out[i]);
  return static_cast<int>(out.size());
}

bool CIdxPro::GetTorsionSystem(ZPWdefTqs* out) {
  return Ready() && ZPW_PRO_GetnTqs(m_nHandle) == 1 && ZPW_PRO_GetResultTqs(m_nHandle, 0, out) == 0;
}

void CIdxPro::GetDrawingPoints(std::vector<double>& x, std::vector<double>& y, int arcPoints) {
  x.clear();
  y.clear();
  Ready();
  // Without a buffer the library returns the number of points, negative on failure. The second
  // call fills the buffer, and its own result cuts the vector to what was delivered.
  const int count = ZPW_PRO_GetDrawingPoints(m_nHandle, nullptr, 0);
  if (count < 0) {
    pile::choice::MessageBox("GetContour::GetDrawingPoints failed", "", pile::choice::MB_OK);
    return;
  }
  std::vector<ZPWdefDrawPt> points(static_cast<std::size_t>(count));
  points.resize(static_cast<std::size_t>(std::max(0, ZPW_PRO_GetDrawingPoints(m_nHandle, points.data(), count))));
  std::vector<int> flags;
  for (const auto& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
    flags.push_back(p.flag);
  }
  ReplaceArcCentres(x, y, flags, arcPoints);
}

std::string CIdxPro::GetValueText() {
  GqsValues g;
  if (!GetGqs(&g)) return std::string();
  // The torsion constant shown as It is the sum of the two parts Ito and Itg.
  return fmt::format("A = {:.2f} cm², Iy = {:.2f} cm⁴, Iz = {:.2f} cm⁴, It = {:.2f} cm⁴, ym = {:.2f} cm, "
                     "zm = {:.2f} cm",
                     g.A, g.Ayy, g.Azz, g.Ito + g.Itg, g.ym, g.zm);
}

bool CIdxPro::LoadFromDatabase(const std::string& path, const std::string& folder, const std::string& name) {
  const int db = ZPW_DB_Open(path, 0);
  if (db == -1) return false;
  // A section that is already held serves as the target of the load; an empty one is made just for
  // an object without a section.
  if (m_nHandle == -1) CreateEmpty();
  const bool ok = m_nHandle != -1 && ZPW_DB_GetProject(db, folder + "\\" + name, m_nHandle) == 0;
  ZPW_DB_Close(db);
  return ok;
}

bool CIdxPro::SaveToDatabase(const std::string& path, const std::string& folder, const std::string& name) {
  if (m_nHandle == -1) return false;
  int db = ZPW_DB_Open(path, 2);
  if (db == -1) db = ZPW_DB_Open(path, 3);
  if (db == -1) return false;
  const bool ok = ZPW_DB_SetProject(db, folder + "\\" + name, m_nHandle) == 0 && ZPW_DB_Save(db, "") == 0;
  ZPW_DB_Close(db);
  return ok;
}

bool CIdxPro::DrawSection(pile::plot::Scene2D* canvas) {
  return Ready() && SecDraw_DrawSection(m_nHandle, canvas) == 0;
}

void CIdxPro::WriteAttributes(TD_HANDLE element, const std::string& databasePath, const std::string& folder,
                              const std::string& name) {
  GqsValues g;
  SqsValues s;
  if (!GetGqs(&g)) g = GqsValues();
  if (!GetSqs(&s)) {
    s = SqsValues();
    // A Ptyp of -1 marks the written attributes as having no standard shape.
    s.Ptyp = -1;
  }
  std::vector<ZPWdefTqe> plates;
  GetPlateElements(plates);
  std::vector<CStdProfile::CProfileData::SBlechRadien> radii;
  for (const auto& p : plates) radii.push_back({p.r0, p.r1, p.r2, p.r3});
  WriteSectionAttributes(element, name, databasePath, folder, g, s, radii);
}
