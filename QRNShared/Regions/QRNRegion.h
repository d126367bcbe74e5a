#pragma once
// QRNRegion: a region (form type 58) as far as the world data tools need it:
// its worldspace, its areas (each a polygon of world points with its bounds
// and edge fall-off) and its data blocks. The region record itself is kept as
// read until the region class reads its own sub-records, so areas and data
// are set by code. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/Regions/QRNRegionData.h"

class QRNWorldSpace;

// One area of a region: a closed polygon in world units.
class QRNRegionArea {
 public:
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
  };

  void AddPoint(float x, float y) { m_points.push_back({x, y}); }
  uint32_t GetPointCount() const { return uint32_t(m_points.size()); }
  // Three points or more enclosing a non-zero area.
  bool IsValid() const;
  // The bounds of the points (0 without points).
  void RecomputeBounds();
  float GetMinX() const { return m_minX; }
  float GetMinY() const { return m_minY; }
  float GetMaxX() const { return m_maxX; }
  float GetMaxY() const { return m_maxY; }
  // Whether the polygon and the square (x0, y0) - (x1, y1) share any area or border.
  bool OverlapsSquare(float x0, float y0, float x1, float y1) const;
  // World units over which the weight rises from 0 at the edge to 1 inside (1024 when new).
  uint32_t GetEdgeFallOff() const { return m_edgeFallOff; }
  void SetEdgeFallOff(uint32_t fallOff) { m_edgeFallOff = fallOff; }
  // The weight at (x, y), 0..1: 0 outside; inside, the distance to the nearest
  // edge divided by fallOff, capped at 1 (1 anywhere inside for a fall-off below 1).
  float GetWeightAt(float x, float y, float fallOff) const;

 private:
  bool ContainsPoint(float x, float y) const;

  std::vector<Point> m_points;
  float m_minX = 0.0f;
  float m_minY = 0.0f;
  float m_maxX = 0.0f;
  float m_maxY = 0.0f;
  uint32_t m_edgeFallOff = 1024;

 public:
  // Whether the point lies inside the polygon (the area test of border regions).
  bool IsPointInside(float x, float y) const { return ContainsPoint(x, y); }
};

class QRNRegion : public QRNPlaceholderForm {
 public:
  QRNRegion() : QRNPlaceholderForm(kFormTypeREGN) {}

  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  void SetWorldSpace(QRNWorldSpace* worldSpace) { m_worldSpace = worldSpace; }
  // Areas in list order; the region owns them.
  QRNRegionArea* AddArea();
  uint32_t GetAreaCount() const { return uint32_t(m_areas.size()); }
  QRNRegionArea* GetArea(uint32_t index) const { return index < m_areas.size() ? m_areas[index].get() : nullptr; }
  // The region's data blocks, one per kind.
  QRNRegionDataList& GetDataList() { return m_dataList; }
  const QRNRegionDataList& GetDataList() const { return m_dataList; }
  // The largest weight of the region's areas at (x, y), each with its own edge fall-off.
  float GetWeightAt(float x, float y) const;

 private:
  QRNWorldSpace* m_worldSpace = nullptr;
  std::vector<std::unique_ptr<QRNRegionArea>> m_areas;
  QRNRegionDataList m_dataList;
};
