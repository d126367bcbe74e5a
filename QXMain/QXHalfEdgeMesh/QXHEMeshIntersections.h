#pragma once
// QXHEMeshIntersections: every pair of crossing facets of two half-edge
// meshes with the segment along which they cross. The boolean operations
// cut each mesh's facets along these segments and leave the uncut facets to
// the inside/outside test.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class QXHEMesh;
struct QXHEFacet;

// One crossing: facet belongs to the first mesh, otherFacet to the second.
struct QXHEIntersectionRecord {
  const QXHEFacet* facet = nullptr;
  const QXHEFacet* otherFacet = nullptr;
  NiPoint3 point0;  // the ends of the crossing segment (unset when coplanar)
  NiPoint3 point1;
  uint8_t coplanar = 0;  // the two facets lie in one plane and overlap there
};

class QXHEMeshIntersections {
 public:
  // Finds the crossings of every facet of a with every facet of b. Corners
  // within tolerance of the other facet's plane count as lying on it, and a
  // contact shorter than tolerance is a touch, not a crossing. Both meshes
  // must outlive this object and stay unchanged while it lives.
  QXHEMeshIntersections(const QXHEMesh& a, const QXHEMesh& b, float tolerance);
  ~QXHEMeshIntersections() = default;
  QXHEMeshIntersections(const QXHEMeshIntersections&) = delete;
  QXHEMeshIntersections& operator=(const QXHEMeshIntersections&) = delete;

  // Makes mesh the first mesh (swapping the facets of each record when it
  // was the second) and groups the records by its facets in facet-list
  // order. A mesh that is neither is reported and nothing changes.
  void SortBy(const QXHEMesh* mesh);

  const QXHEMesh* GetFirst() const { return m_first; }
  const QXHEMesh* GetSecond() const { return m_second; }
  const std::vector<QXHEIntersectionRecord>& GetRecords() const { return m_records; }
  // Whether facet (of either mesh) crosses a facet of the other mesh.
  bool IsIntersected(const QXHEFacet* facet) const { return m_intersected.count(facet) != 0; }

 private:
  const QXHEMesh* m_first;
  const QXHEMesh* m_second;
  std::vector<QXHEIntersectionRecord> m_records;
  std::unordered_set<const QXHEFacet*> m_intersected;
};

// The triangle-triangle test: whether the triangles a and b cross, with the
// ends of their common segment. Coplanar overlapping triangles answer true
// with coplanar set and the points unset. tolerance as above.
bool IntersectTriangles(const NiPoint3 a[3], const NiPoint3 b[3], float tolerance, NiPoint3& point0,
                        NiPoint3& point1, bool& coplanar);
