#pragma once
// QRNRegionPointList: one area of a region, a closed polygon in the world's
// horizontal plane. The first point is the most recently added one (AddPoint
// pushes to the front); a loaded area keeps the file's order (AppendPoint).
// The closing edge runs from the last point back to the first. Bounds are
// cached and widen as points come; the weight query caches its last answer.
// Single-precision arithmetic throughout. UI thread only.

#include <cfloat>
#include <cstdint>
#include <optional>
#include <vector>

#include "QRNShared/Regions/QRNRegionPoint.h"

class QRNRegionPointList {
 public:
  static constexpr uint32_t kDefaultFallOff = 1024;

  QRNRegionPointList() = default;
  QRNRegionPointList(const QRNRegionPointList&) = delete;
  QRNRegionPointList& operator=(const QRNRegionPointList&) = delete;

  // False when the list has points and the first (last added) lies closer
  // than minSpacing, or when the new first point makes the open chain cross
  // itself; else the point goes to the front.
  bool AddPoint(const QRNRegionPoint& point, float minSpacing);
  // Appends as loaded: no spacing or crossing test.
  void AppendPoint(const QRNRegionPoint& point);
  // Inserts the point into the edge it lies on within tolerance (the closing
  // edge appends it); false for a negative tolerance, a point already there
  // or one on no edge.
  bool InsertPoint(const QRNRegionPoint& point, float tolerance);
  // Removes the point FindPoint finds; the bounds become unset.
  bool RemovePoint(const QRNRegionPoint& point, float tolerance);
  // The index of the first point equal to point (tolerance <= 0: exactly;
  // else within tolerance on both axes); -1 when none.
  int32_t FindPoint(const QRNRegionPoint& point, float tolerance) const;
  // Whether the point lies on an edge (the closing one included) within
  // tolerance; false for a negative tolerance or a point of the list.
  bool IsNearEdge(const QRNRegionPoint& point, float tolerance) const;
  void Clear();
  // A copy into target (a new list when null): the points in reverse order
  // (each through AddPoint with spacing 0) and the source's edge fall-off.
  QRNRegionPointList* Copy(QRNRegionPointList* target) const;
  void Offset(float dx, float dy);
  // Moves the point at index (a vertex dragged in the region window); the bounds become unset.
  void SetPoint(uint32_t index, const QRNRegionPoint& point);

  float GetMinX() const;
  float GetMaxX() const;
  float GetMinY() const;
  float GetMaxY() const;
  void ResetBounds();

  bool HasCrossingEdges(bool closed) const;
  // Not valid: fewer than three points (when requireThree) or crossing edges.
  bool IsValid(bool requireThree = true) const;
  bool IsInside(const QRNRegionPoint& point) const;
  // The region generation's name for IsInside.
  bool Contains(const QRNRegionPoint& point) const { return IsInside(point); }
  // 0 outside; inside, the distance to the nearest edge over fallOff, capped
  // at 1 (1 anywhere inside for a fall-off below 1).
  float GetWeightAt(const QRNRegionPoint& point, float fallOff) const;
  bool OverlapsRect(const QRNRegionPoint& minCorner, const QRNRegionPoint& maxCorner) const;
  // Whether the segment a-b crosses an edge of the closed polygon (three points or more).
  bool SegmentCrossesEdge(const QRNRegionPoint& a, const QRNRegionPoint& b) const;

  uint32_t GetEdgeFallOff() const { return m_edgeFallOff; }
  void SetEdgeFallOff(uint32_t fallOff) { m_edgeFallOff = fallOff; }
  uint32_t GetPointCount() const { return uint32_t(m_points.size()); }
  const QRNRegionPoint& GetPoint(uint32_t index) const { return m_points[index]; }

  // The crossing test of two segments (parallel ones with overlapping boxes count).
  static bool SegmentsCross(const QRNRegionPoint& a, const QRNRegionPoint& b, const QRNRegionPoint& c,
                            const QRNRegionPoint& d);
  // Whether p lies on segment a-b within tolerance.
  static bool OnSegment(const QRNRegionPoint& a, const QRNRegionPoint& b, const QRNRegionPoint& p, float tolerance);

 private:
  struct WeightQuery {
    QRNRegionPoint point;
    float fallOff = 0.0f;
    float weight = 0.0f;
  };

  void Widen(const QRNRegionPoint& point);
  const QRNRegionPoint& Next(size_t index) const { return m_points[(index + 1) % m_points.size()]; }

  std::vector<QRNRegionPoint> m_points;
  mutable std::optional<WeightQuery> m_lastQuery;
  float m_minX = FLT_MAX;
  float m_minY = FLT_MAX;
  float m_maxX = -FLT_MAX;
  float m_maxY = -FLT_MAX;
  uint32_t m_edgeFallOff = kDefaultFallOff;
};
