/*
 * Keeps a polygon's outline and answers questions about it: whether it holds a point, meets a
 * rectangle, or how much a point inside weighs. AddPoint and InsertPoint test a point before
 * taking it, while AppendPoint and SetPoint take it as given, so IsValid has to judge the result.
 * Added points widen the cached bounds; a removal or a move unsets them, and the getters then scan
 * the points. IsInside starts from those bounds, and GetWeightAt and OverlapsRect build on
 * IsInside.
 */
#include "QRNShared/Regions/QRNRegionPointList.h"

#include <algorithm>
#include <cmath>

// After the box test, s / r is the crossing's position along a-b and t / r along c-d, each from 0
// to 1 when the segments meet. Comparing with r avoids the division, so the signs turn round for a
// negative r. (0,0)-(4,4) and (0,4)-(4,0) give r = -32, s = -16 and t = -16: the middle of both.
// Touching ends count as crossing.
bool QRNRegionPointList::SegmentsCross(const QRNRegionPoint& a, const QRNRegionPoint& b, const QRNRegionPoint& c,
                                       const QRNRegionPoint& d) {
  if (std::min(c.x, d.x) > std::max(a.x, b.x) || std::max(c.x, d.x) < std::min(a.x, b.x)) return false;
  if (std::min(c.y, d.y) > std::max(a.y, b.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return false;
  const float r = (c.x - d.x) * (b.y - a.y) - (b.x - a.x) * (c.y - d.y);
  // Parallel or collinear with overlapping boxes.
  if (r == 0.0f) return true;
  const float s = (c.y - d.y) * (a.x - c.x) - (c.x - d.x) * (a.y - c.y);
  const float t = (b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x);
  if (r > 0.0f) return s >= 0.0f && s <= r && t >= 0.0f && t <= r;
  return s <= 0.0f && s >= r && t <= 0.0f && t >= r;
}

bool QRNRegionPointList::OnSegment(const QRNRegionPoint& a, const QRNRegionPoint& b, const QRNRegionPoint& p,
                                   float tolerance) {
  const float e = DistanceSquared(&a, &b);
  const float f = DistanceSquared(&p, &a);
  const float g = DistanceSquared(&p, &b);
  const float tolerance2 = tolerance * tolerance;
  // A right angle at a, or at b in the next test, makes that end the nearest place. Two equal ends
  // also stop here (e is 0, f equals g), which keeps the division below from a zero.
  if (g == f + e) return f <= tolerance2;
  if (f == g + e) return g <= tolerance2;
  if (g >= f + e) return false;
  // Law of cosines: along is the distance from a to the foot of the perpendicular. For a (0,0), b
  // (10,0) and p (4,1), e = 100, f = 17 and g = 37 give along = 4, leaving 17 - 16 = 1 as the
  // squared distance from the line.
  const float along = (f + e - g) / (2.0f * std::sqrt(e));
  return f - along * along <= tolerance2;
}

void QRNRegionPointList::Widen(const QRNRegionPoint& point) {
  m_minX = std::min(m_minX, point.x);
  m_minY = std::min(m_minY, point.y);
  m_maxX = std::max(m_maxX, point.x);
  m_maxY = std::max(m_maxY, point.y);
}

bool QRNRegionPointList::AddPoint(const QRNRegionPoint& point, float minSpacing) {
  // A spacing of 0 refuses nothing, as no squared distance is below 0; Copy relies on this.
  if (!m_points.empty() && DistanceSquared(&m_points.front(), &point) < minSpacing * minSpacing) return false;
  m_points.insert(m_points.begin(), point);
  // The point must be in the list to be tested, so a refusal takes it out again, and the bounds
  // widen only once it has passed.
  if (HasCrossingEdges(false)) {
    m_points.erase(m_points.begin());
    return false;
  }
  Widen(point);
  return true;
}

void QRNRegionPointList::AppendPoint(const QRNRegionPoint& point) {
  m_points.push_back(point);
  Widen(point);
}

bool QRNRegionPointList::InsertPoint(const QRNRegionPoint& point, float tolerance) {
  if (tolerance < 0.0f || m_points.empty() || FindPoint(point, tolerance) >= 0) return false;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    if (!OnSegment(m_points[i], m_points[i + 1], point, tolerance)) continue;
    // Index i + 1 puts the point between the ends of its edge; the first edge that fits wins.
    m_points.insert(m_points.begin() + std::ptrdiff_t(i + 1), point);
    Widen(point);
    return true;
  }
  if (!OnSegment(m_points.back(), m_points.front(), point, tolerance)) return false;
  m_points.push_back(point);
  Widen(point);
  return true;
}

bool QRNRegionPointList::RemovePoint(const QRNRegionPoint& point, float tolerance) {
  const int32_t index = FindPoint(point, tolerance);
  if (index < 0) return false;
  m_points.erase(m_points.begin() + index);
  // The removed point may have been an extreme, and Widen can only grow the bounds.
  ResetBounds();
  return true;
}

int32_t QRNRegionPointList::FindPoint(const QRNRegionPoint& point, float tolerance) const {
  // Identity goes first: a reference to a held point finds that very entry, even when an earlier
  // one has equal coordinates.
  for (size_t i = 0; i < m_points.size(); ++i) {
    const QRNRegionPoint& held = m_points[i];
    if (&held == &point) return int32_t(i);
  }
  for (size_t i = 0; i < m_points.size(); ++i) {
    const QRNRegionPoint& held = m_points[i];
    const bool found = tolerance <= 0.0f ? held.x == point.x && held.y == point.y
                                         : std::fabs(held.x - point.x) <= tolerance &&
                                               std::fabs(held.y - point.y) <= tolerance;
    if (found) return int32_t(i);
  }
  return -1;
}

bool QRNRegionPointList::IsNearEdge(const QRNRegionPoint& point, float tolerance) const {
  if (tolerance < 0.0f || m_points.empty() || FindPoint(point, tolerance) >= 0) return false;
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (OnSegment(m_points[i], Next(i), point, tolerance)) return true;
  }
  return false;
}

void QRNRegionPointList::Clear() {
  m_points.clear();
  ResetBounds();
}

QRNRegionPointList* QRNRegionPointList::Copy(QRNRegionPointList* target) const {
  // The caller owns a list created here.
  if (target == nullptr) target = new QRNRegionPointList();
  // The copy keeps the source's fall-off, so that a copied region saves what it was given.
  target->m_edgeFallOff = m_edgeFallOff;
  // Points already in target stay, behind the new ones; P0, P1, P2 arrive as P2, P1, P0.
  for (const QRNRegionPoint& point : m_points) target->AddPoint(point, 0.0f);
  return target;
}

void QRNRegionPointList::Offset(float dx, float dy) {
  for (QRNRegionPoint& point : m_points) {
    point.x += dx;
    point.y += dy;
  }
  // Unset bounds stay unset: a world-sized offset is lost in rounding when added to FLT_MAX.
  m_minX += dx;
  m_maxX += dx;
  m_minY += dy;
  m_maxY += dy;
}

void QRNRegionPointList::SetPoint(uint32_t index, const QRNRegionPoint& point) {
  if (index >= m_points.size()) return;
  m_points[index] = point;
  // The cached weight was measured against the old outline.
  m_lastQuery.reset();
  ResetBounds();
}

// A scanned value isn't stored, so unset bounds cost a pass on each call; an empty list gives
// FLT_MAX. The other three getters work alike.
float QRNRegionPointList::GetMinX() const {
  if (m_minX != FLT_MAX) return m_minX;
  float value = FLT_MAX;
  for (const QRNRegionPoint& point : m_points) value = std::min(value, point.x);
  return value;
}

float QRNRegionPointList::GetMaxX() const {
  if (m_maxX != -FLT_MAX) return m_maxX;
  float value = -FLT_MAX;
  for (const QRNRegionPoint& point : m_points) value = std::max(value, point.x);
  return value;
}

float QRNRegionPointList::GetMinY() const {
  if (m_minY != FLT_MAX) return m_minY;
  float value = FLT_MAX;
  for (const QRNRegionPoint& point : m_points) value = std::min(value, point.y);
  return value;
}

float QRNRegionPointList::GetMaxY() const {
  if (m_maxY != -FLT_MAX) return m_maxY;
  float value = -FLT_MAX;
  for (const QRNRegionPoint& point : m_points) value = std::max(value, point.y);
  return value;
}

void QRNRegionPointList::ResetBounds() {
  m_minX = m_minY = FLT_MAX;
  m_maxX = m_maxY = -FLT_MAX;
}

bool QRNRegionPointList::HasCrossingEdges(bool closed) const {
  const size_t count = m_points.size();
  // Up to three points, every pair of edges shares an end, so there is nothing to test.
  if (count <= 3) return false;
  // Edge i runs from point i to point i + 1; the closing edge from the last point to the first.
  for (size_t i = 0; i + 1 < count; ++i) {
    // Starts at i + 2 because the next edge shares point i + 1, and SegmentsCross counts a shared
    // end as a crossing.
    for (size_t j = i + 2; j + 1 < count; ++j) {
      if (SegmentsCross(m_points[i], m_points[i + 1], m_points[j], m_points[j + 1])) return true;
    }
    // The first edge shares the first point with the closing edge, the one before it the last.
    if (closed && i != 0 && i + 2 < count &&
        SegmentsCross(m_points[i], m_points[i + 1], m_points[count - 1], m_points[0])) {
      return true;
    }
  }
  return false;
}

bool QRNRegionPointList::IsValid(bool requireThree) const {
  if (requireThree && m_points.size() < 3) return false;
  return !HasCrossingEdges(true);
}

bool QRNRegionPointList::IsInside(const QRNRegionPoint& point) const {
  if (m_points.size() < 3) return false;
  const float x = point.x;
  const float y = point.y;
  if (x < GetMinX() || x > GetMaxX() || y < GetMinY() || y > GetMaxY()) return false;
  // A ray towards +x; each edge counts when y is at or above one end and below the other.
  uint32_t crossings = 0;
  for (size_t i = 0; i < m_points.size(); ++i) {
    const QRNRegionPoint& p = m_points[i];
    const QRNRegionPoint& n = Next(i);
    // The half-open rule counts a corner where the outline passes through the ray's height once,
    // not once for each of its two edges. It also skips level edges, so p.y - n.y below isn't
    // zero.
    const bool spans = (y < p.y && y >= n.y) || (y >= p.y && y < n.y);
    if (!spans) continue;
    if (x < p.x && x < n.x) {
      ++crossings;
    } else if ((p.x > x) != (n.x > x)) {
      // Where the edge meets the ray's height: p (0,0), n (10,10) and y = 4 give 10 - 1 * 6 = 4,
      // so x = 3 counts and x = 4 doesn't.
      const float edgeX = n.x - (p.x - n.x) / (p.y - n.y) * (n.y - y);
      if (x < edgeX) ++crossings;
    }
  }
  return (crossings & 1) != 0;
}

float QRNRegionPointList::GetWeightAt(const QRNRegionPoint& point, float fallOff) const {
  // A hit skips the polygon test too. Only weights measured further down are stored, not the early
  // 0 and 1.
  if (m_lastQuery && PointsEqual(m_lastQuery->point, point) && std::fabs(m_lastQuery->fallOff - fallOff) <= 0.001f) {
    return m_lastQuery->weight;
  }
  if (!IsInside(point)) return 0.0f;
  if (fallOff < 1.0f) return 1.0f;
  float nearest = FLT_MAX;
  for (size_t i = 0; i < m_points.size(); ++i) {
    const QRNRegionPoint& a = m_points[i];
    const QRNRegionPoint& b = Next(i);
    const float e = DistanceSquared(&point, &a);
    const float f = DistanceSquared(&point, &b);
    const float g = Distance(&a, &b);
    float squared = e;
    // An edge of two equal points is a point: its distance is e.
    if (g > 0.0f) {
      const float along = (g * g - f + e) / (2.0f * g);
      // A foot beyond either end uses that end's distance. For a (0,0), b (10,0) and a point
      // (4,3), along = (100 - 45 + 25) / 20 = 4 and squared = 25 - 16 = 9.
      squared = along >= g ? f : along <= 0.0f ? e : e - along * along;
    }
    nearest = std::min(nearest, squared);
  }
  // Rounding can take e - along * along just below 0 for a point on an edge, and its root would be
  // NaN.
  const float distance = std::sqrt(std::max(nearest, 0.0f));
  // With a fall-off of 1024, a point 256 from the nearest edge weighs 0.25.
  const float weight = fallOff <= distance ? 1.0f : distance / fallOff;
  m_lastQuery = WeightQuery{point, fallOff, weight};
  return weight;
}

// A segment wholly inside the polygon meets no edge and gives false.
bool QRNRegionPointList::SegmentCrossesEdge(const QRNRegionPoint& a, const QRNRegionPoint& b) const {
  if (m_points.size() < 3) return false;
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (SegmentsCross(a, b, m_points[i], Next(i))) return true;
  }
  return false;
}

bool QRNRegionPointList::OverlapsRect(const QRNRegionPoint& minCorner, const QRNRegionPoint& maxCorner) const {
  if (!IsValid(true)) return false;
  const float x0 = minCorner.x, y0 = minCorner.y, x1 = maxCorner.x, y1 = maxCorner.y;
  // The rectangle holds the area's bounds (truncated to whole units).
  if (x0 <= std::trunc(GetMinX()) && x1 > std::trunc(GetMaxX()) && y0 <= std::trunc(GetMinY()) &&
      y1 > std::trunc(GetMaxY())) {
    return true;
  }
  // Catches a rectangle wholly inside the area, whose sides cross no edge.
  if (IsInside({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f})) return true;
  // The far sides are drawn in so that an area merely touching them doesn't count: a rectangle
  // ending at 100 is tested at 99.999.
  const float right = x1 - 0.001f;
  const float top = y1 - 0.001f;
  return SegmentCrossesEdge({x0, y0}, {right, y0}) || SegmentCrossesEdge({x0, y0}, {x0, top}) ||
         SegmentCrossesEdge({right, y0}, {right, top}) || SegmentCrossesEdge({x0, top}, {right, top});
}
