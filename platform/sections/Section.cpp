// Section objects: handles, outline, wall lines, standard shape and the
// results of their calculation; the library's lock, log and byte records.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/sections/Internal.h"
#include "platform/sections/Records.h"

namespace pile::sections::detail {

namespace {

// The process-wide state behind the free functions below. The mutex guards the handle counter, the
// table of sections and the log sink; the public calls take it, then reach a section through
// FindSection, Calculated or Line, which do not lock themselves.
struct Sections {
  std::mutex mutex;
  // Counting starts at 1, so neither 0 nor the error value -1 is ever a valid handle.
  int next = 1;
  std::unordered_map<int, std::unique_ptr<SectionObject>> objects;
  std::function<void(const std::string&)> log = [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
  };
};

// Never destroyed: databases and sections may still be closed by other
// objects' destructors at exit.
Sections& State() {
  static Sections* state = new Sections;
  return *state;
}

}  // namespace

// Copies the bare plates without group and param, which is the form the calculation and the
// outline functions take.
std::vector<ZPWdefWLine> SectionObject::Lines() const {
  std::vector<ZPWdefWLine> out;
  out.reserve(lines.size());
  for (const auto& l : lines) out.push_back(l.line);
  return out;
}

// The mutex is not recursive: a function that holds it must not call another public ZPW_ function,
// or it would lock twice on the same thread. Share work through the unlocked helpers instead.
std::mutex& Lock() { return State().mutex; }

int NewHandle() {
  Sections& s = State();
  // Stopping here keeps the increment from overflowing; INT_MAX itself is never handed out.
  if (s.next == INT_MAX) return -1;
  return s.next++;
}

// The table owns the object, and the pointer stays good while other sections are added, but not
// past ZPW_PRO_Delete. Use it only while the lock is held.
SectionObject* FindSection(int section) {
  auto& objects = State().objects;
  auto it = objects.find(section);
  return it == objects.end() ? nullptr : it->second.get();
}

void Log(const std::string& line) {
  const auto& sink = State().log;
  // An empty sink, which SetLogSink accepts, turns logging off.
  if (sink) sink(line);
}

std::string EncodePoints(const std::vector<ZPWdefDrawPt>& points) { return PointBytes(points); }

// Each plate takes two Int32 and eleven doubles, 8 + 88 = 96 bytes, which must stay equal to
// kPlateBytes. DecodePlates reads the fields in this same order, so change both together.
std::string EncodePlates(const std::vector<WallLine>& lines) {
  ByteWriter w;
  for (const auto& l : lines) {
    w.Int32(l.line.flag);
    w.Int32(l.group);
    for (double d : {l.line.y1, l.line.z1, l.line.y2, l.line.z2, l.line.t1, l.line.t2, l.line.r0, l.line.r1,
                     l.line.r2, l.line.r3, l.param})
      w.Double(d);
  }
  return w.Take();
}

bool DecodePoints(std::string_view bytes, std::vector<ZPWdefDrawPt>* points) {
  // PointsFromBytes would silently drop a partial tail, so the length is checked first: 48 bytes
  // pass as 2 points, 50 are refused. Empty input is valid and gives no points.
  if (bytes.size() % kPointBytes != 0 || bytes.size() / kPointBytes > kZpwMaxPoints) return false;
  // Decoding goes into a local vector, so the caller's points stay untouched when a value is
  // refused.
  std::vector<ZPWdefDrawPt> out = PointsFromBytes(bytes);
  for (const auto& pt : out)
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return false;
  *points = std::move(out);
  return true;
}

bool DecodePlates(std::string_view bytes, std::vector<WallLine>* lines) {
  if (bytes.size() % kPlateBytes != 0 || bytes.size() / kPlateBytes > kZpwMaxPlates) return false;
  ByteReader r(bytes);
  std::vector<WallLine> out(bytes.size() / kPlateBytes);
  for (auto& w : out) {
    // Only the low byte of the stored number is kept: 257 reads as 1.
    w.line.flag = static_cast<std::uint8_t>(r.Int32());
    w.group = r.Int32();
    for (double* field : {&w.line.y1, &w.line.z1, &w.line.y2, &w.line.z2, &w.line.t1, &w.line.t2, &w.line.r0,
                          &w.line.r1, &w.line.r2, &w.line.r3, &w.param}) {
      *field = r.Double();
      if (!std::isfinite(*field)) return false;
    }
    // Both thicknesses must be above zero, while the radii checked next may be zero. One bad plate
    // refuses the whole record, and the caller's lines stay as they were.
    if (!(w.line.t1 > 0) || !(w.line.t2 > 0)) return false;
    if (w.line.r0 < 0 || w.line.r1 < 0 || w.line.r2 < 0 || w.line.r3 < 0) return false;
  }
  *lines = std::move(out);
  return true;
}

}  // namespace pile::sections::detail

using pile::sections::detail::FindSection;
using pile::sections::detail::Lock;
using pile::sections::detail::SectionObject;
using pile::sections::detail::State;

namespace {

// The section of a handle when it has been calculated since its last change.
SectionObject* Calculated(int section) {
  // An unknown handle and an outdated result both come back as null, so the result getters answer
  // -1 to either and never hand out values from before a change.
  SectionObject* s = FindSection(section);
  return s && s->calculated ? s : nullptr;
}

pile::sections::detail::WallLine* Line(int section, int index) {
  SectionObject* s = FindSection(section);
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number.
  if (!s || index < 0 || static_cast<std::size_t>(index) >= s->lines.size()) return nullptr;
  return &s->lines[static_cast<std::size_t>(index)];
}

}  // namespace

int ZPW_PRO_Create() {
  std::lock_guard lock(Lock());
  const int h = pile::sections::detail::NewHandle();
  if (h < 0) return -1;
  State().objects.emplace(h, std::make_unique<SectionObject>());
  return h;
}

int ZPW_PRO_Delete(int section) {
  std::lock_guard lock(Lock());
  // Success returns the handle itself, not 0 as most calls here do; a second delete of the same
  // handle gives -1.
  return State().objects.erase(section) ? section : -1;
}

// Puts the section back to its newly created state, dropping outline, plates, shape and results,
// while the handle stays valid.
int ZPW_PRO_Init(int section, int /*mode*/) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  if (!s) return -1;
  *s = SectionObject();
  return 0;
}

int ZPW_PRO_GetDrawingPoints(int section, ZPWdefDrawPt* buffer, int count) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  if (!s) return -1;
  // A section without an outline of its own gets one built from its plates on each call. The
  // vector is a named local because the reference below may refer to it until the copy is done.
  const std::vector<ZPWdefDrawPt> plates =
      s->outline.empty() ? pile::sections::calc::PlateOutline(s->Lines()) : std::vector<ZPWdefDrawPt>();
  const std::vector<ZPWdefDrawPt>& points = s->outline.empty() ? plates : s->outline;
  if (points.size() > static_cast<std::size_t>(INT_MAX)) return -1;
  // Without a buffer the full number of points is returned and count is ignored. With one, at most
  // count are copied: for 10 points and a count of 4, the first 4 are copied and 4 is returned.
  if (!buffer) return static_cast<int>(points.size());
  if (count < 0) return -1;
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(count));
  std::copy(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  return static_cast<int>(n);
}

int ZPW_PRO_Calculate(int section) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  if (!s) return -1;
  std::string why;
  // The flag takes the outcome directly, so a failed run also locks away the results of an earlier
  // successful one.
  s->calculated = pile::sections::calc::Calculate(s->outline, s->Lines(), s->shape, &s->result, &why);
  return s->calculated ? 0 : -1;
}

int ZPW_PRO_GetResultGqs(int section, GqsValues* out) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s || !out) return -1;
  *out = s->result.gqs;
  return 0;
}

int ZPW_PRO_GetResultSqs(int section, SqsValues* out) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  // A section can be calculated and still have no such record, so -1 here does not prove that the
  // calculation is missing.
  if (!s || !out || !s->result.hasSqs) return -1;
  *out = s->result.sqs;
  return 0;
}

int ZPW_PRO_GetnTqs(int section) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s) return -1;
  // There is at most one system, which is why the Tqe and Tqs getters accept only system 0.
  return s->result.hasTqs ? 1 : 0;
}

int ZPW_PRO_GetnTqe(int section, int system) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s || system != 0 || !s->result.hasTqs) return -1;
  return static_cast<int>(s->result.elements.size());
}

int ZPW_PRO_GetResultTqe(int section, int system, int element, ZPWdefTqe* out) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s || system != 0 || !out || !s->result.hasTqs || element < 0 ||
      static_cast<std::size_t>(element) >= s->result.elements.size())
    return -1;
  *out = s->result.elements[static_cast<std::size_t>(element)];
  return 0;
}

int ZPW_PRO_GetResultTqs(int section, int system, ZPWdefTqs* out) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s || system != 0 || !out || !s->result.hasTqs) return -1;
  *out = s->result.tqs;
  return 0;
}

int ZPW_PRO_Move(int section, double dy, double dz) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  // Checked before the loops, so a refused move leaves no coordinate half shifted.
  if (!s || !std::isfinite(dy) || !std::isfinite(dz)) return -1;
  // The section's y is a drawing point's x, and its z the point's y. Outline and plates move
  // together to stay in register.
  for (auto& p : s->outline) {
    p.x += dy;
    p.y += dz;
  }
  for (auto& w : s->lines) {
    w.line.y1 += dy;
    w.line.y2 += dy;
    w.line.z1 += dz;
    w.line.z2 += dz;
  }
  // Results such as the centroid depend on position, so the section must be calculated again
  // before they can be read.
  s->Changed();
  return 0;
}

int ZPW_PRO_GetnWLine(int section) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  return s ? static_cast<int>(s->lines.size()) : -1;
}

int ZPW_PRO_GetWLine(int section, int index, ZPWdefWLine* out) {
  std::lock_guard lock(Lock());
  const auto* w = Line(section, index);
  if (!w || !out) return -1;
  *out = w->line;
  return 0;
}

int ZPW_PRO_AddWLine(int section, const ZPWdefWLine* line) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  // The limit matches the one in DecodePlates, so a section filled here does not grow past what
  // can be read back.
  if (!s || !line || s->lines.size() >= kZpwMaxPlates) return -1;
  s->lines.push_back({*line, 0, 0.0});
  s->Changed();
  // New plates go at the end, so earlier indices stay valid; the first plate gets index 0.
  return static_cast<int>(s->lines.size()) - 1;
}

int ZPW_PRO_GetWLineGroup(int section, int index, int* group) {
  std::lock_guard lock(Lock());
  const auto* w = Line(section, index);
  if (!w || !group) return -1;
  *group = w->group;
  return 0;
}

int ZPW_PRO_SetWLineGroup(int section, int index, int group) {
  std::lock_guard lock(Lock());
  auto* w = Line(section, index);
  if (!w) return -1;
  // Changed() is not needed: Lines() leaves the group out, so the calculation never sees it. The
  // same holds for the parameter.
  w->group = group;
  return 0;
}

int ZPW_PRO_GetWLineParam(int section, int index, double* param) {
  std::lock_guard lock(Lock());
  const auto* w = Line(section, index);
  if (!w || !param) return -1;
  *param = w->param;
  return 0;
}

int ZPW_PRO_SetWLineParam(int section, int index, double param) {
  std::lock_guard lock(Lock());
  auto* w = Line(section, index);
  // DecodePlates refuses a plate whose parameter is not finite, so such a value is kept out here.
  if (!w || !std::isfinite(param)) return -1;
  w->param = param;
  return 0;
}

int ZPWEXT_GetCentre(int section, double* y, double* z) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s || !y || !z) return -1;
  *y = s->result.gqs.y0;
  *z = s->result.gqs.z0;
  return 0;
}

namespace pile::sections {

void SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(Lock());
  State().log = std::move(sink);
}

int SetOutline(int section, const std::vector<ZPWdefDrawPt>& points) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  if (!s || points.size() > kZpwMaxPoints) return -1;
  // An empty outline is accepted; ZPW_PRO_GetDrawingPoints then falls back to the plates.
  s->outline = points;
  s->Changed();
  return 0;
}

int SetStandardShape(int section, const StandardShape& shape) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  if (!s) return -1;
  s->shape = shape;
  // The shape is an input of the calculation, so replacing it outdates the results just as a new
  // outline does.
  s->Changed();
  return 0;
}

// Reads an input, not a result, so it works on a section that was never calculated.
int GetStandardShape(int section, StandardShape* shape) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  if (!s || !shape) return -1;
  *shape = s->shape;
  return 0;
}

int PutShape(int section, const Shape& shape) {
  std::lock_guard lock(Lock());
  SectionObject* s = FindSection(section);
  // Both limits are checked before the reset, so a refused shape leaves the old section whole.
  if (!s || shape.outline.size() > kZpwMaxPoints || shape.plates.size() > kZpwMaxPlates) return -1;
  *s = SectionObject();
  // The fresh object already counts as not calculated, so no call to Changed() is needed.
  s->outline = shape.outline;
  for (const auto& p : shape.plates) s->lines.push_back({p, 0, 0.0});
  s->shape = shape.standard;
  return 0;
}

int Summarise(int section, Summary* out) {
  std::lock_guard lock(Lock());
  SectionObject* s = Calculated(section);
  if (!s || !out) return -1;
  Summary sum = s->result.summary;
  // The plastic moduli are worked out anew on each call and put only into the copy. When that
  // fails, both become 0 and the call still succeeds, so a caller such as SecTab reports a plastic
  // moment of 0.
  if (!calc::PlasticModuli(s->outline, s->Lines(), &sum.Wply, &sum.Wplz)) sum.Wply = sum.Wplz = 0;
  *out = sum;
  return 0;
}

}  // namespace pile::sections
