/*
 * Keeps the selected navmesh vertices, triangles and edges in three arrays of pointers, choosing
 * the array by the object's RTTI kind. Add records an object and marks it selected, Remove takes
 * it out and deselects it, and the clearing calls deselect only when notify is set. GetCentre
 * reads the arrays to work out the middle of the selection and how far it reaches. The edit
 * objects are neither created nor deleted here.
 */
#include "Mondrel/misc/NavMesh/NavMeshSelection.h"

#include <cmath>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditObject.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

template <class T>
int32_t IndexOf(const QXTArray<T*>& array, const NavMeshEditObject* object) {
  for (uint32_t i = 0; i < array.GetSize(); ++i) {
    if (static_cast<const NavMeshEditObject*>(array[i]) == object) return int32_t(i);
  }
  return -1;
}

template <class T>
void ClearArray(QXTArray<T*>& array, bool notify) {
  // Without notify the objects are not touched and keep their selected state, which Add later goes
  // by.
  if (notify) {
    for (uint32_t i = 0; i < array.GetSize(); ++i) array[i]->Deselect();
  }
  array.Clear(false);
}

}  // namespace

bool NavMeshSelection::IsEmpty() const {
  return m_vertices.GetSize() == 0 && m_triangles.GetSize() == 0 && m_edges.GetSize() == 0;
}

bool NavMeshSelection::Contains(const NavMeshEditObject* object) const {
  if (object == nullptr) return false;
  if (object->IsKindOf(NavMeshEditVertex::ms_RTTI)) return IndexOf(m_vertices, object) >= 0;
  if (object->IsKindOf(NavMeshEditTriangle::ms_RTTI)) return IndexOf(m_triangles, object) >= 0;
  if (object->IsKindOf(NavMeshEditEdge::ms_RTTI)) return IndexOf(m_edges, object) >= 0;
  return false;
}

bool NavMeshSelection::Add(NavMeshEditObject* object) {
  if (object == nullptr) return false;
  const int32_t state = object->GetState();
  // The object's own state keeps duplicates out, with no search of the array.
  if (state == NavMeshEditObject::kStateSelected || state == NavMeshEditObject::kStateSelectedHovered) return true;
  if (object->IsKindOf(NavMeshEditVertex::ms_RTTI)) {
    m_vertices.Add(static_cast<NavMeshEditVertex*>(object));
  } else if (object->IsKindOf(NavMeshEditTriangle::ms_RTTI)) {
    m_triangles.Add(static_cast<NavMeshEditTriangle*>(object));
  } else if (object->IsKindOf(NavMeshEditEdge::ms_RTTI)) {
    m_edges.Add(static_cast<NavMeshEditEdge*>(object));
  } else {
    return false;
  }
  // Reached only once the object is in an array, so an object of another kind is refused without
  // being marked selected.
  object->Select();
  return true;
}

void NavMeshSelection::Remove(NavMeshEditObject* object) {
  if (object == nullptr) return;
  int32_t index = -1;
  if (object->IsKindOf(NavMeshEditVertex::ms_RTTI)) {
    if ((index = IndexOf(m_vertices, object)) >= 0) m_vertices.RemoveRange(uint32_t(index), 1);
  } else if (object->IsKindOf(NavMeshEditTriangle::ms_RTTI)) {
    if ((index = IndexOf(m_triangles, object)) >= 0) m_triangles.RemoveRange(uint32_t(index), 1);
  } else if (object->IsKindOf(NavMeshEditEdge::ms_RTTI)) {
    if ((index = IndexOf(m_edges, object)) >= 0) m_edges.RemoveRange(uint32_t(index), 1);
  }
  // Runs even for an object found in none of the arrays.
  object->Deselect();
}

void NavMeshSelection::ClearVertices(bool notify) { ClearArray(m_vertices, notify); }
void NavMeshSelection::ClearTriangles(bool notify) { ClearArray(m_triangles, notify); }
void NavMeshSelection::ClearEdges(bool notify) { ClearArray(m_edges, notify); }

void NavMeshSelection::Clear(bool notify) {
  ClearVertices(notify);
  ClearTriangles(notify);
  ClearEdges(notify);
}

float NavMeshSelection::GetCentre(const QRNObjectCELL* cell, NiPoint3& centre) const {
  // A vertex is added once for each selected element that uses it, so shared corners weigh more in
  // the average: an edge selected together with one of its ends counts that end twice.
  QXTArray<const NavMeshEditVertex*> involved;
  for (uint32_t i = 0; i < m_vertices.GetSize(); ++i) involved.Add(m_vertices[i]);
  for (uint32_t i = 0; i < m_triangles.GetSize(); ++i) {
    for (uint32_t slot = 0; slot < 3; ++slot) {
      if (const NavMeshEditVertex* vertex = m_triangles[i]->GetVertex(slot)) involved.Add(vertex);
    }
  }
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    for (uint32_t end = 0; end < 2; ++end) {
      if (const NavMeshEditVertex* vertex = m_edges[i]->GetVertex(end)) involved.Add(vertex);
    }
  }
  if (involved.GetSize() == 0) {
    const EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
    // With nothing selected, centre is written only for an exterior cell while the editor holds no
    // vertices; otherwise the caller's value stays. The result is 0 either way.
    if (cell != nullptr && !cell->IsInterior() && (editor == nullptr || editor->GetVertices().GetSize() == 0)) {
      centre = NiPoint3(float(cell->GetGridX() + 1) * QRNWorldSpace::kCellSize,
                        float(cell->GetGridY() + 1) * QRNWorldSpace::kCellSize, 0.0f);
    }
    return 0.0f;
  }
  NiPoint3 sum(0.0f, 0.0f, 0.0f);
  // Starting from the first vertex instead of zero keeps negative coordinates right: x values of
  // -10 and -4 give -4.
  NiPoint3 largest = involved[0]->GetPosition();
  for (uint32_t i = 0; i < involved.GetSize(); ++i) {
    const NiPoint3 position = involved[i]->GetPosition();
    sum = sum + position;
    if (position.x > largest.x) largest.x = position.x;
    if (position.y > largest.y) largest.y = position.y;
    if (position.z > largest.z) largest.z = position.z;
  }
  centre = sum / float(involved.GetSize());
  // Each axis of largest is found separately, so it may match no vertex. For (0,0,0) and (6,8,0)
  // the centre is (3,4,0), largest is (6,8,0) and the result is 5; a single vertex gives 0.
  const NiPoint3 offset = largest - centre;
  return std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
}
