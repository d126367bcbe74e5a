/*
 * Answers yes/no questions about vertices and facets and does the small geometry they share. The
 * vertex tests turn around a vertex through QXHEMesh's fan functions, while the facet tests follow
 * next and pair directly. The point-on-line functions all build on ProjectParameter, so they treat
 * a zero-length line alike. Nothing here changes the mesh.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// If one fan of three half-edges and another of two meet at the vertex, the count from its edge is
// 3 against a refCount of 5, so the answer is true.
bool QXHEMeshUtils::IsBowtieVertex(const QXHEVertex* vertex) {
  return static_cast<int32_t>(QXHEMesh::CountFan(vertex)) != vertex->refCount;
}

// Gives false when the walk passes kMaxFanSteps without meeting an open or border half-edge.
bool QXHEMeshUtils::IsBoundaryVertex(const QXHEVertex* vertex) {
  QXHEHalfEdge* first = QXHEMesh::FindFirstEdgeCCW(vertex->edge);
  uint32_t steps = 0;
  for (QXHEHalfEdge* e = first; e != nullptr; e = QXHEMesh::NextEdgeAroundVertex(e, first)) {
    if (e->state == QXHEHalfEdge::OPEN || e->state == QXHEHalfEdge::BORDER) return true;
    if (++steps > QXHEMesh::kMaxFanSteps) break;
  }
  return false;
}

bool QXHEMeshUtils::IsIsolatedFacet(const QXHEFacet* facet) {
  const QXHEHalfEdge* e = facet->edge;
  return e->state == QXHEHalfEdge::OPEN && e->next->state == QXHEHalfEdge::OPEN &&
         e->next->next->state == QXHEHalfEdge::OPEN;
}

// Compares all nine pairings of half-edges. Adjacency means linked through pair: facets that
// merely have corners at equal positions do not count.
bool QXHEMeshUtils::AreFacetsAdjacent(const QXHEFacet* f0, const QXHEFacet* f1) {
  if (f0 == nullptr || f1 == nullptr || f0->edge == nullptr || f1->edge == nullptr) return false;
  const QXHEHalfEdge* e1 = f1->edge;
  for (int i = 0; i < 3; ++i, e1 = e1->next) {
    const QXHEHalfEdge* e0 = f0->edge;
    for (int j = 0; j < 3; ++j, e0 = e0->next) {
      if (e1->pair == e0) return true;
    }
  }
  return false;
}

NiPoint3 QXHEMeshUtils::FacetNormal(const QXHEFacet* facet) {
  NiPoint3 corners[3];
  if (facet == nullptr || !QXHEMesh::GetFacetCorners(*facet, corners)) return NiPoint3();
  return TriangleNormal(corners[0], corners[1], corners[2], nullptr);
}

// For (0,0,0), (2,0,0), (0,2,0) the cross product is (0,0,4): area 2, normal (0,0,1). The area is
// set even when the triangle is too thin for a normal.
NiPoint3 QXHEMeshUtils::TriangleNormal(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, float* area) {
  const NiPoint3 cross = (b - a).Cross(c - a);
  const float length = cross.Length();
  if (area != nullptr) *area = length * 0.5f;
  return length > 0.000001f ? cross / length : NiPoint3();
}

// With a (0,0,0), b (4,0,0) and p (1,3,0) this is 4 / 16 = 0.25. The check on squared avoids
// dividing by zero.
float QXHEMeshUtils::ProjectParameter(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p) {
  const NiPoint3 line = b - a;
  const float squared = line.Dot(line);
  return squared > 0.0f ? (p - a).Dot(line) / squared : 0.0f;
}

NiPoint3 QXHEMeshUtils::ClosestPointOnLine(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p) {
  return a + (b - a) * ProjectParameter(a, b, p);
}

// eps widens the segment sideways but not past its ends: a point just before a has a negative t
// and fails, however large eps is.
bool QXHEMeshUtils::PointOnSegment(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p, float eps) {
  const float t = ProjectParameter(a, b, p);
  return t >= 0.0f && t <= 1.0f && ArePointsEqual(a + (b - a) * t, p, eps);
}

bool ArePointsEqual(const NiPoint3& a, const NiPoint3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The box starts inside out so that the first vertex sets both corners.
void QXHEMeshUtils::ComputeBounds(const QXHEMesh& mesh, NiPoint3& min, NiPoint3& max) {
  min = NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX);
  max = NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (const QXHEVertex* vertex : mesh.GetVertices()) {
    const NiPoint3 p = vertex->GetPosition();
    min = NiPoint3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = NiPoint3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
  }
}

// Compares only how many attributes the corners have, not which ones or their values.
void QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes(const QXHEFacet* facet) {
  const QXHEHalfEdge* e = facet->edge;
  const uint32_t count = e->origin->attributes.Count();
  QX_ASSERT_FILE("QXMain\\QXHalfEdgeMesh\\QXHEMeshUtils",
                 e->next->origin->attributes.Count() == count && e->next->next->origin->attributes.Count() == count,
                 "QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes: Verts have nonmatching attributes.");
}
