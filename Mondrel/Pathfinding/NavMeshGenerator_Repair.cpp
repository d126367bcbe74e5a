// Repairs after cutting and welding: T-junctions and collinear vertex
// chains become shared edges, slivers and degenerate triangles go, and long
// edges are halved.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

constexpr uint32_t kLongEdgeReserve = 4096;
constexpr uint32_t kLongEdgeStatusEvery = 11;
constexpr uint16_t kSliverSplitFlags = NavGenTriangle::NGT_SLIVER_SPLIT | NavGenTriangle::NGT_TJUNCTION_SPLIT;
const uint32_t kEdgeCodes[3] = {NGE_AB, NGE_BC, NGE_CA};

// Binary search, so ids must be ascending. index is where the id is, or where it would go: in {3,
// 7, 9}, 7 gives true and index 1, 8 gives false and index 2.
bool SortedContains(const QXTArray<uint32_t>& ids, uint32_t id, uint32_t& index) {
  const uint32_t* begin = ids.GetData();
  const uint32_t* end = begin + ids.GetSize();
  const uint32_t* found = std::lower_bound(begin, end, id);
  index = uint32_t(found - begin);
  return found != end && *found == id;
}

// An id that is not listed is passed over, so callers need not check first.
void SortedRemove(QXTArray<uint32_t>& ids, uint32_t id) {
  uint32_t index = 0;
  if (SortedContains(ids, id, index)) ids.RemoveRange(index, 1);
}

// Records a piece whose longest edge is still over the maximum, at its sorted place.
void RecordLongEdge(NavGenTriangle* triangle, float maximum, QXTArray<NavGenLongEdge>& records,
                    QXTArray<uint32_t>& ids) {
  NavGenLongEdge record;
  record.edgeCode = triangle->LongestEdgeOver(maximum, record.length);
  // An infinite edge (damaged geometry) never halves below the maximum.
  if (record.edgeCode == 0 || !std::isfinite(record.length)) return;
  // The id is kept beside the pointer because the triangle may be split and removed before its
  // record comes up; SplitLongEdges tests the id before it touches the pointer.
  record.triangle = triangle;
  record.triangleId = triangle->id;
  const NavGenLongEdge* begin = records.GetData();
  // Keeps the records ascending by length, with a new one behind its equals: 400 put into {300,
  // 400, 500} goes to index 2.
  const NavGenLongEdge* place = std::upper_bound(
      begin, begin + records.GetSize(), record.length,
      [](float length, const NavGenLongEdge& other) { return length < other.length; });
  // The id is appended, not inserted, so ids stays sorted only while new pieces have higher ids
  // than the triangles already listed. It is added only if the record went in, which keeps the two
  // arrays in step.
  if (records.InsertAt(uint32_t(place - begin), record)) ids.Add(record.triangleId);
}

}  // namespace

// Looks for an open edge with a foreign vertex lying along it, splits the triangle there, and
// starts over until a whole pass finds nothing. An edge with several such vertices is therefore
// split one vertex at a time. Returns the number of splits.
uint32_t NavMeshGenerator::FixTJunctions(float tolerance) {
  NavGenMesh& mesh = NavGenMesh::Get();
  uint32_t splits = 0;
  for (bool restart = true; restart;) {
    restart = false;
    for (NavGenTriangle* triangle : mesh.triangles) {
      NavGenStatus::Tick();
      if ((triangle->flags & NavGenTriangle::NGT_DEGENERATE) != 0 || triangle->edgeInfoMask != 0 ||
          triangle->locked != 0) {
        continue;
      }
      for (uint32_t code : kEdgeCodes) {
        // An edge that already has a neighbour is shared properly; only an open one can hide a
        // T-junction.
        if (triangle->CountNeighbours(code) != 0) continue;
        NavGenVertex* s = nullptr;
        NavGenVertex* e = nullptr;
        triangle->GetEdgeVertices(code, s, e);
        const NiPoint3 along = e->position - s->position;
        NavGenVertex* best = nullptr;
        float bestDistance = 0.0f;
        NavGenVertex* ends[2] = {s, e};
        for (NavGenVertex* end : ends) {
          // Candidates are corners of triangles that meet this edge at one of its ends but share
          // no edge with the triangle.
          for (NavGenTriangle* other : end->triangles) {
            if (other == triangle || (other->flags & (NavGenTriangle::NGT_CUTTER | NavGenTriangle::NGT_DEGENERATE)) != 0 ||
                triangle->SharesEdge(*other)) {
              continue;
            }
            NavGenVertex* corners[3] = {other->vertexA, other->vertexB, other->vertexC};
            for (NavGenVertex* corner : corners) {
              if (corner == end) continue;
              bool inside = false;
              const float distance =
                  QXNavmeshMath::DistanceToSegment(corner->position, s->position, e->position, &inside, nullptr);
              const NiPoint3 to = corner->position - s->position;
              // Sign of the x/y cross product. For s (0,0), e (10,0) and corner (4,0.2) it is 10 *
              // 0.2 - 0 * 4 = 2, so the corner is left of the edge. The edge's own ends give 0 and
              // are thereby refused as split points.
              const bool left = along.x * to.y - along.y * to.x > 0.0f;
              if (distance <= tolerance && inside && left && (best == nullptr || distance < bestDistance)) {
                best = corner;
                bestDistance = distance;
              }
            }
          }
        }
        if (best == nullptr) continue;
        QXTArray<NavGenTriangle*> pieces;
        SplitAtEdgeVertex(triangle, NavGenTriangle::OppositeCorner(code), code, best, pieces, false);
        for (NavGenTriangle* piece : pieces) piece->flags |= NavGenTriangle::NGT_TJUNCTION_SPLIT;
        ++splits;
        // The split changes the triangle list being walked, so both loops are left at once and the
        // walk begins again.
        restart = true;
        break;
      }
      if (restart) break;
    }
  }
  return splits;
}

// Looks for vertices lying along the edge b-c. Each neighbour d of b that is close enough and
// between the ends starts a trace towards c; a trace that succeeds is stored as b, d, any further
// vertices, c. The chains come back through the array.
bool NavMeshGenerator::CollectCollinearChain(float tolerance, NavGenVertex* b, NavGenVertex* c,
                                             QXTArray<QXTArray<NavGenVertex*>>& chains) {
  if (!b->neighbours.Contains(c)) return false;
  for (NavGenVertex* d : b->neighbours) {
    if (d == c) continue;
    bool inside = false;
    const float distance = QXNavmeshMath::DistanceToSegment(d->position, b->position, c->position, &inside, nullptr);
    // Written as a negated less-than so that a distance that is not a number is refused as well.
    if (!inside || !(distance < tolerance)) continue;
    QXTArray<NavGenVertex*> chain;
    chain.Add(b);
    chain.Add(d);
    if (!TraceVertexChain(tolerance, b, c, d, chain)) continue;
    chain.Add(c);
    chains.Add(chain);
  }
  return false;
}

// Collects all chains first and splits afterwards, because splitting changes the neighbours that
// the search walks over.
void NavMeshGenerator::SplitCollinearChains(float tolerance) {
  NavGenMesh& mesh = NavGenMesh::Get();
  std::unordered_map<const NavGenVertex*, uint32_t> order;
  uint32_t index = 0;
  for (NavGenVertex* vertex : mesh.vertices) order[vertex] = index++;
  QXTArray<QXTArray<NavGenVertex*>> chains;
  for (NavGenVertex* b : mesh.vertices) {
    // Only neighbours can start a chain: the later ones in list order.
    const uint32_t own = order[b];
    QXTArray<NavGenVertex*> later;
    for (NavGenVertex* c : b->neighbours) {
      const auto found = order.find(c);
      if (found != order.end() && found->second > own) later.Add(c);
    }
    // Each pair is tried once, from its earlier vertex, and in list order, so the order of the
    // chains follows the vertex list and not the neighbour container.
    std::sort(later.GetData(), later.GetData() + later.GetSize(),
              [&order](const NavGenVertex* x, const NavGenVertex* y) { return order[x] < order[y]; });
    for (NavGenVertex* c : later) CollectCollinearChain(tolerance, b, c, chains);
  }
  for (const QXTArray<NavGenVertex*>& chain : chains) {
    const uint32_t last = chain.GetSize() - 1;
    if (chain.GetSize() < 3) continue;
    // Works backwards from the far end, so that each split leaves the edge needed by the next. For
    // b, d1, d2, c the edge b-c is split at d2 first, then the new edge b-d2 at d1.
    for (uint32_t i = last - 1; i >= 1; --i) {
      QXTArray<NavGenTriangle*> triangles;
      QXTArray<uint32_t> codes;
      GetTrianglesOnEdge(chain[0], chain[i + 1], triangles, codes);
      bool present = false;
      for (NavGenTriangle* triangle : triangles) present = present || triangle->HasVertex(chain[i]);
      // A triangle on this edge already has the vertex as its corner, so splitting there would
      // make a flat piece.
      if (present) continue;
      for (uint32_t k = 0; k < triangles.GetSize(); ++k) {
        NavGenTriangle* triangle = triangles[k];
        if ((triangle->flags & NavGenTriangle::NGT_CUTTER) != 0 || triangle->edgeInfoMask != 0 ||
            triangle->locked != 0) {
          continue;
        }
        QXTArray<NavGenTriangle*> pieces;
        SplitAtEdgeVertex(triangle, NavGenTriangle::OppositeCorner(codes[k]), codes[k], chain[i], pieces, true);
      }
    }
  }
}

// Removes the triangle and closes the gap by splitting the neighbours across its longest edge at
// the opposite corner, so they join the triangles on the two shorter edges.
bool NavMeshGenerator::RemoveSliver(NavGenTriangle* triangle) {
  NavGenVertex* a = triangle->vertexA;
  NavGenVertex* b = triangle->vertexB;
  NavGenVertex* c = triangle->vertexC;
  if (a == b || b == c || c == a) {
    NavGenTriangle::Remove(triangle);
    return true;
  }
  const float lengths[3] = {(a->position - b->position).Length(), (b->position - c->position).Length(),
                            (c->position - a->position).Length()};
  // Sides of 3, 4 and 6.9 (AB, BC, CA) give index 2, so B is the opposite corner. Equal lengths
  // keep the earlier edge.
  int longest = 0;
  if (lengths[1] > lengths[0]) longest = 1;
  if (lengths[2] > lengths[longest]) longest = 2;
  const uint32_t edge = NavGenTriangle::EdgeCode(longest);
  NavGenVertex* opposite = triangle->GetCornerVertex(NavGenTriangle::OppositeCorner(edge));
  QXTArray<NavGenTriangle*> across;
  QXTArray<uint32_t> codes;
  triangle->GetNeighboursWithEdges(edge, across, codes);
  const uint32_t others[2] = {NavGenTriangle::EdgeCode((longest + 1) % 3), NavGenTriangle::EdgeCode((longest + 2) % 3)};
  // With nothing on the two shorter edges there is no triangle to reconnect, so plain removal is
  // enough.
  if (triangle->CountNeighbours(others[0]) == 0 && triangle->CountNeighbours(others[1]) == 0) {
    NavGenTriangle::Remove(triangle);
    return true;
  }
  // Read before the removal, after which the triangle must not be used.
  const uint32_t originId = triangle->originId;
  QXTArray<uint32_t> ids;
  for (NavGenTriangle* neighbour : across) ids.Add(neighbour->id);
  NavGenTriangle::Remove(triangle);
  for (uint32_t k = 0; k < across.GetSize(); ++k) {
    NavGenTriangle* neighbour = across[k];
    // An earlier neighbour's merge may have taken this one.
    if (!NavGenMesh::Get().Lists(neighbour, ids[k])) continue;
    if ((neighbour->flags & NavGenTriangle::NGT_DEGENERATE) != 0) {
      // Splitting a degenerate neighbour would only make more of them; its far corner is merged
      // with ours instead, and the neighbour is removed if the merge left it listed.
      CollapseVertex(neighbour->GetCornerVertex(NavGenTriangle::OppositeCorner(codes[k])), opposite);
      if (NavGenMesh::Get().Lists(neighbour, ids[k])) NavGenTriangle::Remove(neighbour);
      continue;
    }
    if (neighbour->HasVertex(opposite) || neighbour->id == originId) continue;
    QXTArray<NavGenTriangle*> pieces;
    SplitAtEdgeVertex(neighbour, NavGenTriangle::OppositeCorner(codes[k]), codes[k], opposite, pieces, true);
    for (NavGenTriangle* piece : pieces) piece->flags |= kSliverSplitFlags;
  }
  return true;
}

// Each removal can also remove or split neighbours, so the walk restarts after every one. Returns
// the number of triangles handled, not counting neighbours that went with them.
uint32_t NavMeshGenerator::RemoveSlivers() {
  NavGenMesh& mesh = NavGenMesh::Get();
  uint32_t handled = 0;
  for (bool restart = true; restart;) {
    restart = false;
    for (NavGenTriangle* triangle : mesh.triangles) {
      NavGenStatus::Tick();
      if (triangle->edgeInfoMask != 0 || triangle->locked != 0 ||
          (triangle->flags & (NavGenTriangle::NGT_DEGENERATE | NavGenTriangle::NGT_SLIVER)) == 0) {
        continue;
      }
      RemoveSliver(triangle);
      ++handled;
      restart = true;
      break;
    }
  }
  return handled;
}

uint32_t NavMeshGenerator::FixDegenerates(float tolerance) {
  MarkSlivers(tolerance);
  return RemoveSlivers();
}

// Halves the longest edge first, until no recorded edge is left. records holds the work in
// ascending length; ids holds the triangles whose record still counts.
void NavMeshGenerator::SplitLongEdges(float maximumLength) {
  NavGenMesh& mesh = NavGenMesh::Get();
  QXTArray<NavGenLongEdge> records;
  QXTArray<uint32_t> ids;
  records.SetAllocSize(kLongEdgeReserve);
  ids.SetAllocSize(kLongEdgeReserve);
  CollectLongEdges(mesh.triangles, records, maximumLength);
  std::stable_sort(records.GetData(), records.GetData() + records.GetSize(),
                   [](const NavGenLongEdge& x, const NavGenLongEdge& y) { return x.length < y.length; });
  for (const NavGenLongEdge& record : records) ids.Add(record.triangleId);
  std::sort(ids.GetData(), ids.GetData() + ids.GetSize());
  uint32_t processed = 0;
  while (records.GetSize() != 0) {
    // A copy, since the array shrinks on the next line and grows again as pieces are recorded.
    const NavGenLongEdge record = records[records.GetSize() - 1];
    records.RemoveRange(records.GetSize() - 1, 1);
    if (++processed % kLongEdgeStatusEvery == 0) {
      char line[NavGenStatus::kTextSize];
      std::snprintf(line, sizeof(line), "%d triangles, longest edge %f", int32_t(records.GetSize()), record.length);
      NavGenStatus::Tick(line);
    }
    uint32_t index = 0;
    // The triangle was already split as a neighbour of a longer edge, so its record is stale and
    // its pointer must not be followed.
    if (!SortedContains(ids, record.triangleId, index)) continue;
    ids.RemoveRange(index, 1);
    NavGenTriangle* triangle = record.triangle;
    NavGenVertex* first = nullptr;
    NavGenVertex* second = nullptr;
    triangle->GetEdgeVertices(record.edgeCode, first, second);
    NavGenVertex* middle =
        mesh.FindOrCreateVertex((first->position + second->position) * 0.5f, mesh.nextVertexId, false);
    if (middle == nullptr) continue;
    QXTArray<NavGenTriangle*> split;
    QXTArray<uint32_t> codes;
    triangle->GetNeighboursWithEdges(record.edgeCode, split, codes);
    // The neighbours are split along with the triangle, at the same midpoint, so no T-junction
    // arises; dropping their ids retires their old records.
    for (NavGenTriangle* neighbour : split) SortedRemove(ids, neighbour->id);
    split.Add(triangle);
    codes.Add(record.edgeCode);
    for (uint32_t k = 0; k < split.GetSize(); ++k) {
      QXTArray<NavGenTriangle*> pieces;
      SplitAtEdgeVertex(split[k], NavGenTriangle::OppositeCorner(codes[k]), codes[k], middle, pieces, false);
      if (pieces.GetSize() < 2) continue;
      // Pieces still too long go back into the queue: with a maximum of 300, an edge of 1000 gives
      // halves of 500 and later quarters of 250.
      for (uint32_t p = 0; p < 2; ++p) RecordLongEdge(pieces[p], maximumLength, records, ids);
    }
  }
}
