#pragma once
// QXHEMeshIntersections: every pair of crossing facets of two half-edge
// meshes with the segment along which they cross, found through a spatial
// index of each mesh. The crossing facets carry the "isct" mark while this
// object lives. The boolean operations cut each mesh's facets along these
// segments and leave the uncut facets to the inside/outside test.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHESpatialIndex.h"

#include <cstdint>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

class QXHEMesh;
struct QXHEFacet;
struct QXHEVertex;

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
  // Finds the crossings of every facet of a with the facets of b that its
  // triangle's cells hold, by the triangle-triangle test below; tolerance
  // places the crossings' ends on the facets' sides. Both meshes must
  // outlive this object and stay unchanged while it lives.
  QXHEMeshIntersections(const QXHEMesh& a, const QXHEMesh& b, float tolerance);
  // Takes the "isct" marks off both meshes' facets.
  ~QXHEMeshIntersections();
  QXHEMeshIntersections(const QXHEMeshIntersections&) = delete;
  QXHEMeshIntersections& operator=(const QXHEMeshIntersections&) = delete;

  // Makes mesh the first mesh (swapping the facets of each record when it
  // was the second) and groups the records by its facets in facet-list
  // order. A mesh that is neither is reported and nothing changes.
  void SortBy(const QXHEMesh* mesh);

  const QXHEMesh* GetFirst() const { return m_first; }
  const QXHEMesh* GetSecond() const { return m_second; }
  const std::vector<QXHEIntersectionRecord>& GetRecords() const { return m_records; }
  // Record i (reported, and the first record or an empty one, when out of range).
  const QXHEIntersectionRecord& GetIntersection(uint32_t i) const;
  // Whether point lies inside mesh (first or second): the ray along
  // direction crosses its facets an odd number of times. eps is the ray
  // test's determinant tolerance.
  bool CheckPointWithinVolume(const QXHEMesh* mesh, const NiPoint3& point, const NiPoint3& direction, float eps) const;
  // The hits counted by that test. When grazing is given, it is set when a
  // hit or near miss lies within a small band of a facet's side or corner,
  // where the facets sharing it may count it twice or not at all.
  uint32_t CountRayHits(const QXHEMesh* mesh, const NiPoint3& point, const NiPoint3& direction, float eps,
                        bool* grazing) const;
  // Whether facet (of either mesh) crosses a facet of the other mesh.
  bool IsIntersected(const QXHEFacet* facet) const { return m_intersected.count(facet) != 0; }
  // The crossing ends that lie on the edge between vertices a and b (either
  // order) strictly between them, so that both facets of the edge split it
  // at the same points. Empty for most edges.
  const std::vector<NiPoint3>& GetEdgePoints(const QXHEVertex* a, const QXHEVertex* b) const;

 private:
  using EdgeKey = std::pair<uintptr_t, uintptr_t>;  // the two vertices' addresses, lower first
  static EdgeKey MakeEdgeKey(const QXHEVertex* a, const QXHEVertex* b);
  void AddEdgePoints(const QXHEFacet& facet, const NiPoint3& point, float tolerance);

  const QXHEMesh* m_first;
  const QXHEMesh* m_second;
  std::vector<QXHEIntersectionRecord> m_records;
  QXHESpatialIndex m_firstIndex;
  QXHESpatialIndex m_secondIndex;
  mutable std::vector<QXHEFacet*> m_candidates;
  const QXHEIntersectionRecord m_noRecord;
  std::unordered_set<const QXHEFacet*> m_intersected;
  std::map<EdgeKey, std::vector<NiPoint3>> m_edgePoints;
  const std::vector<NiPoint3> m_noPoints;
};

// Whether p lies on the segment from a to b, strictly between its ends (its
// projection is within tolerance of it), with its parameter t along it.
bool IsPointOnSegment(const NiPoint3& p, const NiPoint3& a, const NiPoint3& b, float tolerance, float& t);

// Moeller's triangle-triangle test in its variant that gives the line of
// intersection: plane distances within 0.000001 count as 0; coplanar
// triangles answer whether they overlap in their plane, with coplanar set
// and the points unset.
bool TriTriIntersectWithIsectLine(const NiPoint3 v[3], const NiPoint3 u[3], bool& coplanar, NiPoint3& point0,
                                  NiPoint3& point1);

// The Moeller-Trumbore ray-triangle test: whether the ray from origin along
// direction meets the triangle (barycentric bounds inclusive), with its
// distance parameter t. No hit when the determinant lies strictly between
// -eps and eps. Past that check, t and (when asked) margin, the smallest of
// the three barycentric coordinates, are set even for a miss.
bool IntersectRayTriangle(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3 triangle[3], float eps,
                          float& t, float* margin = nullptr);
