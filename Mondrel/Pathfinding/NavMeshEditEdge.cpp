/*
 * Maintains one edge's links to its vertices and triangles and tests border edges for corners. A
 * deletion runs in two passes: AddToSet collects the objects that must go, each neighbour deciding
 * in its own OfferToSet, and Unlink then makes the survivors forget them. Links run both ways, but
 * each object changes only its own lists, so the other side has to be updated through its own
 * methods. The corner test works on vertex positions in XY and on the triangle counts of
 * neighbouring edges.
 */
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"

const NiRTTI NavMeshEditEdge::ms_RTTI("NavMeshEditEdge", &NavMeshEditObject::ms_RTTI);

// The order of the two vertices is kept and matters: it decides which end is bit 0 in TestCorners
// and what GetOrderedVertices swaps. The constructor does not enter the edge in the vertices'
// lists; that takes AddEdge on each of them.
NavMeshEditEdge::NavMeshEditEdge(NavMesh* navMesh, NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB, bool notify)
    : NavMeshEditObject(navMesh) {
  m_vertices.Add(vertexA);
  m_vertices.Add(vertexB);
  if (notify) NavMeshRender::CreateEdgeRender(*this, true);
}

// Neighbours are not told here, so a surviving one keeps a dangling pointer unless Unlink ran
// first with the deletion set.
NavMeshEditEdge::~NavMeshEditEdge() {
  m_vertices.Clear(true);
  m_triangles.Clear(true);
}

void NavMeshEditEdge::Reset() {
  m_vertices.Clear(true);
  m_triangles.Clear(true);
}

void NavMeshEditEdge::Refresh() {
  if (GetState() != kStateDeleted) NavMeshRender::UpdateEdgeRender(*this);
}

// The edge enters the set before it makes its offers, which ends the recursion through the
// circular links. Vertices refuse an edge as source and join through a triangle instead. With two
// triangles ABC and ABD alone in the mesh, deleting AB takes in both triangles; C, D and finally A
// and B follow as their last triangle joins, and all 11 objects are in the set.
void NavMeshEditEdge::AddToSet(NavMeshEditObjectSet& set) {
  if (IsInSet(set, this)) return;
  set.Add(this);
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) m_vertices[i]->OfferToSet(this, set);
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) m_triangles[i]->OfferToSet(this, set);
}

void NavMeshEditEdge::OfferToSet(NavMeshEditObject* source, NavMeshEditObjectSet& set) {
  if (source == nullptr || IsInSet(set, this)) return;
  // An edge cannot outlive one of its ends, so a vertex as source takes it in at once.
  if (source->IsKindOf(NavMeshEditVertex::ms_RTTI)) {
    AddToSet(set);
    return;
  }
  if (!source->IsKindOf(NavMeshEditTriangle::ms_RTTI)) return;
  // With a triangle as source the edge stays while a triangle outside the set still uses it.
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    if (!IsInSet(set, m_triangles[i])) return;
  }
  AddToSet(set);
}

void NavMeshEditEdge::Unlink(const NavMeshEditObjectSet* set, bool refresh) {
  LeaveSelection();
  // With a null set the edge is only marked deleted and no neighbour is touched.
  if (set == nullptr) return;
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) {
    // Neighbours inside the set are skipped because they are being deleted as well.
    if (!IsInSet(*set, m_vertices[i])) m_vertices[i]->RemoveReference(this, refresh);
  }
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    if (!IsInSet(*set, m_triangles[i])) m_triangles[i]->RemoveReference(this, refresh);
  }
}

void NavMeshEditEdge::RemoveReference(NavMeshEditObject* object, bool refresh) {
  // The kind of object is not tested: both lists are searched, and the one that does not hold it
  // stays as it is.
  RemoveFirstOf(m_vertices, object);
  RemoveFirstOf(m_triangles, object);
  if (refresh && m_vertices.GetSize() == 2) Refresh();
}

void NavMeshEditEdge::AddTriangle(NavMeshEditTriangle* triangle, bool refresh) {
  // A duplicate would spoil the triangle count, by which a border edge (exactly one triangle) is
  // recognised.
  if (m_triangles.Find(triangle, 0) != QXTArray<NavMeshEditTriangle*>::kInvalidIndex) return;
  m_triangles.Add(triangle);
  if (refresh) Refresh();
}

int32_t NavMeshEditEdge::GetEdgeIndexInTriangle(uint16_t triangleIndex) const {
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    const NavMeshEditTriangle* triangle = m_triangles[i];
    if (triangle == nullptr || triangle->GetIndex() != triangleIndex) continue;
    if (triangle->GetEdge(1) == this) return 1;
    if (triangle->GetEdge(2) == this) return 2;
    return 0;
  }
  return -1;
}

// Slot i of a triangle runs from vertex slot i to the next, so the vertex at the edge's slot comes
// first in the winding. For an edge stored as (7, 4) in triangle (4, 7, 2) the slot is 0 and its
// vertex 4, so the pair is swapped to 4, 7. Without a k-th triangle the stored order is returned.
void NavMeshEditEdge::GetOrderedVertices(uint32_t k, NavMeshEditVertex*& first, NavMeshEditVertex*& second) const {
  first = GetVertex(0);
  second = GetVertex(1);
  const NavMeshEditTriangle* triangle = GetTriangle(k);
  if (triangle == nullptr) return;
  const int32_t slot = GetEdgeIndexInTriangle(triangle->GetIndex());
  if (slot < 0) return;
  if (triangle->GetVertex(uint32_t(slot)) != GetVertex(0)) std::swap(first, second);
}

QXNavmeshEdgeExtraInfo* NavMeshEditEdge::GetExtraInfo(uint32_t k) const {
  const NavMeshEditTriangle* triangle = GetTriangle(k);
  // 0xFFFF is the index of a triangle that was reset, for which there is no record to look up.
  if (triangle == nullptr || triangle->GetIndex() == 0xFFFF) return nullptr;
  const int32_t slot = triangle->FindEdgeIndex(this);
  if (slot < 0) return nullptr;
  return GetNavMesh()->GetEdgeExtraInfo(triangle->GetIndex(), uint32_t(slot));
}

void NavMeshEditEdge::GetDebugText(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  const NavMeshEditTriangle* triangle = GetTriangle(0);
  if (triangle == nullptr) return;
  std::snprintf(buffer, size, "Edge: Tri1: %d, ", int(triangle->GetIndex()));
  char piece[128];
  const int32_t slot = triangle->GetEdgeSlot(this);
  if (slot < 0 || !triangle->FormatNeighbour(uint32_t(slot), piece, sizeof(piece), true)) {
    std::snprintf(piece, sizeof(piece), "Tri2: (none)");
  }
  // The last argument leaves room for the terminator: with size 32 and the 16 characters of "Edge:
  // Tri1: 12, " at most 15 more are appended.
  std::strncat(buffer, piece, size - std::strlen(buffer) - 1);
}

namespace {

// The one other edge of vertex with exactly one triangle, or null (none or several).
NavMeshEditEdge* SingleOtherCoverBorderEdge(const NavMeshEditVertex* vertex, const NavMeshEditEdge& edge) {
  if (vertex == nullptr) return nullptr;
  NavMeshEditEdge* found = nullptr;
  for (uint32_t i = 0; i < vertex->GetEdges().GetSize(); ++i) {
    NavMeshEditEdge* other = vertex->GetEdges()[i];
    if (other == nullptr || other == &edge || other->GetTriangles().GetSize() != 1) continue;
    // With a second candidate, as where two patches touch at one vertex, the border has no single
    // continuation.
    if (found != nullptr) return nullptr;
    found = other;
  }
  return found;
}

// The angle at corner from the direction to along to the direction to far, 0 to
// 360 degrees in XY, measured on the side away from the navmesh.
float OutsideCornerAngle(const NiPoint3& corner, const NiPoint3& along, const NiPoint3& far, bool startsAtEnd) {
  const double ax = double(along.x) - corner.x;
  const double ay = double(along.y) - corner.y;
  const double bx = double(far.x) - corner.x;
  const double by = double(far.y) - corner.y;
  const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
  // An edge of no length in XY gives cosine 1 and so angle 0, which is below the corner range.
  double cosine = lengths > 0.0 ? (ax * bx + ay * by) / lengths : 1.0;
  // Rounding can carry the quotient just past 1, where acos would return NaN.
  cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
  double angle = std::acos(cosine) * 180.0 / 3.14159265358979323846;
  // acos gives only 0 to 180, so the sign of the cross product tells the side. With
  // counter-clockwise winding the navmesh lies left of the edge: for along (1, 0) and far (0, 1)
  // the cross product is 1, and the outside angle is 270 when the edge starts at the corner, 90
  // when it ends there.
  const double cross = ax * by - ay * bx;
  if ((cross < 0.0 && startsAtEnd) || (cross > 0.0 && !startsAtEnd)) angle = 360.0 - angle;
  return float(angle);
}

// Both limits count as corners. A navmesh wrapping a square obstacle has 90 degrees outside and
// passes; a straight border (180) and the navmesh's own square corner (270) do not.
bool IsCoverCornerAngle(float angle) { return angle >= 2.5f && angle <= 130.0f; }

const NavMeshEditVertex* CornerFarVertex(const NavMeshEditEdge& edge, const NavMeshEditVertex* near) {
  return edge.GetVertex(0) == near ? edge.GetVertex(1) : edge.GetVertex(0);
}

}  // namespace

// Both outputs are written even when the result is false, so one of them may still be set. That
// edge itself has one triangle is not tested here.
bool NavMeshEditEdge::FindNeighbourBorderEdges(const NavMeshEditEdge& edge, NavMeshEditEdge*& atFirst,
                                               NavMeshEditEdge*& atSecond) {
  atFirst = SingleOtherCoverBorderEdge(edge.GetVertex(0), edge);
  atSecond = SingleOtherCoverBorderEdge(edge.GetVertex(1), edge);
  return atFirst != nullptr && atSecond != nullptr;
}

uint32_t NavMeshEditEdge::TestCorners(const NavMeshEditEdge& edge, bool edgeStartsAtEnd, bool& endCorner,
                                      bool& startCorner) {
  endCorner = false;
  startCorner = false;
  NavMeshEditEdge* atFirst = nullptr;
  NavMeshEditEdge* atSecond = nullptr;
  // Both ends need a single neighbour: an ambiguous border at one vertex also suppresses a corner
  // at the other.
  if (!FindNeighbourBorderEdges(edge, atFirst, atSecond)) return 0;
  const NavMeshEditVertex* v0 = edge.GetVertex(0);
  const NavMeshEditVertex* v1 = edge.GetVertex(1);
  const NavMeshEditVertex* f0 = CornerFarVertex(*atFirst, v0);
  const NavMeshEditVertex* f1 = CornerFarVertex(*atSecond, v1);
  if (f0 == nullptr || f1 == nullptr) return 0;
  uint32_t mask = 0;
  // The mask follows the stored vertex order, the two flags the winding: with edgeStartsAtEnd
  // true, a corner at the first vertex gives bit 0 and endCorner.
  if (IsCoverCornerAngle(OutsideCornerAngle(v0->GetPosition(), v1->GetPosition(), f0->GetPosition(), edgeStartsAtEnd))) {
    mask |= 1;
    (edgeStartsAtEnd ? endCorner : startCorner) = true;
  }
  // The argument is negated because the second vertex is the winding's start exactly when the
  // first is its end.
  if (IsCoverCornerAngle(OutsideCornerAngle(v1->GetPosition(), v0->GetPosition(), f1->GetPosition(), !edgeStartsAtEnd))) {
    mask |= 2;
    (edgeStartsAtEnd ? startCorner : endCorner) = true;
  }
  return mask;
}
