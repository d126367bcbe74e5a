/*
 * Keeps the connections of a mesh vertex: the triangles that use it, the vertices it shares an
 * edge with, and its neighbours along boundary edges. Triangles drive the first two lists as they
 * are linked and unlinked, while boundary edges are stored at both ends. A neighbour link lasts as
 * long as some triangle holds both vertices. Answers about locked triangles can be cached for the
 * lifetime of a LockedAnswers object.
 */
#include "Mondrel/Pathfinding/NavGenVertex.h"

#include <new>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "QXCore/Memory/MemoryManager.h"

void NavGenVertex::Init(const NiPoint3& where, uint32_t newId) {
  id = newId;
  position = where;
  neighbours.RemoveAll();
  boundaryNeighbours.RemoveAll();
  triangles.RemoveAll();
  steepCount = 0;
  flags = 0;
  boundaryCount = 0;
  m_lockedRound = 0;
  NavGenMesh& mesh = NavGenMesh::Get();
  mesh.vertices.PushFront(this);
  // The next free id stays above every id given here: 7 with a counter of 5 moves it to 8.
  if (newId >= mesh.nextVertexId) mesh.nextVertexId = newId + 1;
}

// Clears this vertex's own lists but not the entries other vertices hold for it, so its triangles
// should be unlinked or moved to another vertex first.
void NavGenVertex::Unlink() {
  NavGenMesh::Get().vertices.Remove(this);
  triangles.RemoveAll();
  boundaryNeighbours.RemoveAll();
  neighbours.RemoveAll();
}

void NavGenVertex::AddNeighbour(NavGenVertex* other) {
  if (other == nullptr || other == this || neighbours.Contains(other)) return;
  neighbours.PushFront(other);
}

bool NavGenVertex::SharesTriangleWith(const NavGenVertex* other) const {
  for (NavGenTriangle* triangle : triangles) {
    if (triangle->HasVertex(other)) return true;
  }
  return false;
}

void NavGenVertex::RemoveNeighbourIfUnshared(NavGenVertex* other) {
  // The link is one-way, so callers run this from both ends, after the triangle lists are up to
  // date.
  if (!neighbours.Contains(other) || SharesTriangleWith(other)) return;
  neighbours.Remove(other);
  boundaryNeighbours.Remove(other);
}

void NavGenVertex::AddBoundaryEdge(NavGenVertex* other) {
  if (other == nullptr || other == this) return;
  if (!boundaryNeighbours.Contains(other)) {
    boundaryNeighbours.PushFront(other);
    // A third boundary neighbour means the outline branches here, which locks the vertex. Each end
    // is checked separately.
    if (boundaryNeighbours.GetCount() > 2) boundaryCount = kLockedBoundaryCount;
  }
  if (!other->boundaryNeighbours.Contains(this)) {
    other->boundaryNeighbours.PushFront(this);
    if (other->boundaryNeighbours.GetCount() > 2) other->boundaryCount = kLockedBoundaryCount;
  }
}

void NavGenVertex::RemoveBoundaryEdge(NavGenVertex* other) {
  if (boundaryCount == 0 || other == nullptr) return;
  boundaryNeighbours.Remove(other);
  other->boundaryNeighbours.Remove(this);
}

void NavGenVertex::ReplaceBoundaryEdge(NavGenVertex* oldNeighbour, NavGenVertex* newVertex) {
  if (oldNeighbour == nullptr || newVertex == nullptr || !boundaryNeighbours.Contains(oldNeighbour)) return;
  // newVertex goes between this vertex and oldNeighbour, so one boundary edge becomes two. The
  // count is set before the edges are added, so AddBoundaryEdge can still lock it.
  if (newVertex->boundaryCount != kLockedBoundaryCount) newVertex->boundaryCount = 1;
  if (boundaryCount != 0) {
    boundaryNeighbours.Remove(oldNeighbour);
    oldNeighbour->boundaryNeighbours.Remove(this);
  }
  AddBoundaryEdge(newVertex);
  oldNeighbour->AddBoundaryEdge(newVertex);
}

namespace {

// The round of the live LockedAnswers (0: none) and the last one handed out.
uint32_t g_lockedRound = 0;
uint32_t g_lastLockedRound = 0;

}  // namespace

NavGenVertex::LockedAnswers::LockedAnswers() : m_previous(g_lockedRound) {
  // Zero means no live round, so the counter skips it on wrapping. A new number for each object
  // makes answers cached under earlier rounds stale without touching any vertex.
  if (++g_lastLockedRound == 0) g_lastLockedRound = 1;
  g_lockedRound = g_lastLockedRound;
}

// Restoring the previous round lets these objects nest, and the outer round's cached answers count
// again.
NavGenVertex::LockedAnswers::~LockedAnswers() { g_lockedRound = m_previous; }

bool NavGenVertex::TouchesLockedTriangle() const {
  // A cached answer is not refreshed within its round, so locks and triangle lists must stay
  // unchanged while a LockedAnswers object lives.
  if (g_lockedRound != 0 && m_lockedRound == g_lockedRound) return m_touchesLocked;
  bool found = false;
  for (NavGenTriangle* triangle : triangles) {
    if (triangle->locked != 0) {
      found = true;
      break;
    }
  }
  if (g_lockedRound != 0) {
    m_lockedRound = g_lockedRound;
    m_touchesLocked = found;
  }
  return found;
}

bool NavGenVertex::HoldsTriangle(const NavGenTriangle* triangle, uint32_t triangleId) const {
  for (NavGenTriangle* listed : triangles) {
    // The pointer passed in is compared but not followed, so it may belong to a freed record. The
    // id tells a new triangle at the same address from the one meant.
    if (listed == triangle) return listed->id == triangleId;
  }
  return false;
}

NavGenVertex* NavGenVertex::Allocate() {
  void* memory = MemoryManager::GetSingleton().Allocate(sizeof(NavGenVertex), 0, false);
  return memory != nullptr ? new (memory) NavGenVertex() : nullptr;
}

// Frees the record without unlinking it, so Unlink has to come first while the mesh still lists
// the vertex.
void NavGenVertex::Free(NavGenVertex* vertex) {
  if (vertex == nullptr) return;
  vertex->~NavGenVertex();
  MemoryManager::GetSingleton().Deallocate(vertex, false);
}
