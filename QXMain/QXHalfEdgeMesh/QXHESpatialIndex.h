#pragma once
// QXHESpatialIndex: a uniform grid over a half-edge mesh's bounds, each cell
// holding the facets whose triangles overlap its box. A cell is a tenth of
// the largest extent; an axis of zero extent (a flat mesh) gets one layer of
// cells, a mesh of one point none.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>
#include <vector>

class QXHEMesh;
struct QXHEFacet;

struct QXHESpatialCell {
  NiPoint3 centre;
  NiPoint3 halfSize;
  std::vector<QXHEFacet*> facets;
};

class QXHESpatialIndex {
 public:
  void Build(const QXHEMesh& mesh);
  // Appends to candidates, each once, the facets of the cells that facet's
  // triangle overlaps.
  void CollectFacetsOverlappingFacet(const QXHEFacet* facet, std::vector<QXHEFacet*>& candidates) const;
  // The same for the cells along the ray from point until it has left the
  // bounds.
  void CollectFacetsAlongRay(const NiPoint3& point, const NiPoint3& direction,
                             std::vector<QXHEFacet*>& candidates) const;

  uint32_t GetCountX() const { return m_countX; }
  uint32_t GetCountY() const { return m_countY; }
  uint32_t GetCountZ() const { return m_countZ; }
  const QXHESpatialCell& GetCell(uint32_t i, uint32_t j, uint32_t k) const {
    return m_cells[i + (j + k * m_countY) * m_countX];
  }

  // Akenine-Moeller's triangle-box overlap test (box by centre and half sizes).
  static bool TriangleOverlapsBox(const NiPoint3 triangle[3], const NiPoint3& centre, const NiPoint3& halfSize);

 private:
  void CollectOverlapping(const NiPoint3 triangle[3], std::vector<QXHEFacet*>& candidates) const;
  // The cell range, clamped to the grid, that a box from low to high covers;
  // false when it misses the grid.
  bool CellRange(const NiPoint3& low, const NiPoint3& high, uint32_t from[3], uint32_t to[3]) const;

  std::vector<QXHESpatialCell> m_cells;
  uint32_t m_countX = 0;
  uint32_t m_countY = 0;
  uint32_t m_countZ = 0;
  NiPoint3 m_min;
  NiPoint3 m_max;
  float m_cellSize = 0.0f;
};
