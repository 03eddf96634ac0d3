// The generic result records: reading them from below "result", their
// extremes and curve preparation, and writing them back.
#include <cmath>

#include <fmt/format.h>

#include "host/BaseData.h"
#include "platform/base/NumberText.h"
#include "platform/choice/Choice.h"

namespace {

// Above this many floats a record is taken as damaged rather than allocated.
constexpr long long kMaxValues = 1LL << 24;
// Deeper groups than this are taken as damaged rather than recursed into.
constexpr int kMaxDepth = 200;

// Static TLS, as the module is loaded with dlopen (see Raster3D.cpp).
__attribute__((tls_model("initial-exec"))) thread_local int t_nDepth = 0;

// Counts one level of ReadResultElement for as long as it lives. The destructor takes the level
// back on every way out, the early returns included, so siblings start from the same depth. A copy
// would count down twice for one count up, hence no copying.
struct DepthGuard {
  DepthGuard() { ++t_nDepth; }
  ~DepthGuard() { --t_nDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

void LogSkipped(const std::string& path, const char* why) {
  pile::choice::Log(fmt::format("Ergebnissatz '{}' übersprungen: {}", path, why));
}

}  // namespace

// --- CResult -------------------------------------------------------------------

CBaseData::CResult::CResult(const CResult& other) { *this = other; }

// The copy constructor runs through here too, so a field left out of this list does not reach the
// copy that ReadResultElement appends to m_Results.
CBaseData::CResult& CBaseData::CResult::operator=(const CResult& other) {
  if (this == &other) return *this;
  m_strTitle = other.m_strTitle;
  m_strUnit = other.m_strUnit;
  m_strPath = other.m_strPath;
  m_fMin = other.m_fMin;
  m_fMax = other.m_fMax;
  m_fMinX = other.m_fMinX;
  m_fMaxX = other.m_fMaxX;
  m_fScale = other.m_fScale;
  m_fOffset = other.m_fOffset;
  m_nType = other.m_nType;
  m_nDefault = other.m_nDefault;
  m_bAbsolut = other.m_bAbsolut;
  m_bShowTitle = other.m_bShowTitle;
  m_nDigits = other.m_nDigits;
  m_nLKNr = other.m_nLKNr;
  m_nResType = other.m_nResType;
  m_bPerNode = other.m_bPerNode;
  m_nMinTicks = other.m_nMinTicks;
  m_Values = other.m_Values;
  m_MarkX = other.m_MarkX;
  m_Poi = other.m_Poi;
  return *this;
}

CBaseData::CResult::~CResult() = default;

// Floats per point in m_Values: the x first, then its values. Twelve floats of type 2 are four
// points. An unknown type gives 0, which callers must test before they divide by it.
int CBaseData::CResult::Width(int type) {
  switch (type) {
    case 0:
      return 2;
    case 1:
      return 7;
    case 2:
    case 3:
      return 3;
    default:
      return 0;
  }
}

int CBaseData::CResult::GetPointCount() const {
  const int w = Width(m_nType);
  return w ? static_cast<int>(m_Values.size() / static_cast<size_t>(w)) : 0;
}

// Finds the extremes and their x for the types with one or two values per point, then widens the
// range to include zero. Each call appends two more entries to m_MarkX, so it is meant to run once
// per record.
void CBaseData::CResult::UpdateMinMax() {
  const size_t w = static_cast<size_t>(Width(m_nType));
  const size_t n = static_cast<size_t>(GetPointCount());
  if ((m_nType == 0 || m_nType == 2 || m_nType == 3) && n > 0) {
    // The values of each point in turn (two of types 2 and 3), each extreme
    // named where the report and the console name it.
    const size_t columns = m_nType == 0 ? 1 : 2;
    // Numbers the values without the x. For type 2, k = 5 is point 2, second value: 5 / 2 * 3 + 1
    // + 5 % 2 = index 8.
    const auto value = [&](size_t k) { return double(m_Values[k / columns * w + 1 + k % columns]); };
    const size_t lo = pile::ExtremeIndex(n * columns, value, false, m_nDigits);
    const size_t hi = pile::ExtremeIndex(n * columns, value, true, m_nDigits);
    m_fMin = m_Values[lo / columns * w + 1 + lo % columns];
    m_fMax = m_Values[hi / columns * w + 1 + hi % columns];
    m_fMinX = m_Values[lo / columns * w];
    m_fMaxX = m_Values[hi / columns * w];
    m_MarkX.push_back(m_fMinX);
    m_MarkX.push_back(m_fMaxX);
  }
  // A range on one side of zero, or nearly flat, is stretched to zero: 3 to 8 becomes 0 to 8, and
  // -8 to -3 becomes -8 to 0. m_fMinX and m_fMaxX keep the places of the extremes found above.
  if (std::fabs(m_fMax - m_fMin) < 1e-4f || (m_fMax < 0 && m_fMin < 0) || (m_fMax > 0 && m_fMin > 0)) {
    if (m_fMax < 0)
      m_fMax = 0;
    else
      m_fMin = 0;
  }
}

// Type 0 gets an extra point at each change of sign; type 2 has its two curves reduced to one
// where they practically coincide. The extremes are not updated here, and need not be, as only
// zeros are added and the range already includes zero.
void CBaseData::CResult::PrepareCurve() {
  const size_t n = static_cast<size_t>(GetPointCount());
  if (m_nType == 0 && n > 0) {
    std::vector<float> values;
    std::vector<int> poi;
    values.reserve(m_Values.size());
    for (size_t i = 0; i + 1 < n; ++i) {
      const float x0 = m_Values[2 * i], v0 = m_Values[2 * i + 1];
      const float x1 = m_Values[2 * i + 2], v1 = m_Values[2 * i + 3];
      if (i < m_Poi.size()) poi.push_back(m_Poi[i]);
      values.push_back(x0);
      values.push_back(v0);
      if ((v0 < -1e-4f && v1 > 1e-4f) || (v0 > 1e-4f && v1 < -1e-4f)) {
        // Linear interpolation: from (0, 2) to (3, -4) the zero lies at 0 + 3 * 2 / 6 = 1. Both
        // ends must be more than 1e-4 away from zero, so a point already on the axis gets no
        // second one and the divisor cannot be 0.
        values.push_back(x0 + (x1 - x0) * std::fabs(v0) / std::fabs(v1 - v0));
        values.push_back(0.0f);
        poi.push_back(0);
      }
    }
    if (m_Poi.size() > 1) poi.push_back(m_Poi.back());
    values.push_back(m_Values[2 * (n - 1)]);
    values.push_back(m_Values[2 * (n - 1) + 1]);
    if (values.size() != m_Values.size()) {
      m_Values = std::move(values);
      // Without marks of its own the record keeps none, although the zeros inserted above have
      // filled poi.
      if (!m_Poi.empty() && !poi.empty()) m_Poi = std::move(poi);
    }
  } else if (m_nType == 2 && n > 1) {
    float maxAbs = 0.0f, sumDiff = 0.0f;
    for (size_t i = 0; i < n; ++i) {
      const float v1 = m_Values[3 * i + 1], v2 = m_Values[3 * i + 2];
      maxAbs = std::max({maxAbs, std::fabs(v1), std::fabs(v2)});
      sumDiff += std::fabs(v1 - v2);
    }
    // A mean difference below one percent of the largest amount counts as a single curve: with a
    // maximum of 100, a mean of 0.5 does. Each point then keeps one value, chosen by the sign of
    // v1: (-40, -40.2) becomes (-40, 0) and (30, 30.1) becomes (0, 30.1). Curves that are zero
    // throughout fail the comparison and stay.
    if (sumDiff / static_cast<float>(n) < maxAbs / 100.0f) {
      for (size_t i = 0; i < n; ++i) {
        float& v1 = m_Values[3 * i + 1];
        float& v2 = m_Values[3 * i + 2];
        if (v1 < 0)
          v2 = 0.0f;
        else
          v1 = 0.0f;
      }
    }
  }
}

// Drops points lying close to the straight line from the last kept point to the next one; the
// first and last points stay. Deviations are measured against m_fMax - m_fMin, so UpdateMinMax
// must have run before.
void CBaseData::CResult::Thin() {
  if (m_nType != 0 && m_nType != 2) return;
  const size_t w = static_cast<size_t>(Width(m_nType));
  const size_t n = static_cast<size_t>(GetPointCount());
  if (n < 3) return;
  const float X = m_Values[(n - 1) * w] - m_Values[0];
  const float Y = m_fMax - m_fMin;
  if (X == 0.0f) return;
  std::vector<float> kept(m_Values.begin(), m_Values.begin() + static_cast<std::ptrdiff_t>(w));
  size_t a = 0;
  for (size_t p = 1; p + 1 < n; ++p) {
    const float* A = &m_Values[a * w];
    const float* P = &m_Values[p * w];
    const float* B = &m_Values[(p + 1) * w];
    const float h = (B[0] - P[0]) / X;
    // Decides where P and B share an x: h is 0 then and allBelow cannot hold. A repeated point
    // goes, a jump stays.
    bool allTiny = std::fabs(h) < 1e-6f;
    bool allBelow = true;
    for (size_t s = 1; s < w; ++s) {
      const float line = B[0] == A[0] ? A[s] : A[s] + (B[s] - A[s]) * (P[0] - A[0]) / (B[0] - A[0]);
      const float dev = line - P[s];
      // With no range to measure against, any deviation counts as infinite and keeps the point.
      const float d = Y != 0.0f ? dev / Y : (dev == 0.0f ? 0.0f : INFINITY);
      allTiny = allTiny && std::fabs(d) < 1e-6f;
      // The tolerance grows with the step to the next point: for a length of 10 and a step of 1, h
      // is 0.1 and the deviation may reach just under 1 % of the range. Every value of the point
      // must pass.
      allBelow = allBelow && std::fabs(d) < std::fabs(h) / 10.0f;
    }
    if (allTiny || allBelow) continue;  // P goes; the next point is tested against the same A
    kept.insert(kept.end(), P, P + w);
    a = p;
  }
  kept.insert(kept.end(), m_Values.end() - static_cast<std::ptrdiff_t>(w), m_Values.end());
  m_Values = std::move(kept);
}

void CBaseData::CResult::ExtendRange(float x) {
  m_fRangeMin = std::min(m_fRangeMin, x);
  m_fRangeMax = std::max(m_fRangeMax, x);
}

void CBaseData::CResult::Write(TD_HANDLE parent) {
  const TD_HANDLE e = MakeResultPath(parent, m_strPath);
  TREEDOC_SetString(e, "unit", m_strUnit.c_str());
  TREEDOC_SetInt(e, "nDigits", m_nDigits);
  // Must precede "data": ReadResultElement sizes its buffer from the length and refuses data that
  // comes first.
  TREEDOC_SetInt(e, "dataLength", GetPointCount());
  TREEDOC_SetBinData(e, "data", static_cast<int>(m_Values.size() * sizeof(float)), m_Values.data(), 1);
  TREEDOC_SetInt(e, "type", m_nType);
  TREEDOC_SetInt(e, "resType", m_nResType);
}

// --- Reading -------------------------------------------------------------------

void CBaseData::ReadResults(TD_HANDLE doc) {
  m_Results.clear();
  m_strResultMessage.clear();
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  if (!result) return;
  m_strResultMessage = TREEDOC_GetString(result, "message");
  const int nNode = TREEDOC_GetInt(result, "nNode");
  const int nElem = TREEDOC_GetInt(result, "nElem");
  for (TD_HANDLE c = TREEDOC_GetFirstChild(result); c; c = TREEDOC_GetNextChild(c))
    ReadResultElement(c, "", nNode, nElem);
}

// An element with title, length and data is a record and ends the descent; one lacking any of them
// is a group, whose title extends the path of its children. A damaged element is logged and
// skipped with everything below it, while its siblings are still read.
void CBaseData::ReadResultElement(TD_HANDLE element, const std::string& prefix, int nNode, int nElem) {
  const DepthGuard guard;
  if (t_nDepth > kMaxDepth) {
    LogSkipped(prefix, "zu tief verschachtelt");
    return;
  }
  const int type = TREEDOC_GetIntWithDefault(element, "type", 0, 0);
  if (type == -1) return;
  const int width = CResult::Width(type);

  CResult r;
  r.m_nType = type;
  r.m_nDefault = TREEDOC_GetInt(element, "default");
  r.m_nDigits = TREEDOC_GetIntWithDefault(element, "nDigits", 2, 0);
  bool hasTitle = false, hasLength = false, hasData = false;
  const char* problem = nullptr;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(element); a && !problem; a = TREEDOC_GetNextAttrHandle(a)) {
    const std::string name = TREEDOC_GetAttrNameByHandle(a);
    if (name == "title") {
      hasTitle = true;
      r.m_strTitle = TREEDOC_GetStringByHandle(a);
    } else if (name == "unit") {
      r.m_strUnit = TREEDOC_GetStringByHandle(a);
      if (r.m_strUnit == "-") r.m_strUnit.clear();
    } else if (name == "bAbsolut") {
      r.m_bAbsolut = TREEDOC_GetIntByHandle(a);
    } else if (name == "lkNr") {
      r.m_nLKNr = TREEDOC_GetIntByHandle(a);
    } else if (name == "resType") {
      r.m_nResType = TREEDOC_GetIntByHandle(a);
    } else if (name == "dataLength") {
      hasLength = true;
      // Wide enough that the product with the width cannot overflow before it is compared with
      // kMaxValues.
      const long long points = TREEDOC_GetIntByHandle(a);
      if (points < 0) {
        problem = "negative Länge";
      } else if (points > 0 && width == 0) {
        problem = "unbekannter Typ";
      } else if (points * width > kMaxValues) {
        problem = "zu viele Werte";
      } else {
        r.m_bPerNode = points == nNode ? 1 : 0;
        r.m_Values.assign(static_cast<size_t>(points * width), 0.0f);
        // A length of 0 ends the scan without a complaint; hasData is still false, so the element
        // is read as a group.
        if (r.m_Values.empty()) break;
      }
    } else if (name == "data") {
      hasData = true;
      if (r.m_Values.empty()) {
        problem = "\"data\" vor \"dataLength\"";
      } else {
        // A shorter binary leaves the rest 0, a longer one is cut.
        TREEDOC_GetBinDataByHandle(a, r.m_Values.data(), static_cast<int>(r.m_Values.size() * sizeof(float)));
      }
    } else if (name == "poi") {
      // Marks alone also make a record; its values then stay 0.
      hasData = true;
      const size_t count = width ? r.m_Values.size() / static_cast<size_t>(width) : 0;
      if (count == 0) {
        problem = r.m_Values.empty() ? "\"poi\" vor \"dataLength\"" : "\"poi\" ohne Punkte";
      } else {
        r.m_Poi.assign(count, 0);
        TREEDOC_GetBinDataByHandle(a, r.m_Poi.data(), static_cast<int>(count * sizeof(int)));
      }
    }
  }
  r.m_strPath = prefix.empty() ? r.m_strTitle : prefix + "\\" + r.m_strTitle;
  if (problem) {
    LogSkipped(r.m_strPath, problem);
    return;
  }
  if (hasTitle && hasLength && hasData) {
    // The extremes come first, so that they and their marks are taken from the points as stored,
    // not from inserted zeros.
    r.UpdateMinMax();
    if (r.m_nResType == -1) r.PrepareCurve();
    m_Results.push_back(r);
    return;
  }
  for (TD_HANDLE c = TREEDOC_GetFirstChild(element); c; c = TREEDOC_GetNextChild(c))
    ReadResultElement(c, r.m_strPath, nNode, nElem);
}

// Walks the path part by part, reusing elements that exist, so records of one group share its
// element. Returns the element of the last part.
TD_HANDLE CBaseData::MakeResultPath(TD_HANDLE parent, const std::string& path) {
  TD_HANDLE element = parent;
  std::string rest = path;
  for (;;) {
    const size_t slash = rest.find('\\');
    const std::string head = rest.substr(0, slash);
    const std::string name = TREEDOC_MakeValidElementName(head.c_str());
    TD_HANDLE child = TREEDOC_FindFirstChild(element, name.c_str());
    if (!child) child = TREEDOC_AddChildElement(element, name.c_str());
    // The title keeps the text that the element name may have changed; reading builds the path
    // from titles, so it comes back as it was.
    TREEDOC_SetString(child, "title", head.c_str());
    element = child;
    if (slash == std::string::npos) return element;
    rest.erase(0, slash + 1);
  }
}
