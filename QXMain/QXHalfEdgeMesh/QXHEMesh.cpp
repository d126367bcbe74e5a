#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"

#include <cmath>

const QXHEAttribute* QXHEVertex::GetAttribute(uint32_t tag) const {
  for (const QXHEAttribute& attribute : attributes) {
    if (attribute.tag == tag) return &attribute;
  }
  return nullptr;
}

NiPoint3 QXHEVertex::GetPosition() const {
  const QXHEAttribute* position = GetAttribute(QXHEAttribute::kPositionTag);
  return position != nullptr ? position->value : NiPoint3();
}

QXHEVertex* QXHEMesh::AddVertex(const NiPoint3& position) {
  QXHEVertex& vertex = m_vertices.emplace_back();
  vertex.attributes.push_back({QXHEAttribute::kPositionTag, position});
  return &vertex;
}

QXHEHalfEdge* QXHEMesh::FindHalfEdge(const QXHEVertex* from, const QXHEVertex* to) {
  for (QXHEHalfEdge& e : m_halfEdges) {
    if (e.vertex == from && e.next != nullptr && e.next->vertex == to) return &e;
  }
  return nullptr;
}

QXHEFacet* QXHEMesh::AddFacet(QXHEVertex* a, QXHEVertex* b, QXHEVertex* c, bool check) {
  if (a == nullptr || b == nullptr || c == nullptr || a == b || b == c || c == a) {
    if (m_debugger != nullptr) m_debugger->OnFailure();
    LogMessage("FAILURE: Degenerate facet.");
    return nullptr;
  }
  QXHEVertex* corners[3] = {a, b, c};
  if (check) {
    for (int i = 0; i < 3; ++i) {
      if (FindHalfEdge(corners[i], corners[(i + 1) % 3]) != nullptr) {
        if (m_debugger != nullptr) m_debugger->OnFailure();
        LogMessage("FAILURE: Facet edge already in use.");
        return nullptr;
      }
    }
  }
  if (m_debugger != nullptr) m_debugger->OnAddFacet(a, b, c, check);

  // The twins of the new sides, looked up before the sides are linked.
  QXHEHalfEdge* twins[3] = {};
  for (int i = 0; i < 3; ++i) twins[i] = FindHalfEdge(corners[(i + 1) % 3], corners[i]);
  QXHEFacet& facet = m_facets.emplace_back();
  QXHEHalfEdge* sides[3] = {};
  for (int i = 0; i < 3; ++i) {
    QXHEHalfEdge* side = &m_halfEdges.emplace_back();
    side->vertex = corners[i];
    side->facet = &facet;
    side->kind = QXHEHalfEdge::kBoundary;
    QXHEHalfEdge* twin = twins[i];
    if (twin != nullptr && twin->twin == nullptr) {  // a boundary edge becomes interior
      side->twin = twin;
      twin->twin = side;
      side->kind = twin->kind = QXHEHalfEdge::kInterior;
    }
    sides[i] = side;
    ++corners[i]->edgeCount;
    if (corners[i]->edge == nullptr) corners[i]->edge = side;
  }
  for (int i = 0; i < 3; ++i) sides[i]->next = sides[(i + 1) % 3];
  facet.edge = sides[0];
  if (m_debugger != nullptr) m_debugger->OnOperationDone();
  return &facet;
}

bool QXHEMesh::IsIrregularVertex(const QXHEVertex& vertex) {
  const QXHEHalfEdge* start = vertex.edge;
  if (start == nullptr) return true;
  uint32_t count = 1;
  // Forward: the next half-edge leaving the vertex is twin->next.
  const QXHEHalfEdge* e = start;
  bool closed = false;
  while (e->twin != nullptr && e->twin->facet != nullptr && e->twin->next != nullptr) {
    e = e->twin->next;
    if (e == start) {
      closed = true;
      break;
    }
    if (++count > vertex.edgeCount) return true;
  }
  if (!closed) {
    // Backward from the start: the previous leaving half-edge is prev->twin.
    e = start;
    while (e->next != nullptr && e->next->next != nullptr) {
      const QXHEHalfEdge* previous = e->next->next;
      if (previous->twin == nullptr || previous->twin->facet == nullptr) break;
      e = previous->twin;
      if (++count > vertex.edgeCount) return true;
    }
  }
  return count != vertex.edgeCount;
}

NiPoint3 GetHalfEdgeFaceNormal(const QXHEHalfEdge* e) {
  if (e == nullptr || e->facet == nullptr || e->next == nullptr || e->next->next == nullptr) return NiPoint3();
  const NiPoint3 a = e->vertex->GetPosition();
  const NiPoint3 b = e->next->vertex->GetPosition();
  const NiPoint3 c = e->next->next->vertex->GetPosition();
  return (b - a).UnitCross(c - a);
}

bool QXHEMesh::GetFacetCorners(const QXHEFacet& facet, NiPoint3 corners[3]) {
  const QXHEHalfEdge* e = facet.edge;
  if (e == nullptr || e->next == nullptr || e->next->next == nullptr) return false;
  corners[0] = e->vertex->GetPosition();
  corners[1] = e->next->vertex->GetPosition();
  corners[2] = e->next->next->vertex->GetPosition();
  return true;
}

QXHEVertex* QXHEMesh::FindVertexAt(const NiPoint3& position, float tolerance) {
  for (QXHEVertex& vertex : m_vertices) {
    const NiPoint3 at = vertex.GetPosition();
    if (std::fabs(at.x - position.x) <= tolerance && std::fabs(at.y - position.y) <= tolerance &&
        std::fabs(at.z - position.z) <= tolerance) {
      return &vertex;
    }
  }
  return nullptr;
}
