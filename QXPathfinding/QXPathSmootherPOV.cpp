/*
 * Turns a corridor of triangles and crossing edges into candidate nodes, searches them for a path
 * and hands the result to the generator. Smooth drives it all: corners come from the corridor's
 * two walls, circles from the request's hide areas, and exits from the boundary edges near the
 * start and the goal. The search then runs over these candidates, and its states point at the
 * nodes, so the nodes are released only after the path has been emitted. Nodes live on the calling
 * thread's scrap heap, which ties one run to one thread.
 */
#include "QXPathfinding/QXPathSmootherPOV.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/QXCircleSegmentIntersection.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXPathSmootherLineTest.h"
#include "QXPathfinding/QXPathing.h"

#define QX_POV_SMOOTHER_FILE "QXPathfinding\\QXPathSmootherPOV"

namespace {

constexpr float kSideLineFactor = 0.9f;
// Wall-following exits stand this share of the radius beside the edge.
constexpr float kExitSideOffset = 1.01f;
// A squared distance: points within 0.1 units of each other horizontally count as the same.
constexpr float kSamePointSquared = 0.01f;
// Compared with the cross product of two unit vectors, which is a sine, so 0.02 stands for about
// 1.1 degrees.
constexpr float kConvexTolerance = 0.02f;
// Blocked arcs this close (radians) count as touching.
constexpr float kArcTouch = 0.001f;
constexpr float kBoundaryDepth = 64.0f;
constexpr float kBoundaryHeight = 180.0f;
constexpr uint32_t kAvoidKindBlocking = 2;

void Report(int line, const char* message) { ReportAssertionFailure(QX_POV_SMOOTHER_FILE, line, message); }

float HorizontalSquared(const NiPoint3& v) { return v.x * v.x + v.y * v.y; }

NiPoint3 UnitHorizontal(const NiPoint3& v) {
  const float length = std::sqrt(HorizontalSquared(v));
  // A vector without horizontal length gives zero instead of a division by zero. IsWallCorner then
  // sees a cross and dot product of zero and finds no corner, unless the wall has a single entry.
  return length > 0.0f ? NiPoint3(v.x / length, v.y / length, 0.0f) : NiPoint3(0.0f, 0.0f, 0.0f);
}

// Positive angles turn counter-clockwise in the x-y plane, and the height is dropped.
NiPoint3 RotateHorizontal(const NiPoint3& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiPoint3(v.x * c - v.y * s, v.x * s + v.y * c, 0.0f);
}

// The unit direction of the tangent line from point to the circle (centre,
// radius) that passes with the circle on its left (left true) or right; the
// plain direction to the centre when point lies inside.
NiPoint3 TangentDirection(const NiPoint3& point, const NiPoint3& centre, float radius, bool left, bool& inside) {
  const NiPoint3 d = centre - point;
  const float distance = std::sqrt(HorizontalSquared(d));
  inside = distance <= radius;
  if (inside) return UnitHorizontal(d);
  // The sine of the angle between the centre direction and the tangent is radius over distance:
  // radius 50 at distance 100 gives 30 degrees. The return above keeps the ratio below 1, where
  // asin is defined. Turning clockwise leaves the circle on the left.
  const float offset = std::asin(radius / distance);
  return RotateHorizontal(UnitHorizontal(d), left ? -offset : offset);
}

// One wall vertex of the corridor while the walls are built.
struct POVWallEntry {
  QXNavmesh* navmesh = nullptr;
  uint16_t vertex = 0;
  QXFastNavmeshEdgeLocation edge;
  // Size of the other wall when this entry was added; the search for an opposite corner starts at
  // that index.
  int32_t otherCount = 0;
  int32_t ownIndex = 0;
  // Index into the wall's corner list, not into the wall itself; -1 while the vertex is not a
  // corner.
  int32_t cornerIndex = -1;
};
using WallArray = QXTArray<POVWallEntry, QXScrapArrayAllocator>;

bool IsLast(const WallArray& wall, QXNavmesh* navmesh, uint16_t vertex) {
  if (wall.IsEmpty()) return false;
  const POVWallEntry& last = wall.GetAt(wall.GetSize() - 1);
  // The mesh is compared as well, because a vertex index has meaning only within its own navmesh.
  return last.navmesh == navmesh && last.vertex == vertex;
}

void Append(WallArray& wall, const WallArray& other, QXNavmesh* navmesh, uint16_t vertex,
            const QXFastNavmeshEdgeHandle& edge) {
  POVWallEntry entry;
  entry.navmesh = navmesh;
  entry.vertex = vertex;
  // The location's point is not written here; BuildWallsAndCorners fills it in on the node once
  // the vertex proves to be a corner.
  entry.edge.navmesh = edge.navmesh;
  entry.edge.triangle = edge.triangle;
  entry.edge.edge = edge.edge;
  entry.otherCount = int32_t(other.GetSize());
  entry.ownIndex = int32_t(wall.GetSize());
  wall.Add(entry);
}

// An arc of blocked directions: from start (radians, [0, 2 pi)) counter-clockwise by width.
struct BlockedArc {
  float start;
  float width;
};

float WrapAngle(float angle) {
  // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: -90
  // degrees becomes 270.
  angle = std::fmod(angle, QXMath::kTwoPi);
  return angle < 0.0f ? angle + QXMath::kTwoPi : angle;
}

}  // namespace

float POVTurn::GetTurnAngle(const NiPoint2& a, const NiPoint2& b, int32_t side) {
  // The signed angle from a to b, counter-clockwise positive. From (1, 0) to (0, 1) it is 90
  // degrees, so side 0 returns 90 and the other side goes the long way round with 270.
  const float t = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  if (side == 0) return t >= 0.0f ? t : t + QXMath::kTwoPi;
  return t < 0.0f ? -t : QXMath::kTwoPi - t;
}

QXPathSmootherPOV::QXPathSmootherPOV(const QXPathingRequest& request, QXBadEdgeArray& blockedEdges,
                                     const QXTriLocationArray& triangles, const QXEdgeHandleArray& edges,
                                     const IQXNavmeshRayCaster& rayCaster, QXPathSmootherValidator& validator,
                                     QXPathSmootherGenerator& generator)
    : Search(-1.0f, kInitialNodes, kSearchHeapBytes),
      m_request(request),
      m_rayCaster(rayCaster),
      m_validator(validator),
      m_generator(generator),
      m_edges(edges),
      m_blockedEdges(blockedEdges) {
  // Edge i should lie on triangle i and lead into triangle i + 1, so three edges go with four
  // triangles. A mismatch is reported and construction carries on.
  for (uint32_t i = 0; i < edges.GetSize(); ++i) {
    const QXFastNavmeshEdgeHandle& edge = edges.GetAt(i);
    const QXFastNavmeshTriLocation* here = i < triangles.GetSize() ? &triangles.GetAt(i) : nullptr;
    if (here == nullptr || here->navmesh != edge.navmesh || here->triangle != edge.triangle) {
      Report(85, "Triangle and Edge list mismatch.");
    }
    QXNavmesh* across = nullptr;
    uint16_t other = QXNavmesh::kNone;
    if (edge.navmesh == nullptr || edge.edge < 0 ||
        !edge.navmesh->GetMatchingTri(edge.triangle, uint32_t(edge.edge), across, other)) {
      Report(88, "Could not find matching triangle");
      continue;
    }
    const QXFastNavmeshTriLocation* next = i + 1 < triangles.GetSize() ? &triangles.GetAt(i + 1) : nullptr;
    if (next == nullptr || next->navmesh != across || next->triangle != other) {
      Report(89, "Edge doesn't properly connect triangles in the triangle list");
    }
  }
}

QXPathSmootherPOV::~QXPathSmootherPOV() {
  // Must come before the lists are cleared, since it finds the nodes through them. After a
  // finished Smooth there is nothing left to release.
  ReleaseNodes();
  for (NodeList* list : {&m_leftCorners, &m_rightCorners, &m_avoidCircles, &m_startExits, &m_goalExits,
                         &m_circleEscapes}) {
    list->Clear(true);
  }
}

bool QXPathSmootherPOV::IsGoal(const Node& node) const {
  return node.data.node != nullptr && node.data.node->type == POVNodeType::kEnd;
}

POVNode* QXPathSmootherPOV::NewNode(POVNodeType type, const NiPoint3& centre, float radius) {
  // ReleaseNodes asks for the heap of its own calling thread, so it has to run on the thread that
  // made the nodes. A null result makes callers leave out that candidate or, for the start or the
  // end, the whole search.
  void* block = MemoryManager::GetSingleton().GetThreadScrapHeap()->Allocate(sizeof(POVNode), alignof(POVNode));
  if (block == nullptr) return nullptr;
  POVNode* node = ::new (block) POVNode();
  node->type = type;
  node->centre = centre;
  node->radius = radius;
  if (m_debugListener != nullptr) m_debugListener->OnPoint(centre);
  return node;
}

void QXPathSmootherPOV::ReleaseNodes() {
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  // Taking the pointer by reference lets it be nulled, so a later call does not free the node
  // again. The destructor is called by hand because the node was built in place in a raw block.
  const auto release = [heap](POVNode*& node) {
    if (node == nullptr) return;
    node->~POVNode();
    heap->Deallocate(static_cast<void*>(node));
    node = nullptr;
  };
  // Newest first: the scrap heap gives blocks back from its top.
  release(m_endNode);
  for (NodeList* list : {&m_circleEscapes, &m_goalExits, &m_startExits, &m_avoidCircles, &m_rightCorners,
                         &m_leftCorners}) {
    for (uint32_t i = list->GetSize(); i-- > 0;) release(list->GetData()[i]);
    list->Clear(false);
  }
  release(m_startNode);
}

bool QXPathSmootherPOV::Smooth(const QXFastNavmeshTriLocation& start, const QXFastNavmeshTriLocation& goal) {
  // Building the walls and the avoid circles reads both ends from these members, so they are set
  // before any candidate is made.
  m_start = start;
  m_goal = goal;
  m_leftCorners.SetAllocSize(m_edges.GetSize());
  m_rightCorners.SetAllocSize(m_edges.GetSize());
  const QXNavmeshHideAreas* areas = m_request.m_hideAreas.Get();
  m_avoidCircles.SetAllocSize(areas != nullptr ? 2 * areas->m_entries.GetSize() : 0);
  m_startExits.SetAllocSize(2);
  m_goalExits.SetAllocSize(2);
  // 1. The candidates.
  m_startNode = NewNode(POVNodeType::kStart, start.point, 0.0f);
  BuildWallsAndCorners();
  m_endNode = NewNode(POVNodeType::kEnd, goal.point, 0.0f);
  AddAvoidCircles();
  // No avoid-point provider exists in this program, so no avoid points.
  AddExitNodes(start, true);
  AddExitNodes(goal, false);
  if (m_startNode == nullptr) Report(138, "No starting node for smoothing");
  if (m_endNode == nullptr) Report(139, "No end node for smoothing");
  bool success = false;
  if (m_startNode != nullptr && m_endNode != nullptr) {
    // 2. The search from (start, side 0).
    POVState state;
    state.node = m_startNode;
    state.side = 0;
    SetStartNode(OpenStartNode(state, reinterpret_cast<uintptr_t>(m_startNode), 0.0f,
                               (goal.point - start.point).Length()));
    SetYield(IsOnTaskletWorker());
    Node* reached = RunSearch();
    success = reached != nullptr;
    // 3. The path to the goal, or to the best node seen.
    DataArray states;
    LinkArray links;
    BuildPath(success ? reached : GetBestNode(), states, links);
    if (success && states.GetSize() < 2) Report(157, "Invalid result from Smoothing A* search");
    if (!success) BlockNarrowEdges();
    // Two states are the fewest that make a line. A failed search is not excluded, so the
    // generator may receive a partial path although Smooth returns false.
    if (states.GetSize() >= 2) EmitPath(states, links);
  }
  // 4. The candidates go back.
  ReleaseNodes();
  return success;
}

// Works in three passes: sort the vertices of the crossing edges onto a left and a right wall,
// turn the vertices where a wall bends into the corridor into corner nodes, then link each corner
// to one on the other wall. After the first edge, each edge adds at most one entry, because its
// other vertex is already the last on one of the walls.
void QXPathSmootherPOV::BuildWallsAndCorners() {
  WallArray left, right;
  for (uint32_t i = 0; i < m_edges.GetSize(); ++i) {
    const QXFastNavmeshEdgeHandle& edge = m_edges.GetAt(i);
    uint16_t a = 0, b = 0;
    if (edge.navmesh == nullptr || edge.edge < 0 ||
        !edge.navmesh->GetEdgeVertexIndices(edge.triangle, uint32_t(edge.edge), a, b)) {
      continue;
    }
    QXNavmesh* mesh = edge.navmesh;
    // The first edge fixes the sides, with its second vertex on the left. Later edges are sorted
    // by the vertex they share with a wall's end, so swapping the two here would mirror both
    // walls.
    if (left.IsEmpty() && right.IsEmpty()) {
      Append(left, right, mesh, b, edge);
      Append(right, left, mesh, a, edge);
    } else if (IsLast(left, mesh, a)) {
      // The shared vertex is the pivot and the new one belongs to the other wall. If the left wall
      // ends in vertex 7 and the edge runs from 7 to 9, then 9 goes on the right.
      Append(right, left, mesh, b, edge);
    } else if (IsLast(right, mesh, a)) {
      Append(left, right, mesh, b, edge);
    } else if (IsLast(left, mesh, b)) {
      Append(right, left, mesh, a, edge);
    } else if (IsLast(right, mesh, b)) {
      Append(left, right, mesh, a, edge);
    } else {
      // Into another navmesh: the previous edge as seen from its far side.
      QXFastNavmeshEdgeHandle previous = i > 0 ? m_edges.GetAt(i - 1) : QXFastNavmeshEdgeHandle();
      QXFastNavmeshEdgeHandle facing;
      uint16_t a2 = 0, b2 = 0;
      // Vertex indices do not carry over between navmeshes, so the matching edge supplies the
      // previous edge's vertices in this mesh's numbering. Neighbouring triangles run a shared
      // edge in opposite directions, which puts a2 on the left wall and b2 on the right.
      const bool found = previous.navmesh != nullptr && QXNavmesh::GetMatchingEdge(previous, facing) &&
                         facing.navmesh == mesh &&
                         mesh->GetEdgeVertexIndices(facing.triangle, uint32_t(facing.edge), a2, b2);
      if (found && a == a2) {
        Append(right, left, mesh, b, edge);
      } else if (found && a == b2) {
        Append(left, right, mesh, b, edge);
      } else if (found && b == a2) {
        Append(right, left, mesh, a, edge);
      } else if (found && b == b2) {
        Append(left, right, mesh, a, edge);
      } else {
        Report(356, "Bad...");
      }
    }
  }
  // Corners where a wall turns into the corridor.
  const float radius = CornerRadius();
  for (int32_t wall = 0; wall < 2; ++wall) {
    WallArray& entries = wall == 0 ? left : right;
    NodeList& corners = wall == 0 ? m_leftCorners : m_rightCorners;
    const bool leftWall = wall == 0;
    const uint32_t count = entries.GetSize();
    for (uint32_t k = 0; k < count; ++k) {
      POVWallEntry& entry = entries.GetData()[k];
      const NiPoint3* vertex = entry.navmesh->GetVertex(entry.vertex);
      if (vertex == nullptr) continue;
      const NiPoint3 v = *vertex;
      NiPoint3 in, out;
      bool inside = false;
      if (k > 0) {
        const NiPoint3* previous = entries.GetAt(k - 1).navmesh->GetVertex(entries.GetAt(k - 1).vertex);
        in = previous != nullptr ? *previous - v : NiPoint3();
      } else {
        // The first vertex has no neighbour before it, so the tangent from the start takes its
        // place. It is negated below to point from the vertex back to where the path comes from,
        // as the difference to a previous vertex does.
        const NiPoint3 along = TangentDirection(m_start.point, v, radius, leftWall, inside);
        in = inside ? m_start.point - v : -along;
      }
      if (k + 1 < count) {
        const NiPoint3* next = entries.GetAt(k + 1).navmesh->GetVertex(entries.GetAt(k + 1).vertex);
        out = next != nullptr ? *next - v : NiPoint3();
      } else {
        // From the goal back to the circle the corner is on the other hand.
        const NiPoint3 along = TangentDirection(m_goal.point, v, radius, !leftWall, inside);
        out = inside ? m_goal.point - v : -along;
      }
      if (!IsWallCorner(UnitHorizontal(in), UnitHorizontal(out), leftWall, count == 1)) continue;
      POVNode* node = NewNode(leftWall ? POVNodeType::kLeftCorner : POVNodeType::kRightCorner, v, radius);
      if (node == nullptr) continue;
      node->edgeLocation = entry.edge;
      node->edgeLocation.point = v;
      node->ownIndex = int32_t(corners.GetSize());
      // Lets the last pass get from this wall entry to its node, as entries that are no corners
      // leave the two lists with different indices.
      entry.cornerIndex = node->ownIndex;
      corners.Add(node);
    }
  }
  // Each corner's first corner of the other wall at or after its place.
  for (int32_t wall = 0; wall < 2; ++wall) {
    const WallArray& entries = wall == 0 ? left : right;
    const WallArray& other = wall == 0 ? right : left;
    NodeList& corners = wall == 0 ? m_leftCorners : m_rightCorners;
    for (uint32_t k = 0; k < entries.GetSize(); ++k) {
      const POVWallEntry& entry = entries.GetAt(k);
      if (entry.cornerIndex < 0) continue;
      // With an otherCount of 3, entries 0 to 2 of the other wall were there earlier and are
      // skipped. If none of the rest is a corner, oppositeIndex stays as the node was built.
      for (uint32_t j = uint32_t(std::max(entry.otherCount, 0)); j < other.GetSize(); ++j) {
        if (other.GetAt(j).cornerIndex >= 0) {
          corners.GetAt(uint32_t(entry.cornerIndex))->oppositeIndex = other.GetAt(j).cornerIndex;
          break;
        }
      }
    }
  }
}

bool QXPathSmootherPOV::IsWallCorner(const NiPoint3& in, const NiPoint3& out, bool leftWall, bool singleEntry) {
  // A wall of one vertex has no bend to measure, so it is kept as a candidate.
  if (singleEntry) return true;
  const float cross = in.x * out.y - in.y * out.x;
  const float s = leftWall ? cross : -cross;
  const float d = in.x * out.x + in.y * out.y;
  // Both vectors point away from the vertex, so a sine near zero means either a straight wall or
  // one folding back on itself, and the dot product tells them apart. On a left wall, in (0, -1)
  // with out (0, 1) is straight and rejected, out (-1, 0) gives s = -1 and is a corner, and out
  // (0, -1) folds back and is one too.
  return (d > 0.0f && s < kConvexTolerance) || (d <= 0.0f && s < -kConvexTolerance);
}

void QXPathSmootherPOV::AddAvoidCircles() {
  // The reference keeps the list while it is read.
  const QXTSmartPointer<QXNavmeshHideAreas> areas = m_request.m_hideAreas;
  if (!areas) return;
  const float margin = CornerRadius();
  for (uint32_t i = 0; i < areas->m_entries.GetSize(); ++i) {
    const QXNavmeshHideAreas::Entry& area = areas->m_entries.GetAt(i);
    const POVNodeType type =
        area.kind == kAvoidKindBlocking ? POVNodeType::kBlockingCircle : POVNodeType::kAvoidCircle;
    // The circle is the area widened by the corner radius: an area of radius 100 with a corner
    // radius of 30 gives 130.
    POVNode* circle = NewNode(type, area.a, margin + area.radius);
    if (circle == nullptr) continue;
    circle->ownIndex = int32_t(m_avoidCircles.GetSize());
    m_avoidCircles.Add(circle);
    for (int32_t end = 0; end < 2; ++end) {
      const NiPoint3& point = end == 0 ? m_start.point : m_goal.point;
      const NiPoint3& other = end == 0 ? m_goal.point : m_start.point;
      // Only an end that lies inside the circle needs an escape point on its rim.
      if (!(HorizontalSquared(point - circle->centre) < circle->radius * circle->radius)) continue;
      // A goal inside turns even a blocking circle into an avoided one; a start inside leaves the
      // type alone.
      if (end == 1) circle->type = POVNodeType::kAvoidCircle;
      NiPoint3 direction = point - circle->centre;
      // An end at the centre has no outward direction, so the way towards the other end is used.
      // If that one is at the centre too, no escape is made.
      if (HorizontalSquared(direction) <= kSamePointSquared) direction = other - circle->centre;
      if (HorizontalSquared(direction) <= kSamePointSquared) continue;
      // Stretches the offset to the rim: an end 3 east and 4 north of the centre, with radius 50,
      // is scaled by 10 and escapes at 30 east and 40 north.
      const float scale = circle->radius / std::sqrt(HorizontalSquared(direction));
      POVNode* escape = NewNode(end == 0 ? POVNodeType::kStartEscape : POVNodeType::kGoalEscape,
                                circle->centre + direction * scale, 0.0f);
      if (escape == nullptr) continue;
      escape->linkedNode = circle;
      escape->ownIndex = int32_t(m_circleEscapes.GetSize());
      m_circleEscapes.Add(escape);
    }
  }
}

void QXPathSmootherPOV::AddExitNodes(const QXFastNavmeshTriLocation& location, bool start) {
  if (location.navmesh == nullptr) return;
  const float r = CornerRadius();
  NiPoint3 position = location.point;
  float height = position.z;
  // If the triangle gives no height, the location's own z stays in use.
  if (location.navmesh->GetHeightOnTriangle(location.triangle, position, height)) position.z = height;
  QXTArray<QXFastNavmeshEdgeLocation> edges;
  if (!QXPathing::FindBoundaryEdgesInRadius(*location.navmesh, position, r, kBoundaryDepth, kBoundaryHeight, edges)) {
    return;
  }
  NodeList& exits = start ? m_startExits : m_goalExits;
  const auto add = [&](POVNodeType type, const NiPoint3& centre, float radius) {
    POVNode* node = NewNode(type, centre, radius);
    if (node == nullptr) return;
    node->ownIndex = int32_t(exits.GetSize());
    exits.Add(node);
  };
  NiPoint2 direction;
  if (FindClearDirection(position, r, edges, direction)) {
    for (int32_t k = 1; k <= 3; ++k) {
      // With a corner radius of 30 the escapes stand 10, 20 and 30 units out, so the search has
      // three lengths to choose from.
      const float step = r * float(k) / 3.0f;
      add(start ? POVNodeType::kStartEscape : POVNodeType::kGoalEscape,
          NiPoint3(position.x + direction.x * step, position.y + direction.y * step, position.z), 0.0f);
    }
  }
  // Relies on the boundary search having stored at least one edge when it returned true.
  const NiPoint3 e = edges.GetAt(0).point;
  const NiPoint3 w = position - e;
  // This is the offset from the edge point turned a quarter counter-clockwise, so it runs along
  // the wall when that offset is square to it.
  const NiPoint3 t = UnitHorizontal(NiPoint3(-w.y, w.x, 0.0f));
  const POVNodeType type = start ? POVNodeType::kStartWallExit : POVNodeType::kGoalWallExit;
  // With radius 30 the two centres stand 30.3 units either way along t, and the hundredth of w
  // shifts them slightly off the wall towards the position.
  add(type, e + t * (r * kExitSideOffset) + w * 0.01f, r);
  add(type, e - t * (r * kExitSideOffset) + w * 0.01f, r);
}

// Gathers the arcs of directions that edges block within the radius, merges them and returns the
// middle of the widest gap as a unit vector. False means an empty edge list or a full turn
// blocked; out is then not written.
bool QXPathSmootherPOV::FindClearDirection(const NiPoint3& centre, float radius,
                                           const QXTArray<QXFastNavmeshEdgeLocation>& edges, NiPoint2& out) {
  if (edges.IsEmpty()) {
    Report(672, "Empty edge list, no work to do");
    return false;
  }
  QXTArray<BlockedArc, QXScrapArrayAllocator> arcs;
  QXNavmeshMath::Circle circle;
  circle.x = centre.x;
  circle.y = centre.y;
  circle.z = centre.z;
  circle.radius = radius;
  const auto angleOf = [&centre](float x, float y) { return WrapAngle(std::atan2(y - centre.y, x - centre.x)); };
  for (uint32_t i = 0; i < edges.GetSize(); ++i) {
    const QXFastNavmeshEdgeLocation& edge = edges.GetAt(i);
    NiPoint3 p0, p1;
    if (edge.navmesh == nullptr || edge.edge < 0 ||
        !edge.navmesh->GetEdgeVertices(edge.triangle, uint32_t(edge.edge), p0, p1)) {
      Report(758, "Could not fetch vertices from the edge?");
      continue;
    }
    const NiPoint3 toEnd = p1 - centre, along = p1 - p0;
    // Keeps only edges that have the centre on their left. For an edge from (0, 0) to (10, 0), a
    // centre at (5, 5) gives 50 and stays, while one at (5, -5) gives -50 and is skipped.
    if (!(toEnd.x * along.y - toEnd.y * along.x > 0.0f)) continue;
    QXCircleSegmentIntersection hit;
    QXNavmeshMath::IntersectSegmentCircleXY(circle, {p0, p1}, hit);
    float first = 0.0f, second = 0.0f;
    // The hit points are read as directions from the circle's centre, so nothing is subtracted as
    // in angleOf.
    const auto pointAngle = [&](const NiPoint2& unit) { return WrapAngle(std::atan2(unit.y, unit.x)); };
    // Each case pairs the two ends of the part of the edge within the circle: a vertex lying
    // inside, or the point where the edge cuts the rim.
    switch (hit.type) {
      case QXCircleSegmentIntersection::kExits:
        first = angleOf(p0.x, p0.y);
        second = pointAngle(hit.firstPoint);
        break;
      case QXCircleSegmentIntersection::kEnters:
        first = pointAngle(hit.firstPoint);
        second = angleOf(p1.x, p1.y);
        break;
      case QXCircleSegmentIntersection::kCrosses:
        first = pointAngle(hit.firstPoint);
        second = pointAngle(hit.secondPoint);
        break;
      case QXCircleSegmentIntersection::kInside:
        first = angleOf(p0.x, p0.y);
        second = angleOf(p1.x, p1.y);
        break;
      default:
        continue;
    }
    // The part of a straight edge inside the circle covers less than half a turn.
    float difference = WrapAngle(second - first);
    BlockedArc arc{first, difference};
    // Taking the short way round makes the order of the two ends irrelevant: 10 and 350 degrees
    // differ by 340, so the arc becomes 20 wide starting at 350.
    if (difference > QXMath::kPi) arc = BlockedArc{second, QXMath::kTwoPi - difference};
    arcs.Add(arc);
  }
  // Merge overlapping or touching arcs until none merge.
  bool merged = true;
  while (merged) {
    merged = false;
    for (uint32_t i = 0; i < arcs.GetSize() && !merged; ++i) {
      for (uint32_t j = 0; j < arcs.GetSize() && !merged; ++j) {
        if (i == j) continue;
        BlockedArc& a = arcs.GetData()[i];
        const BlockedArc& b = arcs.GetAt(j);
        // Measuring from a's start handles arcs across zero. If a starts at 350 with width 20 and
        // b at 5 with width 30, the offset is 15, so they merge into an arc of 45 from 350.
        const float offset = WrapAngle(b.start - a.start);
        if (offset > a.width + kArcTouch) continue;
        a.width = std::min(std::max(a.width, offset + b.width), QXMath::kTwoPi);
        // Removal shifts the array and can leave a and b referring to other arcs, so the width is
        // worked out first and both loops start again.
        arcs.RemoveRange(j, 1);
        merged = true;
      }
    }
  }
  if (arcs.IsEmpty()) {
    // With nothing blocked any direction will do, and +x is taken.
    out = NiPoint2(1.0f, 0.0f);
    return true;
  }
  for (uint32_t i = 0; i < arcs.GetSize(); ++i) {
    if (arcs.GetAt(i).width >= QXMath::kTwoPi - kArcTouch) return false;
  }
  // Once sorted by start, an arc's successor in the array is also its next neighbour around the
  // circle, with the last wrapping to the first.
  std::sort(arcs.GetData(), arcs.GetData() + arcs.GetSize(),
            [](const BlockedArc& a, const BlockedArc& b) { return a.start < b.start; });
  float bestWidth = -1.0f, bestMiddle = 0.0f;
  for (uint32_t i = 0; i < arcs.GetSize(); ++i) {
    const BlockedArc& here = arcs.GetAt(i);
    const BlockedArc& next = arcs.GetAt((i + 1) % arcs.GetSize());
    const float gapStart = here.start + here.width;
    float gap = WrapAngle(next.start - gapStart);
    // A lone arc is its own successor, and one of zero width would wrap to a gap of 0 instead of a
    // full turn.
    if (arcs.GetSize() == 1) gap = QXMath::kTwoPi - here.width;
    // Arcs covering 0 to 90 and 180 to 200 degrees leave gaps of 90 and 160, so the result points
    // to 280, the middle of the second.
    if (gap > bestWidth) {
      bestWidth = gap;
      bestMiddle = gapStart + gap * 0.5f;
    }
  }
  out = NiPoint2(std::cos(bestMiddle), std::sin(bestMiddle));
  return true;
}

// Tests a body's width as three parallel lines, the centre first and then one on either side. Only
// the centre line fills end, so end can hold the point it reached even when a side line turns the
// result to false.
bool QXPathSmootherPOV::TestWideLine(QXPathSmootherLineTest& test, float radius, const QXFastNavmeshTriLocation& start,
                                     const NiPoint3& goal, QXFastNavmeshEdgeLocation& end) {
  QXFastNavmeshEdgeLocation from;
  from.navmesh = start.navmesh;
  from.triangle = start.triangle;
  from.point = start.point;
  int flags = 0;
  if (!test.TestSegment(from, goal, end, flags)) return false;
  const NiPoint3 along = goal - start.point;
  NiPoint3 side(along.y, -along.x, 0.0f);
  const float length = side.Length();
  // With no horizontal distance there is no side to step to and the division below would break
  // down, so the centre line alone decides.
  if (length < 0.000001f) return true;
  side = side * (kSideLineFactor * radius / length);
  for (const float sign : {-1.0f, 1.0f}) {
    // Each side line starts where a walk from the centre to its side gets.
    QXFastNavmeshEdgeLocation sideStart, sideEnd;
    // The offset point may lie in another triangle than the centre, and this walk finds which. If
    // it cannot get there, the wide line fails.
    if (!QXNavmeshRaycast::CastPlain({from, start.point + side * sign}, sideStart)) return false;
    if (!test.TestSegment(sideStart, goal + side * sign, sideEnd, flags)) return false;
  }
  return true;
}
