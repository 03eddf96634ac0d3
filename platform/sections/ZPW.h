// The section library: profile databases (folders of stored sections, one
// SQLite file each) and section objects that compute section values from
// their outline or from their wall lines.
//
// Handles
//   Database and section handles are ints, -1 for none. A handle is never
//   given out twice in a process, so a closed, deleted or unknown handle is
//   refused (the call answers -1), never dereferenced. Names and paths come
//   back as std::string of any length. All calls are serialised by one lock.
//
// Paths inside a database
//   The root folder is ""; a deeper folder is "\a\b" (a backslash before
//   every folder name; the leading one may be left out, empty parts are
//   skipped); a section is folder + "\" + name. Names are compared byte for
//   byte, except in ZPW_DB_FindFirstMember. A name holds no backslash.
//
// Database files (our own schema; SQLite, rollback journal, not WAL)
//   PRAGMA application_id = kZpwApplicationId, PRAGMA user_version = the
//   format version (kZpwFormatVersion; a newer file is refused).
//     member(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT, kind INTEGER)
//       every folder (kind 1) and section (kind 0); parent 0 is the root,
//       otherwise the id of a folder; members are listed in id order, which
//       is the order they were added.
//     section(member INTEGER PRIMARY KEY, ptyp INTEGER, hs, ts, bo, t_o, bu,
//             t_u REAL, outline BLOB, plates BLOB)
//       ptyp and the six dimensions are the standard shape (SqsValues);
//       outline: 24 bytes per point: x, y (doubles), flag (int32), 4 zero
//       bytes; plates: 96 bytes per wall line: flag, group (int32), y1, z1,
//       y2, z2, t1, t2, r0, r1, r2, r3, param (doubles). Every number is
//       written and read field by field, little-endian.
//   Lengths are in cm. A damaged row (a blob of the wrong length, a number
//   that is not finite, a thickness <= 0, more than kZpwMaxPoints points or
//   kZpwMaxPlates plates, a name with a backslash) is skipped with a log line;
//   a file that is not such a database does not open.
//
// Open modes (ZPW_DB_Open)
//   0  read only; nothing is ever written.
//   1  for writing; a missing file is created, an existing one is never
//      truncated.
//   2  for writing; the file must exist.
//   3  creates a new file; an existing file is refused, never truncated.
//   The writes after an open stay in one transaction: ZPW_DB_Save commits
//   them, ZPW_DB_Close without a save rolls them back. A mode-0 open of a
//   file whose save was killed restores the last saved state first (the
//   journal the save left behind is rolled back).
//
// Section values
//   A section has an outline (contours of points) and wall lines (plates of
//   a thickness, with four radii each) and may have a standard shape.
//   ZPW_PRO_Calculate computes the gross values (GqsValues) from the outline
//   when there is one, otherwise from the wall lines (each a plate of its
//   thickness); the torsion system (Tqs, Tqe) always comes from the wall
//   lines. Contours: a point with flag 0 starts a contour, 1 ends a straight
//   segment, +2 / -2 is the centre of an arc from the previous to the next
//   point, counter-clockwise (+2) or clockwise (-2); a contour closes back to
//   its first point. A contour inside another is a hole, whatever its
//   orientation. Contour x is the section's y axis, contour y its z axis.
//   Calculate fails (-1, and every result call answers -1) for a contour of
//   fewer than 3 points, an arc whose centre is not equidistant from its
//   ends, a thickness <= 0, a value that is not finite or a total area <= 0.
//
// Writing a profile database (a generator, e.g. the bundled catalogue):
//     int db = ZPW_DB_Open(path, 3);                    // a new file
//     int s = ZPW_PRO_Create();
//     pile::sections::PutShape(s, pile::sections::MakeISection(20.0, 10.0, 0.56, 0.85, 1.2));
//     ZPW_DB_AddProject(db, "\\I-Profile\\IPE\\IPE 200", s);  // creates the folders
//     ZPW_PRO_Delete(s);
//     ZPW_DB_Save(db, "");                             // commit into the file
//     ZPW_DB_Close(db);
//   A free outline goes in with pile::sections::SetOutline (and wall lines
//   with ZPW_PRO_AddWLine, a standard shape with SetStandardShape); an empty
//   folder with ZPW_DB_MakeFolder. Sheet-pile values: ZPW_PRO_Calculate on
//   the section, then pile::sections::Summarise (Shapes.h builds the shapes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Records. Field offsets are part of the contract (cache documents and
// callers read them as bytes).

// Gross section values, about the centroid; lengths in cm. "Ito" is the
// torsion constant of the wall lines (sum of l*t^3/3); "Itg" is 0 (only open
// sections). "phi" is the angle (radians, -pi/2 < phi <= pi/2) from the y
// axis to the principal axis about which the second moment is largest.
// "ym", "zm": the shear centre of the wall lines, the centroid without
// wall lines. "Ayw", "Azw", "Aww", "Byy", "Bzz", "Bww" are 0.
struct GqsValues {
  double A = 0;    // area
  double Ito = 0;  // torsion constant of the open parts
  double Itg = 0;  // torsion constant of closed cells: 0
  double y0 = 0;   // centroid
  double z0 = 0;
  double Ayy = 0;  // second moment about y: integral of (z - z0)^2
  double Ayz = 0;  // product: integral of (y - y0)(z - z0)
  double Azz = 0;  // second moment about z: integral of (y - y0)^2
  double Ayw = 0, Azw = 0, Aww = 0;
  double phi = 0;
  double ym = 0, zm = 0;  // shear centre
  double Byy = 0, Bzz = 0, Bww = 0;
};
static_assert(sizeof(GqsValues) == 136);
static_assert(offsetof(GqsValues, A) == 0 && offsetof(GqsValues, y0) == 24 && offsetof(GqsValues, Ayy) == 40 &&
              offsetof(GqsValues, phi) == 88 && offsetof(GqsValues, ym) == 96 && offsetof(GqsValues, Bww) == 128);

// The standard shape (lengths in cm). The five points are on the web's
// mid-line (top end, middle, bottom end) and at the middles of the top and
// the bottom flange, derived from the outline's box and the dimensions.
// The meaning of hs .. tu per profile type is in the table below.
struct SqsValues {
  std::int32_t nShape = 0;  // 0 for a shape the torsion correction may touch (type 0), else 1
  std::int32_t Ptyp = 0;    // profile type; -1: no standard shape
  double hs = 0;            // web height
  double ts = 0;            // web thickness
  double unused24 = 0;
  double p1y = 0, p1z = 0, p2y = 0, p2z = 0, p3y = 0, p3z = 0;
  double unused80 = 0;
  double bo = 0;  // top flange width
  double p4y = 0, p4z = 0;
  double to = 0;  // top flange thickness
  double bu = 0;  // bottom flange width
  double p5y = 0, p5z = 0;
  double tu = 0;  // bottom flange thickness
};
static_assert(sizeof(SqsValues) == 152);
static_assert(offsetof(SqsValues, Ptyp) == 4 && offsetof(SqsValues, hs) == 8 && offsetof(SqsValues, ts) == 16 &&
              offsetof(SqsValues, p1y) == 32 && offsetof(SqsValues, p3z) == 72 && offsetof(SqsValues, bo) == 88 &&
              offsetof(SqsValues, p4y) == 96 && offsetof(SqsValues, to) == 112 && offsetof(SqsValues, bu) == 120 &&
              offsetof(SqsValues, p5y) == 128 && offsetof(SqsValues, tu) == 144);

// Profile types ("Ptyp"):
//   -1  free outline: no standard shape (ZPW_PRO_GetResultSqs answers -1)
//    0  I and H shapes: hs clear web height (h - to - tu), ts web, bo/to
//       top flange, bu/tu bottom flange; leading int 0, so the torsion
//       correction of the catalogue applies
//    1  channel: as type 0, flanges on one side of the web
//    2  angle: hs leg along z, bo leg along y, ts = to = thickness
//    5  bent plate: bo first leg, hs second leg less the thickness, ts
//       thickness
//    6  U-shaped sheet pile (one pile or a pair), 7 Z-shaped sheet pile:
//       hs wall height, bo = bu width, to = tu flange, ts web thickness
inline constexpr int kZpwTypeFree = -1;
inline constexpr int kZpwTypeIShape = 0;
inline constexpr int kZpwTypeChannel = 1;
inline constexpr int kZpwTypeAngle = 2;
inline constexpr int kZpwTypeBentPlate = 5;
inline constexpr int kZpwTypeUSheetPile = 6;
inline constexpr int kZpwTypeZSheetPile = 7;

// One contour point (see the flags above).
struct ZPWdefDrawPt {
  double x = 0;
  double y = 0;
  std::int32_t flag = 0;
  std::int32_t pad = 0;
};
static_assert(sizeof(ZPWdefDrawPt) == 24);
static_assert(offsetof(ZPWdefDrawPt, y) == 8 && offsetof(ZPWdefDrawPt, flag) == 16);

// One wall line: the mid-line from (y1, z1) to (y2, z2), its thickness at
// both ends and the radii of the fillets at its ends (r0, r1 at the start,
// r2, r3 at the end); the flag byte is kept and not read.
struct ZPWdefWLine {
  std::uint8_t flag = 0;
  double y1 = 0, z1 = 0, y2 = 0, z2 = 0;
  double t1 = 0, t2 = 0;
  double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
};
static_assert(sizeof(ZPWdefWLine) == 88);
static_assert(offsetof(ZPWdefWLine, y1) == 8 && offsetof(ZPWdefWLine, t1) == 40 && offsetof(ZPWdefWLine, r0) == 56 &&
              offsetof(ZPWdefWLine, r3) == 80);

// One plate element of the torsion system (192 bytes): its mid-line,
// thicknesses, length, area and torsion constant (l*(t1+t2)(t1^2+t2^2)/12,
// that is l*t^3/3 for a constant t); the last 32 bytes are its radii.
struct ZPWdefTqe {
  double y1 = 0, z1 = 0, y2 = 0, z2 = 0;
  double t1 = 0, t2 = 0;
  double length = 0;
  double A = 0;
  double It = 0;
  double reserved[11] = {};
  double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
};
static_assert(sizeof(ZPWdefTqe) == 192);
static_assert(offsetof(ZPWdefTqe, It) == 64 && offsetof(ZPWdefTqe, r0) == 160);

// The torsion system of the wall lines (192 bytes), in its own coordinates
// (the coordinates of the wall lines):
//   double 1 (byte 0)   number of plate elements
//   double 2 (byte 8)   area of the plates
//   double 3 (byte 16)  shear-centre offset in y: ym - yc
//   double 4 (byte 24)  shear-centre offset in z: zm - zc
//   double 5 (byte 32)  centroid yc of the wall lines
//   double 6 (byte 40)  centroid zc of the wall lines
//   doubles 7-9         Ayy, Azz, Ayz of the plates about (yc, zc)
//   doubles 10-11       shear centre ym, zm
//   double 12 (byte 88) torsion constant: sum of the elements' It
//   the rest            0
struct ZPWdefTqs {
  double nElements = 0;
  double A = 0;
  double dym = 0;
  double dzm = 0;
  double yc = 0;
  double zc = 0;
  double Ayy = 0, Azz = 0, Ayz = 0;
  double ym = 0, zm = 0;
  double It = 0;
  double reserved[12] = {};
};
static_assert(sizeof(ZPWdefTqs) == 192);
static_assert(offsetof(ZPWdefTqs, dym) == 16 && offsetof(ZPWdefTqs, yc) == 32 && offsetof(ZPWdefTqs, zc) == 40 &&
              offsetof(ZPWdefTqs, It) == 88);

inline constexpr std::int32_t kZpwApplicationId = 0x50665062;  // "PfPb"
inline constexpr int kZpwFormatVersion = 1;
inline constexpr std::size_t kZpwMaxPoints = 100000;
inline constexpr std::size_t kZpwMaxPlates = 10000;

// ---------------------------------------------------------------------------
// Databases. Results: a handle, or 0 for success; -1 for failure.

int ZPW_DB_Open(const std::string& path, int mode);
// Rolls back what was not saved.
int ZPW_DB_Close(int db);
// "" (or the database's own path): commits the writes since the open or the
// last save. Another path: commits (for a writable database), then writes a
// copy beside that path (VACUUM INTO), syncs it and renames it over it; the
// old file stays whole when anything fails.
int ZPW_DB_Save(int db, const std::string& path);
int ZPW_DB_GetFilePath(int db, std::string& path);  // the absolute path

// The members of a folder in the order they were added: 0 for a section,
// 1 for a folder, -1 at the end (or for a folder or handle that is not
// there). Rows that cannot be listed are skipped with a log line.
int ZPW_DB_GetFirstFolderMember(int db, const std::string& folder, std::string& name);
int ZPW_DB_GetNextFolderMember(int db, std::string& name);

// Loads the stored section into the section object (replacing its content).
int ZPW_DB_GetProject(int db, const std::string& path, int section);
// Stores a copy of the section, creating missing folders. A section of that
// name already there is kept: 1, nothing written.
int ZPW_DB_AddProject(int db, const std::string& path, int section);
// Replaces the stored section (keeping its place), or adds it.
int ZPW_DB_SetProject(int db, const std::string& path, int section);
int ZPW_DB_DeleteProject(int db, const std::string& path);
// Creates the folder and any missing folder above it: 0, or 1 when it was
// there already.
int ZPW_DB_MakeFolder(int db, const std::string& path);
// The first section of that name (letters compared without regard to case),
// folders taken breadth-first in the order they were added: 0 and its path
// ("\a\b\name").
int ZPW_DB_FindFirstMember(int db, const std::string& name, std::string& path);

// ---------------------------------------------------------------------------
// Sections

int ZPW_PRO_Create();
// The handle when it was freed, -1 for a handle that is not a section.
int ZPW_PRO_Delete(int section);
// Empties the section (outline, wall lines, standard shape); mode 0.
int ZPW_PRO_Init(int section, int mode);
// Null buffer: the number of contour points. Otherwise fills at most
// `count` points and answers the number filled. A section without outline
// gives its wall lines as rectangles (4 points each).
int ZPW_PRO_GetDrawingPoints(int section, ZPWdefDrawPt* buffer, int count);
// Computes the values; every result call needs a successful Calculate since
// the last change.
int ZPW_PRO_Calculate(int section);
int ZPW_PRO_GetResultGqs(int section, GqsValues* out);
int ZPW_PRO_GetResultSqs(int section, SqsValues* out);  // -1 without standard shape
int ZPW_PRO_GetnTqs(int section);                       // 1 with wall lines, else 0
int ZPW_PRO_GetnTqe(int section, int system);
int ZPW_PRO_GetResultTqe(int section, int system, int element, ZPWdefTqe* out);
int ZPW_PRO_GetResultTqs(int section, int system, ZPWdefTqs* out);
// Moves outline and wall lines by (dy, dz).
int ZPW_PRO_Move(int section, double dy, double dz);

// Wall lines. AddWLine answers the new line's index. A wall line's group
// and parameter are kept with it for the caller; the values do not depend
// on them.
int ZPW_PRO_GetnWLine(int section);
int ZPW_PRO_GetWLine(int section, int index, ZPWdefWLine* out);
int ZPW_PRO_AddWLine(int section, const ZPWdefWLine* line);
int ZPW_PRO_GetWLineGroup(int section, int index, int* group);
int ZPW_PRO_SetWLineGroup(int section, int index, int group);
int ZPW_PRO_GetWLineParam(int section, int index, double* param);
int ZPW_PRO_SetWLineParam(int section, int index, double param);

// The centre of the section: its centroid, after a Calculate.
int ZPWEXT_GetCentre(int section, double* y, double* z);

// ---------------------------------------------------------------------------
// Writing sections, and values for callers outside the catalogue.
namespace pile::sections {

// Where the layer's log lines go (skipped rows, refused files); by default
// standard error. An empty function drops them.
void SetLogSink(std::function<void(const std::string&)> sink);

struct StandardShape {
  int type = kZpwTypeFree;
  double hs = 0, ts = 0, bo = 0, to = 0, bu = 0, tu = 0;
};

// Replaces the outline (-1 for more than kZpwMaxPoints points).
int SetOutline(int section, const std::vector<ZPWdefDrawPt>& points);
int SetStandardShape(int section, const StandardShape& shape);
int GetStandardShape(int section, StandardShape* shape);

// A whole section: outline, wall lines and standard shape.
struct Shape {
  std::vector<ZPWdefDrawPt> outline;
  std::vector<ZPWdefWLine> plates;
  StandardShape standard;
};
// Empties the section and puts the shape in.
int PutShape(int section, const Shape& shape);

// What a report shows of a calculated section, about its centroid:
// second moments, section moduli to the extreme fibres of the outline
// (arcs included), plastic section moduli (about the axes that halve the
// area; arcs taken as fine polygons), the outline's width (along y) and
// height (along z).
struct Summary {
  double A = 0;
  double Iy = 0, Iz = 0;      // Ayy, Azz
  double Wy = 0, Wz = 0;      // Iy / largest |z - z0|, Iz / largest |y - y0|
  double Wply = 0, Wplz = 0;  // integral of |z - zp| dA, of |y - yp| dA
  double width = 0, height = 0;
  double y0 = 0, z0 = 0;
  double It = 0;  // Ito
};
int Summarise(int section, Summary* out);

}  // namespace pile::sections
