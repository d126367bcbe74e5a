// Simplification and cleanup passes: the simplification loop with its
// greedy vertex collapse over an ordered cost map, the island passes, the
// thin-area removal and the T-junction repair.

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QXCore/QXMathConstants.h"

namespace {

// Bits for Simplify's flags, free to combine. 0x01 and 0x10 both switch to the fixed values of
// step 2, and 0x10 then tightens two of them, so 0x11 acts like 0x10.
constexpr uint32_t kSimplifyFixed = 0x01;
constexpr uint32_t kSimplifyFinalPass = 0x02;
constexpr uint32_t kSimplifyShortEdges = 0x04;
constexpr uint32_t kSimplifyFlips = 0x08;
constexpr uint32_t kSimplifyFine = 0x10;
constexpr uint32_t kSimplifyNoSlopeMode = 0x20;
constexpr int kSimplifyRounds = 6;
constexpr uint32_t kCollapseRecordReserve = 64;
constexpr float kCollapseRatio = 0.495f;
constexpr float kSliverRatio = 0.005f;

// Removes the vertex's entry keyed by cost, if any.
void EraseEntry(std::multimap<float, NavGenVertex*>& map, float cost, const NavGenVertex* vertex) {
  // Several vertices can share one cost, so the walk covers the run of equal keys and stops at the
  // first larger one. The cost must be the very float the entry was added under; a value that
  // differs in the last bit finds nothing.
  for (auto it = map.lower_bound(cost); it != map.end() && !(cost < it->first); ++it) {
    if (it->second == vertex) {
      map.erase(it);
      return;
    }
  }
}

// A vertex's collapse evaluated again; without a target its cost is the largest float.
void Reclassify(NavGenVertex* vertex) {
  if (vertex->ChooseCollapseTarget() == 0) vertex->collapseCost = FLT_MAX;
}

// A locked vertex beside a collapse becomes a plain boundary vertex again.
void UnlockBesideCollapse(NavGenVertex* vertex, const NavGenVertex* target) {
  if (vertex != target && vertex->boundaryCount >= NavGenVertex::kLockedBoundaryCount) {
    vertex->boundaryCount = 1;
    vertex->ClassifyCorner();
  }
}

bool IsCollapsed(const NavGenVertex* vertex) { return (vertex->flags & NavGenVertex::NGV_COLLAPSE_DONE) != 0; }

}  // namespace

// Each round runs the collapse, the optional flips, the sliver removal, the T-junction repair and
// the optional weld, in that order. The result is the count of the last round run, not a total: 0
// means the mesh settled within six rounds, anything else that the rounds ran out first.
uint32_t NavMeshGenerator::Simplify(uint32_t flags) {
  NavGenParams& params = NavGenParams::Get();
  // 1.
  const NavGenParams saved = params;
  const bool fixed = (flags & (kSimplifyFixed | kSimplifyFine)) != 0;
  // 2. Fixed values for this call.
  if (fixed) {
    params.LongestEdge = IsInterior ? 512.0f : 1024.0f;
    params.LongestEdgeSquared = params.LongestEdge * params.LongestEdge;
    params.CornerSimplifyThreshold = 0.9f;
    params.CosMaxNormalChange = std::cos(44.9f * QXMath::kPi / 180.0f);
    params.SimplificationLevel = 2.5f;
    params.SimplifyEdgeSwapAngle = 25.0f;
    params.ShortestEdgeLength = 10.0f;
    // Comes after the general values because it replaces two of them: the cost limit falls from
    // 2.5 to 0.01, so only nearly free collapses pass.
    if ((flags & kSimplifyFine) != 0) {
      params.SimplificationLevel = 0.01f;
      params.CornerSimplifyThreshold = 0.99f;
    }
  }
  const bool slopeMode = SwapSlopeMode;
  SwapSlopeMode = (flags & kSimplifyNoSlopeMode) == 0;
  // 3.
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                "NavMeshGeneration: Performing Simplification on %u triangles", NavGenMesh::Get().triangles.GetCount());
  NavGenStatus::Restart();
  // 4. Rounds until one changes nothing.
  uint32_t changes = 0;
  for (int round = 0; round < kSimplifyRounds; ++round) {
    NavGenMesh::Get().ClassifyBoundaries();
    changes = CollapseVertices(params.SimplificationLevel, kCollapseRatio, (flags & kSimplifyFinalPass) != 0);
    if ((flags & kSimplifyFlips) != 0) changes += FlipEdges(params.SimplifyEdgeSwapAngle);
    MarkSlivers(kSliverRatio);
    changes += RemoveSlivers();
    if (!NavGenMesh::Get().vertices.IsEmpty()) {
      changes += FixTJunctions(params.HalfWeldDistance);
      SplitCollinearChains(params.HalfWeldDistance);
    }
    if ((flags & kSimplifyShortEdges) != 0) changes += WeldCloseVertices(params.ShortestEdgeLength);
    if (changes == 0) break;
  }
  // 5.
  SwapSlopeMode = slopeMode;
  // Only the overridden fields go back, one by one, so a new override in step 2 needs its line
  // here too or it would leak into later calls.
  if (fixed) {
    params.LongestEdge = saved.LongestEdge;
    params.LongestEdgeSquared = saved.LongestEdgeSquared;
    params.CornerSimplifyThreshold = saved.CornerSimplifyThreshold;
    params.CosMaxNormalChange = saved.CosMaxNormalChange;
    params.SimplificationLevel = saved.SimplificationLevel;
    params.SimplifyEdgeSwapAngle = saved.SimplifyEdgeSwapAngle;
    params.ShortestEdgeLength = saved.ShortestEdgeLength;
  }
  return changes;
}

// ChooseCollapseTarget leaves a target and a cost in a vertex, and the map orders the vertices by
// that cost. CollapseVertexOnto carries out one collapse and lists the vertices it touched in
// CollapseRecords, with the cost each had before. Those records keep map and vertices in step: a
// key must equal the cost its vertex held when it was last evaluated.
uint32_t NavMeshGenerator::CollapseVertices(float maxCost, float ratio, bool finalPass) {
  NavGenMesh& mesh = NavGenMesh::Get();
  // 1.
  CollapseRecords.Clear(false);
  CollapseRecords.SetAllocSize(kCollapseRecordReserve);
  if (mesh.vertices.IsEmpty()) return 0;
  MaxCollapseCurvature = ratio;
  // 2. Every movable vertex with a target within the limit, keyed by its cost.
  CollapseMap.clear();
  // Whether a vertex touches a locked triangle holds through steps 2 and 3:
  // a collapse moves and removes only triangles of a vertex and a target
  // that touch none, so no locked triangle moves or goes.
  auto lockedAnswers = std::make_unique<NavGenVertex::LockedAnswers>();
  for (NavGenVertex* vertex : mesh.vertices) {
    NavGenStatus::Tick();
    const int state = vertex->ChooseCollapseTarget();
    // State 0 means no target, and the old values are wiped so that nothing stale is read later.
    // Only state 2 enters the map here; a vertex in another state can still enter when a collapse
    // beside it has it evaluated again.
    if (state == 0) {
      vertex->collapseTarget = nullptr;
      vertex->collapseCost = FLT_MAX;
    } else if (state == 2 && vertex->collapseTarget != nullptr && vertex->collapseCost <= maxCost) {
      CollapseMap.emplace(vertex->collapseCost, vertex);
    }
  }
  // 3. The cheapest collapse first; only the vertices it touched are keyed again.
  uint32_t collapses = 0;
  size_t shownSize = CollapseMap.size();
  while (!CollapseMap.empty()) {
    // Among the cheapest: the shortest collapse, then the target with more boundary.
    const float cheapest = CollapseMap.begin()->first;
    auto chosen = CollapseMap.begin();
    // Looks only at entries whose key equals the cheapest. With costs 0.1, 0.1 and 0.4 and lengths
    // 8, 5 and 1, the second is chosen: the third is shorter but costs more.
    for (auto it = std::next(chosen); it != CollapseMap.end() && !(cheapest < it->first); ++it) {
      const NavGenVertex* best = chosen->second;
      const NavGenVertex* other = it->second;
      if (other->collapseLength < best->collapseLength ||
          (other->collapseLength == best->collapseLength && other->collapseTarget != nullptr &&
           best->collapseTarget != nullptr &&
           other->collapseTarget->boundaryCount > best->collapseTarget->boundaryCount)) {
        chosen = it;
      }
    }
    NavGenVertex* vertex = chosen->second;
    CollapseMap.erase(chosen);
    NavGenVertex* target = vertex->collapseTarget;
    // Collapsed vertices stay in the mesh list, flagged, until step 4, so the flag can still be
    // read here and a leftover entry is just dropped.
    if (target == nullptr || IsCollapsed(vertex) || IsCollapsed(target)) continue;
    if (collapses % 100 == 0) shownSize = CollapseMap.size();
    if (collapses % 5 == 0) {
      char extra[64];
      std::snprintf(extra, sizeof(extra), "%i vertices to collapse", int(shownSize));
      NavGenStatus::Tick(extra);
    }
    CollapseVertexOnto(vertex, target);
    for (const NavGenCollapseRecord& record : CollapseRecords) {
      NavGenVertex* touched = record.vertex;
      if (touched == nullptr || IsCollapsed(touched)) continue;
      Reclassify(touched);
      UnlockBesideCollapse(touched, target);
      const float now = touched->collapseCost;
      // With maxCost 2.5, a cost that goes from 1.0 to 1.5 is erased and added again, 1.0 to 3.0
      // is only erased, 4.0 to 1.5 is only added, and an unchanged 1.0 keeps its entry. Erasing
      // must use the old cost, as that is the key in the map.
      if (record.cost <= maxCost && record.cost != now) EraseEntry(CollapseMap, record.cost, touched);
      if (now <= maxCost && now != record.cost && touched->collapseTarget != nullptr) {
        CollapseMap.emplace(now, touched);
      }
    }
    CollapseRecords.Clear(false);
    ++collapses;
  }
  // Nothing reads this object by name; what counts is how long it lives. It has to go before step
  // 4, because the promise that no locked triangle changes covers steps 2 and 3 only.
  lockedAnswers.reset();
  // 4. The collapsed vertices leave the list; the others keep their order.
  CollapseMap.clear();
  CollapsedVertices.Clear(false);
  // Gathered first, because CollapseVertex takes vertices out of the list this loop walks.
  for (NavGenVertex* vertex : mesh.vertices) {
    if (IsCollapsed(vertex)) CollapsedVertices.Add(vertex);
  }
  for (NavGenVertex* vertex : CollapsedVertices) CollapseVertex(vertex, nullptr);
  CollapsedVertices.Clear(false);
  // 5. The final pass collapses what is left one cheapest vertex at a time.
  if (finalPass) {
    uint32_t removed = 0;
    // Each turn takes at least one vertex out, so the starting count is enough turns and also a
    // firm end to the loop.
    for (uint32_t guard = mesh.vertices.GetCount(); guard > 0; --guard) {
      NavGenVertex* vertex = FindCheapestCollapse(maxCost);
      if (vertex == nullptr || vertex->collapseTarget == nullptr) break;
      NavGenStatus::Tick();
      NavGenVertex* target = vertex->collapseTarget;
      CollapseVertexOnto(vertex, target);
      CollapseVertex(vertex, nullptr);
      for (const NavGenCollapseRecord& record : CollapseRecords) {
        NavGenVertex* touched = record.vertex;
        if (touched == nullptr || IsCollapsed(touched)) continue;
        if (touched->ChooseCollapseTarget() == 0) {
          touched->collapseCost = FLT_MAX;
          CollapseVertex(touched, nullptr);
          ++removed;
        } else {
          UnlockBesideCollapse(touched, target);
        }
      }
      CollapseRecords.Clear(false);
    }
    collapses += removed;
  }
  return collapses;
}

// A flood fill: a triangle still unvisited starts an island, and collecting its connected
// triangles marks them, so none of them is found as a start again.
uint32_t NavMeshGenerator::CollectIslands(QXTArray<NavGenIsland>& records) {
  NavGenMesh& mesh = NavGenMesh::Get();
  for (NavGenTriangle* triangle : mesh.triangles) triangle->flags &= uint16_t(~NavGenTriangle::NGT_VISITED);
  records.Clear(false);
  while (NavGenTriangle* start = mesh.FirstUnvisitedTriangle()) {
    const uint32_t index = records.Add(NavGenIsland());
    NavGenIsland& island = records[index];
    CollectConnectedTriangles(start, island.triangles, false, &island.pairs);
    // A start whose neighbours cannot be collected is an island of its own
    // (left unmarked it would be found again for ever).
    if ((start->flags & NavGenTriangle::NGT_VISITED) == 0) {
      start->flags |= NavGenTriangle::NGT_VISITED;
      island.triangles.Add(start);
    }
    island.Area = 0.0f;
    for (NavGenTriangle* triangle : island.triangles) island.Area += triangle->area;
  }
  return records.GetSize();
}

// Detaches the smallest island that still has pairs, again and again, until one island is left or
// none has pairs. With areas 900 and 120 with pairs and 40 without, the 120 one goes first.
uint32_t NavMeshGenerator::SeparateIslands(QXTArray<NavGenIsland>& records) {
  uint32_t count = CollectIslands(records);
  bool detached = false;
  while (count > 1) {
    int32_t smallest = -1;
    for (uint32_t i = 0; i < records.GetSize(); ++i) {
      if (records[i].pairs.IsEmpty()) continue;
      if (smallest < 0 || records[i].Area < records[uint32_t(smallest)].Area) smallest = int32_t(i);
    }
    if (smallest < 0) break;
    DetachTriangles(records[uint32_t(smallest)]);
    detached = true;
    // The detach changed the mesh, so the old indices and areas no longer hold. The loop ends only
    // if the detached island comes back without its pairs.
    count = CollectIslands(records);
  }
  if (detached) {
    for (NavGenVertex* vertex : NavGenMesh::Get().vertices) {
      vertex->boundaryNeighbours.RemoveAll();
      vertex->boundaryCount = 0;
    }
  }
  return count;
}

void NavMeshGenerator::RemoveIslands(float areaThreshold) {
  QXTArray<NavGenIsland> records;
  SeparateIslands(records);
  for (NavGenIsland& island : records) {
    if (!(island.Area < areaThreshold)) continue;
    for (NavGenTriangle* triangle : island.triangles) {
      // Triangles with edge information or a lock stay, so a small island can survive in part.
      if (triangle->edgeInfoMask != 0 || triangle->locked != 0) continue;
      NavGenTriangle::Remove(triangle);
    }
  }
  RemoveOrphanVertices();
}

uint32_t NavMeshGenerator::RepairTJunctions(float tolerance) {
  if (NavGenMesh::Get().vertices.IsEmpty()) return 0;
  const uint32_t fixes = FixTJunctions(tolerance);
  SplitCollinearChains(tolerance);
  return fixes;
}

uint32_t NavMeshGenerator::RemoveThinTriangles(float probeLength) {
  NavGenMesh& mesh = NavGenMesh::Get();
  // 1.
  if (mesh.triangles.IsEmpty()) return 0;
  // The probes start from edge middles only, so long edges are split first to test them at more
  // places.
  SplitLongEdges(NavGenParams::Get().BalanceSplitLength);
  // 2. An open edge whose probe inwards leaves the mesh marks a thin triangle.
  uint32_t removed = 0;
  const NiPoint3 up(0.0f, 0.0f, 1.0f);
  // Removing a triangle opens edges of its neighbours, which may then be thin themselves. A turn
  // repeats only after a removal, so the loop is bound to end.
  for (bool again = true; again;) {
    again = false;
    std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize,
                  "NavMeshGeneration: Removing Thin Triangles on %d triangles", int32_t(mesh.triangles.GetCount()));
    NavGenStatus::Restart();
    QXTArray<NavGenTriangle*> walk;
    // A copy, because Remove changes the mesh's own list during the walk.
    for (NavGenTriangle* triangle : mesh.triangles) walk.Add(triangle);
    for (NavGenTriangle* triangle : walk) {
      if ((triangle->flags & NavGenTriangle::NGT_CUTTER) != 0) continue;
      if (TriangleNearCellBorder(*triangle)) continue;
      bool thin = false;
      for (int edge = 0; edge < 3 && !thin; ++edge) {
        const uint32_t code = NavGenTriangle::EdgeCode(edge);
        if (triangle->CountNeighbours(code) != 0) continue;
        NavGenVertex* first = nullptr;
        NavGenVertex* second = nullptr;
        triangle->GetEdgeVertices(code, first, second);
        if (first == nullptr || second == nullptr) continue;
        const NiPoint3 middle = (first->position + second->position) * 0.5f;
        // Points to the left of the edge seen from above: an edge along +X gives +Y. That is
        // inwards as long as the corners run counter-clockwise.
        NiPoint3 normal = up.Cross(second->position - first->position);
        normal.z = 0.0f;
        if (normal.Unitize() <= 0.0f) continue;
        NavGenTriangle* final = nullptr;
        uint32_t entry = 0;
        // The start lies 0.1 inside the edge so that the walk begins within the triangle and not
        // on its border.
        if (!WalkAlongDirection(triangle, middle + normal * 0.1f, normal * probeLength, final, entry)) thin = true;
      }
      if (!thin) continue;
      NavGenStatus::Tick();
      NavGenTriangle::Remove(triangle);
      ++removed;
      again = true;
    }
  }
  // 3.
  Simplify(kSimplifyFlips);
  return removed;
}

uint32_t NavMeshGenerator::CutLongEdges() {
  RemoveUnwalkableTriangles(NavGenParams::Get().MaxWalkableAngle, 32);
  NavGenStatus::SetMessage("NavMeshGeneration: Cutting long edges");
  // An open edge thus needs a little over 64 units of mesh behind its middle: in a strip 50 wide
  // the walk leaves at the far side and the triangle goes.
  return RemoveThinTriangles(64.0f);
}
