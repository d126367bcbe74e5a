/*
 * Holds the triangles and vertices that navmesh generation works on, and finds, creates, lists and
 * frees them. FindOrCreateTriangle reuses a triangle over the same corners or allocates and lists
 * a new one. Each listed triangle remembers its list node, so ListTriangle and UnlistTriangle must
 * keep those links and the two counters in step. For diagonal swaps, ComputeFlipPartners has to
 * run before FindBestFlip can choose.
 */
#include "Mondrel/Pathfinding/NavGenMesh.h"

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"

float MaxSwapNormalAngle = 0.0f;
bool SwapSlopeMode = false;
float MaxCollapseCurvature = 0.0f;

NavGenMesh& NavGenMesh::Get() {
  static NavGenMesh mesh;
  return mesh;
}

NavGenVertex* NavGenMesh::FindOrCreateVertex(const NiPoint3& position, uint32_t id, bool snap) {
  if (snap) {
    NavGenVertex* nearest = nullptr;
    // Starts at the weld distance and shrinks with each hit, so the nearest vertex wins. With 2.5,
    // vertices 2.0 and 1.0 away give the one at 1.0, while one exactly 2.5 away is not reused.
    float best = NavGenParams::Get().WieldVertexDistance;
    for (NavGenVertex* vertex : vertices) {
      const float distance = (vertex->position - position).Length();
      if (distance < best) {
        best = distance;
        nearest = vertex;
      }
    }
    if (nearest != nullptr) {
      nearest->flags |= NavGenVertex::NGV_WELDED;
      return nearest;
    }
  }
  NavGenVertex* vertex = NavGenVertex::Allocate();
  if (vertex != nullptr) vertex->Init(position, id);
  return vertex;
}

NavGenTriangle* NavGenMesh::FindOrCreateTriangleAt(const QXTArray<NavGenVertex*>& table, const uint32_t indices[3]) {
  const uint32_t count = table.GetSize();
  if (indices[0] >= count || indices[1] >= count || indices[2] >= count) return nullptr;
  NavGenVertex* a = table[indices[0]];
  NavGenVertex* b = table[indices[1]];
  NavGenVertex* c = table[indices[2]];
  if (a == nullptr || b == nullptr || c == nullptr || a == b || b == c || a == c) return nullptr;
  return FindOrCreateTriangle(a, b, c, nullptr, 0);
}

NavGenTriangle* NavGenMesh::FindOrCreateTriangle(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c,
                                                 NavGenTriangle* parent, uint16_t flags) {
  // Looking through one corner's triangles is enough, since a match must touch a as well. Corner
  // order plays no part: (a, c, b) finds the same triangle, and the parent passed in is then
  // ignored.
  for (NavGenTriangle* triangle : a->triangles) {
    if (triangle->HasVertex(b) && triangle->HasVertex(c)) {
      triangle->flags |= flags | NavGenTriangle::NGT_REQUESTED_AGAIN;
      return triangle;
    }
  }
  NavGenTriangle* triangle = NavGenTriangle::Allocate();
  if (triangle == nullptr) return nullptr;
  triangle->Init(a, b, c, parent, flags);
  ListTriangle(triangle);
  return triangle;
}

void NavGenMesh::ListTriangle(NavGenTriangle* triangle) {
  QXSimpleList<NavGenTriangle*>::Node* head = triangles.GetHeadNode();
  NavGenTriangle* previous = head->m_item;
  if (!triangles.PushFront(triangle)) return;
  // The head node stays in place and the former first item now sits in the node behind it, so that
  // triangle's link has to follow.
  if (previous != nullptr) previous->listNode = head->m_next;
  triangle->listNode = head;
  ++m_listedTriangles;
}

void NavGenMesh::UnlistTriangle(NavGenTriangle* triangle) {
  QXSimpleList<NavGenTriangle*>::Node* node = triangle->listNode;
  // A loose triangle was never listed.
  if (node == nullptr) return;
  triangle->listNode = nullptr;
  --m_listedTriangles;
  QXSimpleList<NavGenTriangle*>::Node* head = triangles.GetHeadNode();
  if (node == head) {
    triangles.RemoveFirst();
    // The head node now holds the next item, whose link still names the node it came from.
    if (head->m_item != nullptr) head->m_item->listNode = head;
  } else {
    // Emptying the node needs no search for its predecessor and leaves the other triangles' nodes
    // where they are. With three listed, taking off the last two gives 1 cleared against 2 listed,
    // then 2 against 1, which starts the sweep below.
    node->m_item = nullptr;
    ++m_clearedNodes;
  }
  if (m_listedTriangles == 0) {
    triangles.RemoveAll();
    m_clearedNodes = 0;
  } else if (m_clearedNodes > m_listedTriangles) {
    // A cleared head takes the next item first, so only nodes after it stay to drop.
    while (head->m_item == nullptr && head->m_next != nullptr) {
      triangles.RemoveFirst();
      if (head->m_item != nullptr) head->m_item->listNode = head;
    }
    triangles.RemoveZeroNodes();
    m_clearedNodes = 0;
  }
}

NavGenTriangle* NavGenMesh::CreateLooseTriangle(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, uint16_t flags,
                                                NavGenTriangle* parent) {
  NavGenTriangle* triangle = NavGenTriangle::Allocate();
  if (triangle != nullptr) triangle->Init(a, b, c, parent, flags);
  return triangle;
}

NavGenTriangle* NavGenMesh::FirstUnvisitedTriangle() const {
  for (NavGenTriangle* triangle : triangles) {
    if ((triangle->flags & NavGenTriangle::NGT_VISITED) == 0) return triangle;
  }
  return nullptr;
}

bool NavGenMesh::Lists(const NavGenTriangle* triangle, uint32_t id) const {
  for (NavGenTriangle* listed : triangles) {
    if (listed == triangle) return listed->id == id;
  }
  return false;
}

void NavGenMesh::ComputeFlipPartners() {
  for (NavGenTriangle* triangle : triangles) {
    NavGenStatus::Tick();
    triangle->FindFlipPartner(nullptr);
  }
}

NavGenTriangle* NavGenMesh::FindBestFlip() const {
  NavGenTriangle* best = nullptr;
  for (NavGenTriangle* triangle : triangles) {
    // On equal gains the triangle met first stays.
    if (triangle->flipPartner != nullptr && (best == nullptr || triangle->flipGain < best->flipGain)) best = triangle;
  }
  return best;
}

void NavGenMesh::Clear() {
  // The loop reads the first item anew each round, so it ends only if Unlink takes that triangle
  // off the list. Triangles go first, while their vertices still exist.
  while (triangles.begin() != triangles.end()) {
    NavGenTriangle* triangle = *triangles.begin();
    NavGenStatus::Tick();
    triangle->Unlink();
    NavGenTriangle::Free(triangle);
  }
  triangles.RemoveAll();
  m_listedTriangles = 0;
  m_clearedNodes = 0;
  while (!vertices.IsEmpty()) {
    NavGenVertex* vertex = *vertices.begin();
    NavGenStatus::Tick();
    vertex->Unlink();
    NavGenVertex::Free(vertex);
  }
  grid.Clear();
}

void NavGenMesh::ResetCounters() {
  triangleCounter = 0;
  nextVertexId = 0;
  grid.Clear();
}
