/*
 * Bins a mesh's facets into a uniform grid of boxes and finds the facets that may lie near a
 * triangle or along a ray. Build sizes the grid from the mesh bounds and stores a facet in every
 * cell its triangle overlaps; a query picks a clamped cell range, runs the same overlap test on
 * those boxes and gathers their facets. The results are candidates by cell, so the facets
 * themselves still have to be tested. The grid is a snapshot: Build must run before a query and
 * again after the mesh changes.
 */
#include "QXMain/QXHalfEdgeMesh/QXHESpatialIndex.h"

#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

#include <algorithm>
#include <cmath>

namespace {

float Component(const NiPoint3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

uint32_t CellsAlong(float extent, float cellSize) {
  if (extent <= 0.0f) return 1;  // a flat axis still holds one layer
  // Rounds up so that the last layer reaches the far bound: an extent of 2.2 with cells of 0.5
  // gives 4.4, so 5 layers.
  return std::max<uint32_t>(1, static_cast<uint32_t>(std::ceil(extent / cellSize)));
}

// The plane through vertex with normal against the box of half sizes at the origin.
bool PlaneOverlapsBox(const NiPoint3& normal, const NiPoint3& vertex, const NiPoint3& half) {
  // Low becomes the box corner farthest against the normal and high the one farthest along it,
  // both relative to vertex; the plane cuts the box when they lie on different sides. With normal
  // (0,0,1), half size 1 and vertex z 2, low.z is -3 and high.z is -1: both are behind the plane,
  // so it misses the box.
  NiPoint3 low, high;
  float* l[3] = {&low.x, &low.y, &low.z};
  float* h[3] = {&high.x, &high.y, &high.z};
  for (int q = 0; q < 3; ++q) {
    const float v = Component(vertex, q);
    const float m = Component(half, q);
    if (Component(normal, q) > 0.0f) {
      *l[q] = -m - v;
      *h[q] = m - v;
    } else {
      *l[q] = m - v;
      *h[q] = -m - v;
    }
  }
  if (normal.Dot(low) > 0.0f) return false;
  return normal.Dot(high) >= 0.0f;
}

// A cell's box grown by a hair: facets on the bounds lie on the outer cells'
// faces, where rounding of the centres would otherwise drop them.
bool OverlapsCell(const NiPoint3 t[3], const QXHESpatialCell& cell) {
  return QXHESpatialIndex::TriangleOverlapsBox(t, cell.centre, cell.halfSize * 1.0001f);
}

}  // namespace

bool QXHESpatialIndex::TriangleOverlapsBox(const NiPoint3 triangle[3], const NiPoint3& centre,
                                           const NiPoint3& half) {
  // Separating axis test with the box moved to the origin: one axis on which the two projections
  // are apart proves a miss. The comparisons are strict, so mere touching counts as overlap.
  const NiPoint3 v[3] = {triangle[0] - centre, triangle[1] - centre, triangle[2] - centre};
  const NiPoint3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  const NiPoint3 axes[3] = {NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)};
  // The nine axes across each box axis and triangle edge.
  for (const NiPoint3& edge : edges) {
    for (const NiPoint3& unit : axes) {
      // An edge parallel to the box axis gives a zero axis, where the projections and the radius
      // are 0 and nothing is rejected.
      const NiPoint3 axis = unit.Cross(edge);
      const float p0 = axis.Dot(v[0]), p1 = axis.Dot(v[1]), p2 = axis.Dot(v[2]);
      const float radius = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
      if (std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius) return false;
    }
  }
  // The box's own axes.
  for (int q = 0; q < 3; ++q) {
    const float a = Component(v[0], q), b = Component(v[1], q), c = Component(v[2], q);
    const float m = Component(half, q);
    if (std::min({a, b, c}) > m || std::max({a, b, c}) < -m) return false;
  }
  // The triangle's plane.
  return PlaneOverlapsBox(edges[0].Cross(edges[1]), v[0], half);
}

void QXHESpatialIndex::Build(const QXHEMesh& mesh) {
  QXHEProfile::BeginEvent("csidx");
  m_cells.clear();
  QXHEMeshUtils::ComputeBounds(mesh, m_min, m_max);
  const NiPoint3 extent = m_max - m_min;
  m_cellSize = std::max({extent.x, extent.y, extent.z}) / 10.0f;
  if (m_cellSize > 0.0f) {
    m_countX = CellsAlong(extent.x, m_cellSize);
    m_countY = CellsAlong(extent.y, m_cellSize);
    m_countZ = CellsAlong(extent.z, m_cellSize);
  } else {
    m_countX = m_countY = m_countZ = 0;  // no extent at all: nothing to find
  }
  m_cells.resize(static_cast<size_t>(m_countX) * m_countY * m_countZ);
  const float half = m_cellSize / 2.0f;
  for (uint32_t k = 0; k < m_countZ; ++k) {
    for (uint32_t j = 0; j < m_countY; ++j) {
      for (uint32_t i = 0; i < m_countX; ++i) {
        // x runs fastest, then y, then z, as in GetCell: with counts 10, 5 and 1, cell (3,2,0) is
        // at 3 + 2 * 10 = 23.
        QXHESpatialCell& cell = m_cells[i + (j + k * m_countY) * m_countX];
        cell.centre = m_min + NiPoint3(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)) * m_cellSize +
                      NiPoint3(half, half, half);
        cell.halfSize = NiPoint3(half, half, half);
      }
    }
  }
  if (!m_cells.empty()) {
    for (QXHEFacet* facet : mesh.GetFacets()) {
      NiPoint3 t[3];
      if (!QXHEMesh::GetFacetCorners(*facet, t)) continue;
      uint32_t from[3], to[3];
      const NiPoint3 low(std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}),
                         std::min({t[0].z, t[1].z, t[2].z}));
      const NiPoint3 high(std::max({t[0].x, t[1].x, t[2].x}), std::max({t[0].y, t[1].y, t[2].y}),
                          std::max({t[0].z, t[1].z, t[2].z}));
      if (!CellRange(low, high, from, to)) continue;
      for (uint32_t k = from[2]; k <= to[2]; ++k) {
        for (uint32_t j = from[1]; j <= to[1]; ++j) {
          for (uint32_t i = from[0]; i <= to[0]; ++i) {
            QXHESpatialCell& cell = m_cells[i + (j + k * m_countY) * m_countX];
            if (OverlapsCell(t, cell)) cell.facets.push_back(facet);
          }
        }
      }
    }
  }
  QXHEProfile::EndEvent("csidx", "Created spacial index");
}

bool QXHESpatialIndex::CellRange(const NiPoint3& low, const NiPoint3& high, uint32_t from[3], uint32_t to[3]) const {
  // An empty grid also covers a cell size of 0, so the divisions below never see one.
  if (m_cells.empty()) return false;
  const uint32_t counts[3] = {m_countX, m_countY, m_countZ};
  for (int q = 0; q < 3; ++q) {
    // One cell of slack each way: the box test itself decides.
    const float a = std::floor((Component(low, q) - Component(m_min, q)) / m_cellSize) - 1.0f;
    const float b = std::floor((Component(high, q) - Component(m_min, q)) / m_cellSize) + 1.0f;
    // Tested before clamping, while a and b may still lie outside the grid. A box from 3.4 to 4.2
    // cells along an axis of 10 gives the range 2 to 5.
    if (b < 0.0f || a > static_cast<float>(counts[q] - 1)) return false;
    from[q] = static_cast<uint32_t>(std::max(a, 0.0f));
    to[q] = static_cast<uint32_t>(std::min(b, static_cast<float>(counts[q] - 1)));
  }
  return true;
}

void QXHESpatialIndex::CollectOverlapping(const NiPoint3 t[3], std::vector<QXHEFacet*>& candidates) const {
  uint32_t from[3], to[3];
  const NiPoint3 low(std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}),
                     std::min({t[0].z, t[1].z, t[2].z}));
  const NiPoint3 high(std::max({t[0].x, t[1].x, t[2].x}), std::max({t[0].y, t[1].y, t[2].y}),
                      std::max({t[0].z, t[1].z, t[2].z}));
  if (!CellRange(low, high, from, to)) return;
  for (uint32_t k = from[2]; k <= to[2]; ++k) {
    for (uint32_t j = from[1]; j <= to[1]; ++j) {
      for (uint32_t i = from[0]; i <= to[0]; ++i) {
        const QXHESpatialCell& cell = m_cells[i + (j + k * m_countY) * m_countX];
        if (cell.facets.empty() || !OverlapsCell(t, cell)) continue;
        for (QXHEFacet* facet : cell.facets) {
          // A facet is stored in every cell it overlaps, hence the lookup; it is linear and also
          // skips facets the caller had already put in.
          if (std::find(candidates.begin(), candidates.end(), facet) == candidates.end()) candidates.push_back(facet);
        }
      }
    }
  }
}

void QXHESpatialIndex::CollectFacetsOverlappingFacet(const QXHEFacet* facet, std::vector<QXHEFacet*>& candidates) const {
  NiPoint3 t[3];
  if (facet != nullptr && QXHEMesh::GetFacetCorners(*facet, t)) CollectOverlapping(t, candidates);
}

void QXHESpatialIndex::CollectFacetsAlongRay(const NiPoint3& point, const NiPoint3& direction,
                                             std::vector<QXHEFacet*>& candidates) const {
  NiPoint3 d = direction;
  d.Unitize();
  // Long enough to leave the bounds from wherever the point lies: a ray cut
  // at the diagonal from a point outside would miss the far side's facets.
  const NiPoint3 end = point + d * ((m_max - m_min).Length() + (point - m_min).Length());
  // The segment goes in as a triangle with two equal corners. Its normal is zero, so the plane
  // test passes and the edge and box axes decide. From (-10,0,0) with bounds (0,0,0) to (3,4,0)
  // its length is 5 + 10 = 15.
  const NiPoint3 segment[3] = {point, end, end};
  CollectOverlapping(segment, candidates);
}
