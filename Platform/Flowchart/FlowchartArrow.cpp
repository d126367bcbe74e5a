/*
 * Hit-tests an arrow by the distance from a point to each straight piece of its polyline.
 */
#include "Platform/Flowchart/FlowchartArrow.h"

#include <algorithm>
#include <cmath>

bool FlowchartArrow::IsNear(float x, float y, float tolerance) const {
  for (size_t i = 1; i < m_points.size(); ++i) {
    const FlowchartPoint& a = m_points[i - 1];
    const FlowchartPoint& b = m_points[i];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // Where the point projects onto the piece, 0 at a and 1 at b; a zero-length piece uses 0,
    // which avoids the division.
    float t = lengthSquared > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = a.x + t * dx - x, py = a.y + t * dy - y;
    if (std::sqrt(px * px + py * py) <= tolerance) return true;
  }
  return false;
}
