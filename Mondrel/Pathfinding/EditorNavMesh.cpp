/*
 * Keeps the vertex, triangle and edge objects through which navmeshes are edited, in three arrays
 * that own them. Building makes a navmesh's vertex objects first, then its triangles, which look
 * up or create their edges as they go, and last the drawings. Lookups match an object by navmesh
 * and element index, not by its place in an array, because each removal moves the last object into
 * the gap. Flag changes on vertex objects reach the navmeshes' own lists through WriteVertexFlags.
 */
#include "Mondrel/Pathfinding/EditorNavMesh.h"

#include <vector>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QXCore/IAssertionHandler.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

constexpr const char* kEditorNavMeshFile = "Mondrel\\Pathfinding\\EditorNavMesh";

// Deletes every object of list whose navmesh is one of navMeshes, moving the last into its place.
template <class T>
void DeleteObjectsOf(QXTArray<T*>& list, const std::vector<QXTSmartPointer<NavMesh>>& navMeshes) {
  // The index stays put after a removal so that the object moved into the slot is tested too: with
  // A, B, C and only A listed, C lands in slot 0 and is looked at next. When the match is itself
  // the last, it is copied onto itself and cut off by SetSize.
  for (uint32_t i = 0; i < list.GetSize();) {
    bool listed = false;
    for (const QXTSmartPointer<NavMesh>& navMesh : navMeshes) listed = listed || list[i]->GetNavMesh() == navMesh.Get();
    if (!listed) {
      ++i;
      continue;
    }
    delete list[i];
    list[i] = list[list.GetSize() - 1];
    list.SetSize(list.GetSize() - 1);
  }
}

template <class T>
void DeleteAllObjects(QXTArray<T*>& list, bool freeBuffer) {
  NavGenStatus::Tick();
  for (uint32_t i = 0; i < list.GetSize(); ++i) delete list[i];
  list.Clear(freeBuffer);
}

// Takes object out of list (last into its place); false when it is not there.
template <class T>
bool RemoveFromList(QXTArray<T*>& list, const NavMeshEditObject* object) {
  // The loop body runs only on a non-empty list, so the size minus one cannot wrap. The order of
  // the list is not kept.
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] != object) continue;
    list[i] = list[list.GetSize() - 1];
    list.SetSize(list.GetSize() - 1);
    return true;
  }
  return false;
}

}  // namespace

EditorNavMesh::~EditorNavMesh() { Clear(true); }

void EditorNavMesh::Shutdown() {
  if (EditorNavMesh* instance = GetSingletonOrNull()) instance->Clear(true);
  Destroy();
}

// Appends without looking for objects that are already there, so a navmesh built twice gets two
// sets of objects; take the old ones out first with RemoveNavMeshArray or Clear.
void EditorNavMesh::BuildFromNavMeshArray(const NavMeshArray& navMeshArray, bool notify) {
  uint32_t vertexBase = m_vertices.GetSize();
  uint32_t triangleBase = m_triangles.GetSize();
  uint32_t edgeBase = m_edges.GetSize();
  const uint32_t count = navMeshArray.GetCount();
  for (uint32_t position = 0; position < count; ++position) {
    // The array reads under the global navmesh lock; the reference keeps it afterwards.
    const QXTSmartPointer<NavMesh> held = navMeshArray.GetNavMesh(position);
    NavMesh* navMesh = held.Get();
    if (navMesh == nullptr) {
      ReportAssertionFailure(kEditorNavMeshFile, __LINE__,
                             "Building EditorNavMesh with a NavMeshArray that contains a NULL NavMesh.");
      continue;
    }
    // Hidden navmeshes and deleted forms get no objects.
    if (navMesh->IsHidden() || navMesh->IsDeleted()) continue;
    // Each vertex gets an object, in index order and with none skipped. The corner lookup below
    // depends on this, since it finds vertex n at vertexBase + n.
    for (uint32_t vertex = 0; vertex < navMesh->GetVertexCount(); ++vertex) {
      NavGenStatus::Tick();
      CreateVertexObject(navMesh, uint16_t(vertex), false);
    }
    for (uint32_t index = 0; index < navMesh->GetTriangleCount(); ++index) {
      NavGenStatus::Tick();
      const QXNavmeshTriangle* triangle = navMesh->GetTriangle(index);
      // A skipped triangle leaves no gap in m_triangles, so from here on a triangle object's
      // position can differ from its triangle index.
      if (triangle == nullptr || (triangle->flags & QXNavmeshTriangle::kDisabled) != 0) continue;
      NavMeshEditVertex* corners[3] = {nullptr, nullptr, nullptr};
      for (int i = 0; i < 3; ++i) {
        // With 40 vertex objects present before this navmesh, its vertex 3 is at 43. This spares
        // the scan over all vertex objects that FindVertexObject would make for each corner.
        const uint32_t at = vertexBase + triangle->vertices[i];
        corners[i] = triangle->vertices[i] < navMesh->GetVertexCount() && at < m_vertices.GetSize() ? m_vertices[at]
                                                                                                      : nullptr;
      }
      // A triangle naming a vertex the navmesh lacks gets no object.
      if (corners[0] == nullptr || corners[1] == nullptr || corners[2] == nullptr) continue;
      CreateTriangleObject(navMesh, uint16_t(index), corners[0], corners[1], corners[2], nullptr, false);
    }
    if (notify) {
      // Counts what this navmesh added, before any of it is drawn. Two triangles sharing an edge
      // give 4 vertices, 2 triangles and 5 edges, so 11.
      const uint32_t made = (m_vertices.GetSize() - vertexBase) + (m_triangles.GetSize() - triangleBase) +
                            (m_edges.GetSize() - edgeBase);
      NavMeshRender::GetNavmeshNode(navMesh, made);
      for (uint32_t i = vertexBase; i < m_vertices.GetSize(); ++i) {
        NavGenStatus::Tick();
        NavMeshRender::CreateVertexRender(*m_vertices[i], false);
      }
      for (uint32_t i = triangleBase; i < m_triangles.GetSize(); ++i) {
        NavGenStatus::Tick();
        NavMeshRender::CreateTriangleRender(*m_triangles[i], false);
      }
      for (uint32_t i = edgeBase; i < m_edges.GetSize(); ++i) {
        NavGenStatus::Tick();
        NavMeshRender::CreateEdgeRender(*m_edges[i], false);
      }
    }
    // The bases move on to the next navmesh. The early continues above can pass this by because
    // they come before anything is added.
    vertexBase = m_vertices.GetSize();
    triangleBase = m_triangles.GetSize();
    edgeBase = m_edges.GetSize();
  }
  if (notify) NavMeshRender::UpdateRoot();
}

// Hidden and deleted navmeshes are not filtered out here as they are in the build, so one that was
// hidden after its objects were made still loses them. The held references keep the navmeshes
// alive while the three arrays are compared against them.
void EditorNavMesh::RemoveNavMeshArray(const NavMeshArray& navMeshArray) {
  std::vector<QXTSmartPointer<NavMesh>> navMeshes;
  for (uint32_t position = 0; position < navMeshArray.GetCount(); ++position) {
    navMeshes.push_back(navMeshArray.GetNavMesh(position));
  }
  DeleteObjectsOf(m_vertices, navMeshes);
  DeleteObjectsOf(m_triangles, navMeshes);
  DeleteObjectsOf(m_edges, navMeshes);
}

void EditorNavMesh::Clear(bool freeBuffers) {
  DeleteAllObjects(m_vertices, freeBuffers);
  DeleteAllObjects(m_triangles, freeBuffers);
  DeleteAllObjects(m_edges, freeBuffers);
  // The drawings go with their objects; whether the navmeshes are shown is the edit module's.
  NavMeshRender::DropDrawings();
}

NavMeshEditVertex* EditorNavMesh::CreateVertexObject(NavMesh* navMesh, uint16_t vertexIndex, bool notify) {
  auto* vertex = new NavMeshEditVertex(navMesh, vertexIndex, notify);
  // An object navmesh keeps its vertex flags in its own two lists.
  if (navMesh != nullptr && (navMesh->GetFlags() & NavMesh::kFlagGenerationCell) != 0) {
    // N is tested first, so a vertex in both lists comes out as N. Setting one flag clears the
    // other, which keeps the two exclusive.
    if (navMesh->IsVertexN(vertexIndex)) {
      vertex->SetFlags((vertex->GetFlags() | NavMeshEditVertex::kFlagNNAM) & ~NavMeshEditVertex::kFlagPNAM);
    } else if (navMesh->IsVertexP(vertexIndex)) {
      vertex->SetFlags((vertex->GetFlags() | NavMeshEditVertex::kFlagPNAM) & ~NavMeshEditVertex::kFlagNNAM);
    }
  }
  m_vertices.Add(vertex);
  return vertex;
}

// Both vertices must be non-null. No search for an existing edge is made here;
// CreateTriangleObject does that before it calls.
NavMeshEditEdge* EditorNavMesh::CreateEdgeObject(NavMesh* navMesh, NavMeshEditVertex* vertexA,
                                                 NavMeshEditVertex* vertexB, bool notify) {
  auto* edge = new NavMeshEditEdge(navMesh, vertexA, vertexB, notify);
  m_edges.Add(edge);
  vertexA->AddEdge(edge, notify);
  vertexB->AddEdge(edge, notify);
  return edge;
}

NavMeshEditTriangle* EditorNavMesh::CreateTriangleObject(NavMesh* navMesh, uint16_t triangleIndex,
                                                         NavMeshEditVertex* vertexA, NavMeshEditVertex* vertexB,
                                                         NavMeshEditVertex* vertexC,
                                                         QXTArray<NavMeshEditEdge*>* newEdges, bool notify) {
  NavMeshEditVertex* const vertices[3] = {vertexA, vertexB, vertexC};
  NavMeshEditEdge* edges[3] = {nullptr, nullptr, nullptr};
  // Slot i runs from corner i to the next one: A-B, B-C, C-A. For triangles A, B, C and then C, B,
  // D, the second finds B-C already made and reuses it, so that edge ends up with two triangles,
  // which is what FloodFillIsland crosses. A reused edge is not reported in newEdges.
  for (int i = 0; i < 3; ++i) {
    NavMeshEditVertex* first = vertices[i];
    NavMeshEditVertex* second = vertices[(i + 1) % 3];
    edges[i] = NavMeshEditVertex::FindCommonEdge(first, second);
    if (edges[i] == nullptr) {
      edges[i] = CreateEdgeObject(navMesh, first, second, notify);
      if (newEdges != nullptr) newEdges->Add(edges[i]);
    }
  }
  auto* triangle = new NavMeshEditTriangle(navMesh, triangleIndex, vertices, edges, notify);
  m_triangles.Add(triangle);
  for (NavMeshEditVertex* vertex : vertices) vertex->AddTriangle(triangle, notify);
  for (NavMeshEditEdge* edge : edges) edge->AddTriangle(triangle, notify);
  return triangle;
}

// All three corners are looked up before anything is created, so a null return leaves the set
// unchanged. The disabled flag is not tested here, unlike in the build.
NavMeshEditTriangle* EditorNavMesh::CreateTriangleObjectForIndex(NavMesh* navMesh, uint16_t triangleIndex,
                                                                 QXTArray<NavMeshEditEdge*>* newEdges, bool notify) {
  const QXNavmeshTriangle* record = navMesh != nullptr ? navMesh->GetTriangle(triangleIndex) : nullptr;
  if (record == nullptr) return nullptr;
  NavMeshEditVertex* corners[3];
  for (int i = 0; i < 3; ++i) {
    corners[i] = FindVertexObject(navMesh, record->vertices[i]);
    if (corners[i] == nullptr) return nullptr;
  }
  return CreateTriangleObject(navMesh, triangleIndex, corners[0], corners[1], corners[2], newEdges, notify);
}

// A linear scan over the vertices of all navmeshes in the set, so it is costly inside loops. It
// relies on each object's index being kept equal to its element's.
NavMeshEditVertex* EditorNavMesh::FindVertexObject(const NavMesh* navMesh, uint16_t vertexIndex) const {
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) {
    if (m_vertices[i]->GetNavMesh() == navMesh && m_vertices[i]->GetIndex() == vertexIndex) return m_vertices[i];
  }
  return nullptr;
}

NavMeshEditTriangle* EditorNavMesh::FindTriangleObject(const NavMesh* navMesh, uint16_t triangleIndex) const {
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    if (m_triangles[i]->GetNavMesh() == navMesh && m_triangles[i]->GetIndex() == triangleIndex) return m_triangles[i];
  }
  return nullptr;
}

// Only the array entry goes: the object is not unlinked here from its neighbours, and deleting it
// falls to the caller.
void EditorNavMesh::RemoveObject(NavMeshEditObject* object) {
  if (object == nullptr) return;
  if (object->IsKindOf(NavMeshEditVertex::ms_RTTI)) {
    RemoveFromList(m_vertices, object);
  } else if (object->IsKindOf(NavMeshEditTriangle::ms_RTTI)) {
    RemoveFromList(m_triangles, object);
  } else if (object->IsKindOf(NavMeshEditEdge::ms_RTTI)) {
    RemoveFromList(m_edges, object);
  }
}

void EditorNavMesh::AddObjectToSet(NavMeshEditObject* object, NavMeshEditObjectSet& set) {
  if (object != nullptr && !NavMeshEditObject::IsInSet(set, object)) object->AddToSet(set);
}

void EditorNavMesh::FloodFillIsland(NavMeshEditTriangle* triangle, QXTArray<NavMeshEditTriangle*>& set,
                                    int32_t islandNumber) {
  // An explicit stack, pushed in reverse so that the walk is depth first in edge-slot order.
  std::vector<NavMeshEditTriangle*> pending{triangle};
  // An island of -1 means not yet numbered, so islandNumber must not be -1, or two neighbouring
  // triangles would push each other forever. A start triangle that is null or already numbered
  // adds nothing, and what set held before is kept.
  while (!pending.empty()) {
    NavMeshEditTriangle* current = pending.back();
    pending.pop_back();
    // A triangle can be pushed by several neighbours before it is reached; testing on the way out
    // of the stack adds it just once.
    if (current == nullptr || current->GetIsland() != -1) continue;
    set.Add(current);
    current->SetIsland(islandNumber);
    for (int slot = 2; slot >= 0; --slot) {
      const NavMeshEditEdge* edge = current->GetEdge(uint32_t(slot));
      // An edge with one triangle is a border, and one with three or more is not crossed either.
      if (edge == nullptr || edge->GetTriangles().GetSize() != 2) continue;
      for (uint32_t k = 2; k > 0; --k) {
        NavMeshEditTriangle* next = edge->GetTriangle(k - 1);
        if (next != current) pending.push_back(next);
      }
    }
  }
}

// Empties and refills the lists of each navmesh that has vertex objects here; one without any is
// left as it is. Every vertex object needs a non-null navmesh at this point.
void EditorNavMesh::WriteVertexFlags() {
  // The lists as they were, so that only a navmesh whose lists change is marked for the save.
  std::vector<std::pair<NavMesh*, std::pair<std::vector<uint16_t>, std::vector<uint16_t>>>> before;
  const auto listsOf = [](const NavMesh& navMesh) {
    const QXTArray<uint16_t>& p = navMesh.GetVertexSetP();
    const QXTArray<uint16_t>& n = navMesh.GetVertexSetN();
    return std::make_pair(std::vector<uint16_t>(p.GetData(), p.GetData() + p.GetSize()),
                          std::vector<uint16_t>(n.GetData(), n.GetData() + n.GetSize()));
  };
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) {
    NavMesh* navMesh = m_vertices[i]->GetNavMesh();
    // The snapshot is taken at a navmesh's first vertex only, ahead of the emptying below; at its
    // second vertex the lists are already empty.
    bool seen = false;
    for (const auto& entry : before) seen = seen || entry.first == navMesh;
    if (!seen) before.emplace_back(navMesh, listsOf(*navMesh));
    while (navMesh->GetVertexSetP().GetSize() > 0) navMesh->RemoveVertexP(navMesh->GetVertexSetP()[0]);
    while (navMesh->GetVertexSetN().GetSize() > 0) navMesh->RemoveVertexN(navMesh->GetVertexSetN()[0]);
  }
  // Needs its own pass: refilling within the loop above would let a later vertex of the same
  // navmesh wipe what was just written.
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) {
    const NavMeshEditVertex* vertex = m_vertices[i];
    NavMesh* navMesh = vertex->GetNavMesh();
    // P wins should both flags be set, and a vertex with neither ends up in neither list.
    if ((vertex->GetFlags() & NavMeshEditVertex::kFlagPNAM) != 0) {
      navMesh->SetVertexP(vertex->GetIndex());
    } else if ((vertex->GetFlags() & NavMeshEditVertex::kFlagNNAM) != 0) {
      navMesh->SetVertexN(vertex->GetIndex());
    }
  }
  // If P held 4 and 7 and vertex 7 lost its flag, the list is now just 4 and the navmesh is
  // marked. The comparison includes order, so the same indices in another order also count as a
  // change.
  for (const auto& entry : before) {
    if (listsOf(*entry.first) != entry.second) entry.first->SetAltered(true);
  }
}
