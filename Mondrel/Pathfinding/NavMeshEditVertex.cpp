/*
 * Represents one navmesh vertex by its index and lists the triangles and edges that meet there.
 * The position is not stored but read from and written to the navmesh itself. The lists start
 * empty and are filled by AddTriangle and AddEdge, and the static searches for a common edge or a
 * triangle depend on them being complete. In a deletion the vertex takes everything around it
 * along, but is itself taken only with its last triangle.
 */
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"

#include <cstdio>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"

const NiRTTI NavMeshEditVertex::ms_RTTI("NavMeshEditVertex", &NavMeshEditObject::ms_RTTI);

namespace {

}  // namespace


// The flags come from the edit module's setting at the moment of creation, whereas Reset clears
// them to 0.
NavMeshEditVertex::NavMeshEditVertex(NavMesh* navMesh, uint16_t index, bool notify)
    : NavMeshEditObject(navMesh), m_index(index), m_flags(VLTRenderWindowNavMeshEditModule::GetNewVertexFlags()) {
  if (notify) NavMeshRender::CreateVertexRender(*this, true);
}

NavMeshEditVertex::~NavMeshEditVertex() {
  m_triangles.Clear(true);
  m_edges.Clear(true);
}

void NavMeshEditVertex::Reset() {
  m_triangles.Clear(true);
  m_edges.Clear(true);
  m_index = 0xFFFF;
  m_flags = 0;
}

void NavMeshEditVertex::Refresh() {
  if (GetState() != kStateDeleted) NavMeshRender::UpdateVertexRender(*this);
}

void NavMeshEditVertex::AddToSet(NavMeshEditObjectSet& set) {
  if (IsInSet(set, this)) return;
  set.Add(this);
  // Triangles and edges both accept a vertex as source, so all that touch this one join. Through
  // the triangles, neighbouring vertices left without any other triangle follow.
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) m_triangles[i]->OfferToSet(this, set);
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) m_edges[i]->OfferToSet(this, set);
}

void NavMeshEditVertex::OfferToSet(NavMeshEditObject* source, NavMeshEditObjectSet& set) {
  // An edge as source is refused, because the vertex may still be needed by other triangles.
  if (source == nullptr || IsInSet(set, this) || !source->IsKindOf(NavMeshEditTriangle::ms_RTTI)) return;
  // A vertex shared by six triangles stays while five of them are in the set and joins with the
  // sixth.
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    if (!IsInSet(set, m_triangles[i])) return;
  }
  AddToSet(set);
}

void NavMeshEditVertex::Unlink(const NavMeshEditObjectSet* set, bool refresh) {
  LeaveSelection();
  if (set == nullptr) return;
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    // A surviving triangle empties the slot of this vertex, while a surviving edge drops it from
    // its list.
    if (!IsInSet(*set, m_triangles[i])) m_triangles[i]->RemoveReference(this, refresh);
  }
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    if (!IsInSet(*set, m_edges[i])) m_edges[i]->RemoveReference(this, refresh);
  }
}

void NavMeshEditVertex::RemoveReference(NavMeshEditObject* object, bool refresh) {
  RemoveFirstOf(m_triangles, object);
  RemoveFirstOf(m_edges, object);
  if (refresh) Refresh();
}

void NavMeshEditVertex::AddTriangle(NavMeshEditTriangle* triangle, bool refresh) {
  // RemoveReference takes out only the first match, so a duplicate entry would outlive the
  // triangle it points to.
  if (m_triangles.Find(triangle, 0) != QXTArray<NavMeshEditTriangle*>::kInvalidIndex) return;
  m_triangles.Add(triangle);
  if (refresh) Refresh();
}

void NavMeshEditVertex::AddEdge(NavMeshEditEdge* edge, bool refresh) {
  if (m_edges.Find(edge, 0) != QXTArray<NavMeshEditEdge*>::kInvalidIndex) return;
  m_edges.Add(edge);
  if (refresh) Refresh();
}

// Without a navmesh or a vertex at the index the origin is returned, which a caller cannot tell
// from a real vertex there.
NiPoint3 NavMeshEditVertex::GetPosition() const {
  const NiPoint3* point = GetNavMesh() != nullptr ? GetNavMesh()->GetVertex(m_index) : nullptr;
  return point != nullptr ? *point : NiPoint3(0.0f, 0.0f, 0.0f);
}

// This writes into the navmesh's own vertex, so later reads of the position see it at once; with
// no such vertex nothing happens. Nothing is redrawn: that takes a Refresh of the vertex and of
// the edges and triangles around it.
void NavMeshEditVertex::SetPosition(const NiPoint3& position) {
  NavMesh* navMesh = GetNavMesh();
  const NiPoint3* point = navMesh != nullptr ? navMesh->GetVertex(m_index) : nullptr;
  if (point != nullptr) *const_cast<NiPoint3*>(point) = position;
}

void NavMeshEditVertex::GetDebugText(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  const NiPoint3 point = GetPosition();
  std::snprintf(buffer, size, "Point: %d X: %f Y: %f Z: %f", int(m_index), double(point.x), double(point.y),
                double(point.z));
}

// The edge must be in the lists of both vertices to be found. When a and b are the same vertex,
// its first edge is returned.
NavMeshEditEdge* NavMeshEditVertex::FindCommonEdge(const NavMeshEditVertex* a, const NavMeshEditVertex* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (uint32_t i = 0; i < a->m_edges.GetSize(); ++i) {
    NavMeshEditEdge* edge = a->m_edges[i];
    if (edge != nullptr && b->m_edges.Find(edge, 0) != QXTArray<NavMeshEditEdge*>::kInvalidIndex) return edge;
  }
  return nullptr;
}

// The search goes through the edge between a and b, so only the triangles on that edge are tested
// for c. Winding plays no part: a triangle (4, 9, 7) is found for 9, 4, 7 as well.
NavMeshEditTriangle* NavMeshEditVertex::FindTriangle(const NavMeshEditVertex* a, const NavMeshEditVertex* b,
                                                     const NavMeshEditVertex* c) {
  const NavMeshEditEdge* edge = FindCommonEdge(a, b);
  if (edge == nullptr) return nullptr;
  for (uint32_t i = 0; i < edge->GetTriangles().GetSize(); ++i) {
    NavMeshEditTriangle* triangle = edge->GetTriangles()[i];
    if (triangle != nullptr && triangle->GetVertexSlot(c) >= 0) return triangle;
  }
  return nullptr;
}
