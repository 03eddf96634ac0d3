// libFuzzer target: arbitrary bytes opened as a document, the first child
// of its root read as a polygon field; saved to a new document on disk and
// read back, the field must be the same (NaN equal to NaN) whenever its
// name could be written. Then it is triangulated and cut by a fixed plane
// with outlines.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzDocFiles.h"
#include "graphics/PolyField.h"
#include "geometry/SBEbene.h"
#include "platform/docstore/TREEDOC.h"

namespace {

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameFields(const CPolyField& a, const CPolyField& b) {
  if (a.GetColor() != b.GetColor() || a.IsTriangulated() != b.IsTriangulated()) return false;
  const XYZVectorVector p = a.GetPolygons(), q = b.GetPolygons();
  if (p.size() != q.size()) return false;
  for (size_t k = 0; k < p.size(); ++k) {
    if (p[k].size() != q[k].size()) return false;
    for (size_t i = 0; i < p[k].size(); ++i)
      if (!Same(p[k][i].x, q[k][i].x) || !Same(p[k][i].y, q[k][i].y) || !Same(p[k][i].z, q[k][i].z)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzDocFiles paths("fuzz-polyfield");
  paths.WriteInput(data, size);
  const TD_HANDLE doc = TREEDOC_OpenDoc(paths.in.c_str());
  if (!doc) return 0;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE first = TREEDOC_GetFirstChild(root);
  const std::string name = first ? TREEDOC_GetElementName(first) : "feld";
  CPolyField field(nullptr, 0, true);
  field.Load(root, name);
  TREEDOC_CloseDoc(doc);

  // The reader takes element names the writer refuses (bytes that are no
  // UTF-8); such a field is not written, so it has no round trip to check.
  const TD_HANDLE copy = TREEDOC_CreateDoc("");
  field.Save(TREEDOC_GetRootElement(copy), name);
  const bool written = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(copy), name.c_str()) != 0;
  if (!TREEDOC_SaveDocAs(copy, paths.out.c_str())) std::abort();
  TREEDOC_CloseDoc(copy);
  const TD_HANDLE again = TREEDOC_OpenDoc(paths.out.c_str());
  if (!again) std::abort();
  CPolyField back(nullptr, 0, true);
  back.Load(TREEDOC_GetRootElement(again), name);
  TREEDOC_CloseDoc(again);
  if (written && !SameFields(field, back)) std::abort();

  // Every polygon left is a closed triangle of finite points.
  field.Triangulate();
  for (const XYZVector& t : field.GetPolygons()) {
    if (t.size() != 4 || t[0].x != t[3].x || t[0].y != t[3].y || t[0].z != t[3].z) std::abort();
    for (const XYZ& p : t)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
  }
  const CSBEbene plane(CSBPunkt(0.0, 0.0, 0.5), CSBVektor(1.0, 0.0, 0.0), CSBVektor(0.0, 1.0, 0.2));
  field.CutByPlane(plane, CutSide{0.0, 0.0, 10.0, true}, true);
  return 0;
}
