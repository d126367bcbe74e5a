/*
 * Represents one triangle through fixed slots for its vertices and edges, and describes it as
 * text. In a deletion it is the link between the other kinds: it joins the set for whichever
 * neighbour offers, then offers its own corners and edges, which join once no triangle outside the
 * set needs them. Slots of deleted neighbours become null, so loops over them test for it.
 * Neighbouring triangles in the debug text come from the navmesh's data, not from the edit links.
 */
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXCore/IAssertionHandler.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

const NiRTTI NavMeshEditTriangle::ms_RTTI("NavMeshEditTriangle", &NavMeshEditObject::ms_RTTI);

// The caller must supply the edges in slot order, edge i joining vertices i and (i + 1) mod 3;
// nothing here checks it. The neighbours' own lists are not updated.
NavMeshEditTriangle::NavMeshEditTriangle(NavMesh* navMesh, uint16_t index, NavMeshEditVertex* const vertices[3],
                                         NavMeshEditEdge* const edges[3], bool notify)
    : NavMeshEditObject(navMesh), m_index(index) {
  for (int i = 0; i < 3; ++i) {
    m_vertices[i] = vertices[i];
    m_edges[i] = edges[i];
  }
  if (notify) NavMeshRender::CreateTriangleRender(*this, true);
}

void NavMeshEditTriangle::Reset() {
  for (int i = 0; i < 3; ++i) {
    m_vertices[i] = nullptr;
    m_edges[i] = nullptr;
  }
  m_index = 0xFFFF;
}

void NavMeshEditTriangle::Refresh() {
  if (GetState() != kStateDeleted) NavMeshRender::UpdateTriangleRender(*this);
}

void NavMeshEditTriangle::AddToSet(NavMeshEditObjectSet& set) {
  if (IsInSet(set, this)) return;
  // Being in the set before the offers is essential: vertices and edges look for all their
  // triangles there, this one included.
  set.Add(this);
  for (NavMeshEditVertex* vertex : m_vertices) {
    if (vertex != nullptr) vertex->OfferToSet(this, set);
  }
  for (NavMeshEditEdge* edge : m_edges) {
    if (edge != nullptr) edge->OfferToSet(this, set);
  }
}

// A triangle cannot exist without any one of its corners or edges, so the source does not matter;
// AddToSet handles the repeated offer.
void NavMeshEditTriangle::OfferToSet(NavMeshEditObject*, NavMeshEditObjectSet& set) { AddToSet(set); }

void NavMeshEditTriangle::Unlink(const NavMeshEditObjectSet* set, bool refresh) {
  LeaveSelection();
  if (set == nullptr) return;
  for (NavMeshEditVertex* vertex : m_vertices) {
    if (vertex != nullptr && !IsInSet(*set, vertex)) vertex->RemoveReference(this, refresh);
  }
  for (NavMeshEditEdge* edge : m_edges) {
    if (edge != nullptr && !IsInSet(*set, edge)) edge->RemoveReference(this, refresh);
  }
}

// The slot is emptied rather than closed up, so the other entries keep their positions and the
// rule that joins edge slots to vertex slots still holds.
void NavMeshEditTriangle::RemoveReference(NavMeshEditObject* object, bool refresh) {
  for (NavMeshEditVertex*& vertex : m_vertices) {
    if (vertex == object) {
      vertex = nullptr;
      break;
    }
  }
  for (NavMeshEditEdge*& edge : m_edges) {
    if (edge == object) {
      edge = nullptr;
      break;
    }
  }
  if (refresh) Refresh();
}

QXNavmeshTriangle* NavMeshEditTriangle::GetNavMeshTriangle() const { return GetNavMesh()->GetTriangle(m_index); }

// A null argument matches the first emptied slot, so a result of 0 to 2 shows membership only for
// a non-null vertex.
int32_t NavMeshEditTriangle::GetVertexSlot(const NavMeshEditVertex* vertex) const {
  for (int32_t i = 0; i < 3; ++i) {
    if (m_vertices[i] == vertex) return i;
  }
  return -1;
}

int32_t NavMeshEditTriangle::GetEdgeSlot(const NavMeshEditEdge* edge) const {
  for (int32_t i = 0; i < 3; ++i) {
    if (m_edges[i] == edge) return i;
  }
  return -1;
}

int32_t NavMeshEditTriangle::FindEdgeIndex(const NavMeshEditEdge* edge) const {
  if (edge == nullptr || GetEdgeSlot(edge) < 0) {
    ReportAssertionFailure("Mondrel\\Pathfinding\\EditorNavMesh", __LINE__,
                           "Navmesh: did not find expected adjacent edge index.");
    return -1;
  }
  // The slot is found by the vertex pair in either direction, since the triangles on the two sides
  // of an edge run along it in opposite directions. For edge (4, 7) in triangle (4, 9, 7), slot 2
  // pairs 7 with vertex slot (2 + 1) % 3 = 0, which is 4, and matches reversed.
  const NavMeshEditVertex* a = edge->GetVertex(0);
  const NavMeshEditVertex* b = edge->GetVertex(1);
  for (int32_t i = 0; i < 3; ++i) {
    const NavMeshEditVertex* first = m_vertices[i];
    const NavMeshEditVertex* second = m_vertices[(i + 1) % 3];
    if ((first == a && second == b) || (first == b && second == a)) return i;
  }
  return -1;
}

// On false the buffer is untouched and the caller writes its own text. A neighbour in the same
// navmesh is given by index alone, as in "Tri2: 12"; one in another navmesh also needs the form
// ID, as in "Tri2: [Nav 0001a2b3, Tri 12]".
bool NavMeshEditTriangle::FormatNeighbour(uint32_t edge, char* buffer, uint32_t size, bool edgeText) const {
  NavMesh* navMesh = GetNavMesh();
  QXTSmartPointer<NavMesh> across;
  uint16_t other = 0xFFFF;
  int32_t otherEdge = -1;
  if (navMesh == nullptr || !navMesh->FindMatchingEdge(m_index, edge, across, other, otherEdge) || !across) {
    return false;
  }
  if (across.Get() == navMesh) {
    if (edgeText) {
      std::snprintf(buffer, size, "Tri2: %d", int(other));
    } else {
      std::snprintf(buffer, size, "Edge %d: %d", int(edge), int(other));
    }
  } else if (edgeText) {
    std::snprintf(buffer, size, "Tri2: [Nav %08x, Tri %d]", across->GetFormID(), int(other));
  } else {
    std::snprintf(buffer, size, "Edge %d: [Nav %08x, Tri %d]", int(edge), across->GetFormID(), int(other));
  }
  return true;
}

void NavMeshEditTriangle::GetDebugText(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  // Without a record the three vertex numbers are shown as 0.
  const QXNavmeshTriangle* record = GetNavMeshTriangle();
  const uint16_t v0 = record != nullptr ? record->vertices[0] : 0;
  const uint16_t v1 = record != nullptr ? record->vertices[1] : 0;
  const uint16_t v2 = record != nullptr ? record->vertices[2] : 0;
  std::snprintf(buffer, size, "Tri %d : Vert1 %d, Vert2 %d, Vert3 %d : ", int(m_index), int(v0), int(v1), int(v2));
  for (uint32_t edge = 0; edge < 3; ++edge) {
    char piece[128];
    if (!FormatNeighbour(edge, piece, sizeof(piece), false)) {
      // Bits 0 to 2 of the flags belong to edge slots 0 to 2, so slot 2 tests the value 4. A set
      // bit without a neighbour found is shown as unknown rather than none.
      const bool extra = record != nullptr && (record->flags & (1u << edge)) != 0;
      std::snprintf(piece, sizeof(piece), extra ? "Edge %d:[Nav: (unknown), tri (unknown)" : "Edge %d:(none)",
                    int(edge));
    }
    // The length is measured anew for each append; once the buffer is full the count is 0 and
    // nothing more is added.
    if (edge > 0) std::strncat(buffer, ", ", size - std::strlen(buffer) - 1);
    std::strncat(buffer, piece, size - std::strlen(buffer) - 1);
  }
}
