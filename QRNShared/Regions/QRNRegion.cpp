#include "QRNShared/Regions/QRNRegion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Twice the signed area of the triangle (a, b, c).
float Cross(const QRNRegionArea::Point& a, const QRNRegionArea::Point& b, const QRNRegionArea::Point& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool OnSegment(const QRNRegionArea::Point& a, const QRNRegionArea::Point& b, const QRNRegionArea::Point& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

bool SegmentsTouch(const QRNRegionArea::Point& a, const QRNRegionArea::Point& b, const QRNRegionArea::Point& c,
                   const QRNRegionArea::Point& d) {
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) || (d3 == 0 && OnSegment(a, b, c)) ||
         (d4 == 0 && OnSegment(a, b, d));
}

}  // namespace

bool QRNRegionArea::IsValid() const {
  if (m_points.size() < 3) return false;
  float twiceArea = 0.0f;
  for (size_t i = 0; i < m_points.size(); ++i) {
    const Point& a = m_points[i];
    const Point& b = m_points[(i + 1) % m_points.size()];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twiceArea) > 0.0f;
}

void QRNRegionArea::RecomputeBounds() {
  if (m_points.empty()) {
    m_minX = m_minY = m_maxX = m_maxY = 0.0f;
    return;
  }
  m_minX = m_maxX = m_points[0].x;
  m_minY = m_maxY = m_points[0].y;
  for (const Point& point : m_points) {
    m_minX = std::min(m_minX, point.x);
    m_maxX = std::max(m_maxX, point.x);
    m_minY = std::min(m_minY, point.y);
    m_maxY = std::max(m_maxY, point.y);
  }
}

bool QRNRegionArea::ContainsPoint(float x, float y) const {
  bool inside = false;
  for (size_t i = 0, j = m_points.size() - 1; i < m_points.size(); j = i++) {
    const Point& a = m_points[i];
    const Point& b = m_points[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool QRNRegionArea::OverlapsSquare(float x0, float y0, float x1, float y1) const {
  if (m_points.empty()) return false;
  // A corner of the polygon inside the square, a corner of the square inside the polygon, or crossing edges.
  for (const Point& point : m_points) {
    if (point.x >= x0 && point.x <= x1 && point.y >= y0 && point.y <= y1) return true;
  }
  const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (const Point& corner : corners) {
    if (ContainsPoint(corner.x, corner.y)) return true;
  }
  for (size_t i = 0; i < m_points.size(); ++i) {
    const Point& a = m_points[i];
    const Point& b = m_points[(i + 1) % m_points.size()];
    for (int k = 0; k < 4; ++k) {
      if (SegmentsTouch(a, b, corners[k], corners[(k + 1) % 4])) return true;
    }
  }
  return false;
}

float QRNRegionArea::GetWeightAt(float x, float y, float fallOff) const {
  if (m_points.size() < 3 || !ContainsPoint(x, y)) return 0.0f;
  if (fallOff < 1.0f) return 1.0f;
  // The squared distance to the nearest edge, the closing edge included.
  float nearest = FLT_MAX;
  for (size_t i = 0; i < m_points.size(); ++i) {
    const Point& a = m_points[i];
    const Point& b = m_points[(i + 1) % m_points.size()];
    const float toA = (x - a.x) * (x - a.x) + (y - a.y) * (y - a.y);
    const float toB = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
    const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    float squared = toA;
    if (length > 0.0f) {
      // The projection of a-p on a-b.
      const float along = (length * length - toB + toA) / (2.0f * length);
      squared = along >= length ? toB : along <= 0.0f ? toA : toA - along * along;
    }
    nearest = std::min(nearest, std::max(squared, 0.0f));
  }
  const float distance = std::sqrt(nearest);
  return fallOff <= distance ? 1.0f : distance / fallOff;
}

float QRNRegion::GetWeightAt(float x, float y) const {
  float weight = 0.0f;
  for (const std::unique_ptr<QRNRegionArea>& area : m_areas) {
    weight = std::max(weight, area->GetWeightAt(x, y, float(area->GetEdgeFallOff())));
  }
  return std::min(weight, 1.0f);
}

QRNRegionArea* QRNRegion::AddArea() {
  m_areas.push_back(std::make_unique<QRNRegionArea>());
  return m_areas.back().get();
}
