// The heightmap editor's selection (see HeightmapSelection.h).

#include "Mondrel/HeightMapEditor/HeightmapSelection.h"

#include <algorithm>
#include <climits>

// Leaves mode and points alone. The selection stays open, so the next Contains runs Close, which
// sorts and clamps the corners.
void HeightmapSelection::SetRectangle(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  // SelectionBounds lists left before top, so the arguments swap places here.
  m_bounds = SelectionBounds{left, top, right, bottom};
  m_closed = false;
  m_active = true;
}

SelectionBounds HeightmapSelection::GetBounds() const {
  if (m_mode != kModePolygon || m_closed) return m_bounds;
  // Minima start at the largest value and maxima at 0, so points with negative coordinates alone
  // still report right and bottom as 0.
  SelectionBounds bounds{INT32_MAX, INT32_MAX, 0, 0};
  for (int32_t i = 0; i < m_count; ++i) {
    bounds.left = std::min(bounds.left, m_points[i].x);
    bounds.top = std::min(bounds.top, m_points[i].y);
    bounds.right = std::max(bounds.right, m_points[i].x);
    bounds.bottom = std::max(bounds.bottom, m_points[i].y);
  }
  return bounds;
}

bool HeightmapSelection::AddPoint(int32_t x, int32_t y) {
  if (m_count > 0 && m_points[m_count - 1].x == x && m_points[m_count - 1].y == y) return false;
  // m_capacity goes up a block at a time: points 1 to 128 fit the first reserve, point 129 raises
  // it to 256.
  if (m_count >= m_capacity) {
    m_capacity += kCapacityStep;
    m_points.reserve(size_t(m_capacity));
  }
  // The first four points are appended without the run test. From the fifth on, (5, 0), (5, 10)
  // followed by (5, 20) turns the last point into (5, 20) and m_count stays.
  if (m_count > 3) {
    SelectionPoint& last = m_points[m_count - 1];
    const SelectionPoint& before = m_points[m_count - 2];
    if (x == last.x && x == before.x) {
      last.y = y;
    } else if (y == last.y && y == before.y) {
      last.x = x;
    } else {
      m_points.push_back(SelectionPoint{x, y});
      ++m_count;
    }
  } else {
    m_points.push_back(SelectionPoint{x, y});
    ++m_count;
  }
  // A moved point changes the outline as much as a new one.
  m_closed = false;
  m_active = m_count > 2;
  return true;
}

SelectionPoint HeightmapSelection::GetPoint(int32_t index) const {
  if (m_count == 0) return SelectionPoint{};
  return index >= 0 && index < m_count ? m_points[index] : m_points[0];
}

bool HeightmapSelection::IsInsidePolygon(int32_t x, int32_t y) const {
  int32_t crossings = 0;
  for (int32_t k = 0; k < m_count; ++k) {
    const SelectionPoint& first = m_points[k];
    // The modulo joins the last point back to the first, so the outline closes without a repeated
    // point.
    const SelectionPoint& second = m_points[(k + 1) % m_count];
    const int32_t previousY = m_points[(k + m_count - 1) % m_count].y;
    const int32_t x1 = first.x, y1 = first.y, x2 = second.x, y2 = second.y;
    // 1. A horizontal edge on the row.
    if (y1 == y && y2 == y) continue;
    // 2. Both ends left of the sample.
    if (x1 < x && x2 < x) continue;
    // 3. Both ends above or both below the row.
    if ((y1 > y && y2 > y) || (y1 < y && y2 < y)) continue;
    // 4. The row through the edge's first point counts there only at a local extreme.
    if (y1 == y) {
      // The edge ending at this point is left to the tests below, so an outline passing through
      // the row counts once. At a peak or dip this edge counts too, and the pair leaves the parity
      // unchanged.
      const bool extreme = (y1 > y2 && y1 > previousY) || (y1 < y2 && y1 < previousY);
      if (!extreme) continue;
    }
    // 5. Right of the sample, or the crossing lies right of it.
    if (x1 > x && x2 > x) {
      ++crossings;
      continue;
    }
    // y1 and y2 differ by now, so the divisor is not zero. Edge (0, 0) to (10, 10) on row 4 gives
    // 10 - 1 * 6 = 4: x 2 counts, x 4 does not.
    const double crossing = double(x2) - double(x1 - x2) / double(y1 - y2) * double(y2 - y);
    if (double(x) < crossing) ++crossings;
  }
  return (crossings & 1) != 0;
}

void HeightmapSelection::Close() {
  if (m_mode != kModePolygon) {
    const SelectionBounds b = m_bounds;
    m_bounds.left = std::clamp(std::min(b.left, b.right), 0, kWindowSize);
    m_bounds.right = std::clamp(std::max(b.left, b.right), 0, kWindowSize);
    m_bounds.top = std::clamp(std::min(b.top, b.bottom), 0, kWindowSize);
    m_bounds.bottom = std::clamp(std::max(b.top, b.bottom), 0, kWindowSize);
    m_closed = true;
    return;
  }
  // GetBounds returns the stored bounds while closed, so the flag has to drop before the points
  // are measured again.
  m_closed = false;
  SelectionBounds bounds = GetBounds();
  bounds.left = std::clamp(bounds.left, 0, kWindowSize - 1);
  bounds.top = std::clamp(bounds.top, 0, kWindowSize - 1);
  bounds.right = std::clamp(bounds.right, 0, kWindowSize - 1);
  bounds.bottom = std::clamp(bounds.bottom, 0, kWindowSize - 1);
  // Without points the extremes cross over: an empty area, not a mask sized from them.
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) bounds = SelectionBounds{0, 0, 0, 0};
  m_bounds = bounds;
  const int32_t width = bounds.right - bounds.left;
  const int32_t height = bounds.bottom - bounds.top;
  m_mask.assign(size_t(width) * size_t(height), 0);
  for (int32_t y = bounds.top; y < bounds.bottom; ++y) {
    for (int32_t x = bounds.left; x < bounds.right; ++x) {
      // Stored row by row from the top-left of the bounds; Contains must use the same index. With
      // left 10, right 15 and top 20, sample (12, 21) is entry 1 * 5 + 2 = 7.
      m_mask[size_t(y - bounds.top) * size_t(width) + size_t(x - bounds.left)] = IsInsidePolygon(x, y) ? 1 : 0;
    }
  }
  m_closed = true;
}

bool HeightmapSelection::Contains(int32_t x, int32_t y) {
  // Inversion has no effect without an active selection.
  if (!m_active) return true;
  if (!m_closed) Close();
  const bool inBounds = x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom;
  if (m_mode != kModePolygon) return inBounds != m_inverted;
  if (!inBounds) return m_inverted;
  const int32_t width = m_bounds.right - m_bounds.left;
  const bool inside = m_mask[size_t(y - m_bounds.top) * size_t(width) + size_t(x - m_bounds.left)] != 0;
  return inside != m_inverted;
}

void HeightmapSelection::ClearSelection() {
  m_bounds = SelectionBounds{};
  m_points.clear();
  m_points.shrink_to_fit();
  m_mask.clear();
  m_mask.shrink_to_fit();
  // Both counters shadow m_points, so they return to 0 together with it.
  m_capacity = 0;
  m_count = 0;
  m_active = false;
  m_closed = false;
}
