// QXPathing's straight-line visibility: the fill of a visibility map.

#include <cmath>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshVisibilityCache.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXPathfinding/QXPathingVisibilityMap.h"

namespace {

// A walk gives up, as not arriving, at this crossing (the bound of every
// navmesh walk).
constexpr uint32_t kMaxCrossings = 1000;
constexpr int8_t kNotComputed = QXPathingVisibilityMap::kNotComputed;

// One triangle met on a walk: its place in the map's mark array, which is its navmesh's first
// index plus its own number, and its count of linked edges.
struct VisitedTriangle {
  uint32_t mark;
  int8_t neighbours;
};
using VisitedArray = QXTArray<VisitedTriangle, QXScrapArrayAllocator>;

// This count is the size of a mark and visibility is its sign: a triangle with three linked edges
// is marked 3 when visible and -3 when not.
int8_t NeighbourCount(const QXNavmesh& navmesh, uint32_t triangle) {
  return int8_t(navmesh.CountLinkedEdges(triangle));
}

// Walks in XY from start on (navmesh, triangle), whose first mark is first,
// toward goal, adding every triangle entered to visited; whether it reached
// the source's triangle.
bool WalkToSource(const QXPathingVisibilityMap& map, QXNavmesh* navmesh, uint16_t triangle, uint32_t first,
                  const NiPoint2& start, const NiPoint2& goal, const QXNavmesh* sourceNavmesh,
                  uint16_t sourceTriangle, VisitedArray& visited) {
  if (navmesh == sourceNavmesh && triangle == sourceTriangle) return true;
  // The smart pointer holds the current navmesh while the walk moves from one to the next.
  QXTSmartPointer<QXNavmesh> held = navmesh;
  NiPoint2 crossing;
  // The walk has not come in through an edge yet, hence the -1; later calls pass the entry edge.
  int32_t exit = navmesh->FindExitEdgeXY(triangle, -1, start, goal, crossing);
  for (uint32_t crossings = 1; exit >= 0; ++crossings) {
    if (crossings >= kMaxCrossings) return false;
    const QXNavmeshEdgeExtraInfo* extra = held->GetEdgeExtraInfo(triangle, uint32_t(exit));
    if (extra != nullptr && extra->type == 1) return false;
    QXTSmartPointer<QXNavmesh> next;
    uint16_t other = 0xFFFF;
    int32_t otherEdge = -1;
    if (!held->GetMatchingEdge(triangle, uint32_t(exit), next, other, otherEdge) || next.Get() == nullptr) {
      return false;
    }
    // Mark indices are counted per navmesh, so the base has to change with it. A navmesh the map
    // does not hold has no marks, and the walk ends there.
    if (next.Get() != held.Get()) {
      if (!map.GetFirstIndex(next->GetNavmeshID(), first)) return false;
      NiPoint3 a, b;
      // Two navmeshes need not store exactly the same vertices for a shared edge, so the crossing
      // is taken again on the new one's edge. If that edge cannot be read, the old crossing stays.
      if (next->GetEdgeVertices(other, uint32_t(otherEdge), a, b)) {
        NiPoint2 moved;
        QXNavmeshMath::ClosestOnSegmentOrCross(NiPoint2(a.x, a.y), NiPoint2(b.x, b.y), crossing, goal, moved);
        crossing = moved;
      }
    }
    held = next;
    triangle = other;
    // The triangle is added before the arrival test, so the source's own triangle gets a mark as
    // well.
    visited.Add({first + triangle, NeighbourCount(*held, triangle)});
    if (held.Get() == sourceNavmesh && triangle == sourceTriangle) return true;
    // The copy keeps the starting point apart from the crossing, which the same call overwrites.
    NiPoint2 from = crossing;
    exit = held->FindExitEdgeXY(triangle, otherEdge, from, goal, crossing);
  }
  // The line ended in a triangle that is not the source's. As the walk ignores height, this can be
  // a floor above or below it.
  return false;
}

}  // namespace

// Walks from the centre of each unmarked triangle toward the source. One walk settles every
// triangle it crossed, and those are skipped later, which saves most of the work on long lines.
bool QXPathing::MarkVisibleTriangles(const QXPathingLocation& source, QXPathingVisibilityMap& map, bool reset,
                                     float maximumDistance, float heading) {
  MemoryContextTracker scope(QXPathingVisibilityMap::kMemoryContext, true, __FILE__, __LINE__);
  if (map.GetNavmeshes().IsEmpty()) return false;
  QXPathingLocation resolved(source);
  QXTSmartPointer<QXNavmesh> sourceNavmesh;
  uint16_t sourceTriangle = 0xFFFF;
  if (!resolved.ResolveTriangleDefault() || !resolved.GetNavmeshAndTriangle(sourceNavmesh, sourceTriangle)) {
    return false;
  }
  // Visible marks survive the reset, so calls for several sources add up to what at least one of
  // them sees.
  if (reset) map.ResetNotVisibleMarks();
  const bool hasHeading = heading >= 0.0f;
  // A heading of 0 faces +Y and one of pi/2 faces +X. A negative heading means no facing test.
  const NiPoint3 facing = hasHeading ? NiPoint3(std::sin(heading), std::cos(heading), 0.0f) : NiPoint3();
  const NiPoint3& s = resolved.m_position;
  const NiPoint2 goal(s.x, s.y);
  const NiPoint3& centre = map.GetCentre();
  const float radius = map.GetRadius();
  int8_t* marks = map.GetMarks();
  VisitedArray visited;
  visited.SetAllocSize(64);

  const QXPathingVisibilityMap::NavmeshArray& navmeshes = map.GetNavmeshes();
  for (uint32_t n = 0; n < navmeshes.GetSize(); ++n) {
    const QXTSmartPointer<QXNavmesh> navmesh = navmeshes[n];
    uint32_t first = 0;
    if (navmesh.Get() == nullptr || !map.GetFirstIndex(navmesh->GetNavmeshID(), first)) continue;
    for (uint32_t t = 0; t < navmesh->GetTriangleCount(); ++t) {
      const QXNavmeshTriangle* record = navmesh->GetTriangle(t);
      if (marks[first + t] != kNotComputed || (record->flags & QXNavmeshTriangle::kDisabled) != 0) continue;
      const NiPoint3 e = navmesh->GetTriangleCenter(t);
      if (radius != 0.0f) {
        NiPoint3 offset = e - centre;
        // Height counts three times, which flattens the sphere: with a radius of 3000, a centre
        // 900 units straight up counts as 2700 and stays, one 1100 up counts as 3300 and is left
        // uncomputed.
        offset.z *= 3.0f;
        if (offset.Length() > radius) continue;
      }
      const int8_t neighbours = NeighbourCount(*navmesh, t);
      // The distance here is the plain one. With a heading, what lies behind the source is refused
      // without a walk, while a centre exactly to its side is still walked.
      if ((maximumDistance > 0.0f && (e - s).Length() > maximumDistance) ||
          (hasHeading && (e - s).Dot(facing) < 0.0f)) {
        marks[first + t] = int8_t(-neighbours);
        continue;
      }
      visited.Clear(false);
      visited.Add({first + t, neighbours});
      const bool arrived = WalkToSource(map, navmesh.Get(), uint16_t(t), first, NiPoint2(e.x, e.y), goal,
                                        sourceNavmesh.Get(), sourceTriangle, visited);
      for (uint32_t v = 0; v < visited.GetSize(); ++v) {
        const VisitedTriangle& entry = visited[v];
        // A walk that arrived overwrites earlier negative marks, since each triangle on the line
        // lies between its start and the source. A failed walk fills in uncomputed marks only, so
        // it cannot take back a visible one.
        if (arrived) {
          marks[entry.mark] = entry.neighbours;
          if (map.m_largestMark < 3 && entry.neighbours > map.m_largestMark) map.m_largestMark = entry.neighbours;
        } else if (marks[entry.mark] == kNotComputed) {
          marks[entry.mark] = int8_t(-entry.neighbours);
          if (map.m_smallestMark > -3 && -entry.neighbours < map.m_smallestMark) {
            map.m_smallestMark = int8_t(-entry.neighbours);
          }
        }
      }
    }
  }
  return true;
}

bool QXPathing::BuildVisibilityMap(const QXTSmartPointer<QXNavmeshVisibilityCache>& cache,
                                   const QXTArray<QXPathingLocation>& sources, const QXTArray<float>* headings) {
  MemoryContextTracker scope(QXPathingVisibilityMap::kMemoryContext, true, __FILE__, __LINE__);
  // Written as a negated comparison so that a radius that is not a number is refused too.
  if (cache.Get() == nullptr || !(cache->GetRadius() > 0.0f)) return false;
  QXPathingVisibilityMap::Pointer map;
  QXPathingVisibilityMap::Create(map, cache->GetCentre().m_position, cache->GetRadius());
  if (map.Get() == nullptr) return false;
  // The new map holds no navmeshes yet, and MarkVisibleTriangles refuses such a map, so this has
  // to come first.
  cache->Apply(map);
  for (uint32_t i = 0; i < sources.GetSize(); ++i) {
    // A source without a heading of its own gets -1, which means it looks all around.
    const float heading = headings != nullptr && i < headings->GetSize() ? (*headings)[i] : -1.0f;
    // The answer is not used: a source that cannot be placed on a navmesh adds nothing, and the
    // others still count.
    MarkVisibleTriangles(sources[i], *map, true, cache->GetMaximumDistance(), heading);
  }
  uint32_t visible = 0;
  uint32_t notVisible = 0;
  const int8_t* marks = map->GetMarks();
  for (uint32_t i = 0; i < map->GetTriangleTotal(); ++i) {
    // Triangles out of range or disabled are in neither count, so the two need not add up to the
    // total.
    if (marks[i] == kNotComputed) continue;
    if (marks[i] >= 1) {
      ++visible;
    } else {
      ++notVisible;
    }
  }
  map->m_visibleCount = visible;
  map->m_notVisibleCount = notVisible;
  // The capture comes last, when marks and counts are complete.
  cache->Capture(map);
  return true;
}
