// Intersection cutting: every crossing of a cutting triangle with a mesh
// triangle becomes an edge of the mesh, so that what lies on either side can
// be kept or removed whole; the overlap removal hangs skirts from the open
// edges, cuts with them and removes what the mesh covers.

#include <algorithm>
#include <unordered_map>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

constexpr int32_t kGridCells = 20;
constexpr float kParallelLimit = 0.9999f;
constexpr float kSteepLowering = 2.5f;
constexpr uint32_t kCrossingRoom = 16;

// These are the values compared with the result of ClassifyPoint. The code that comes with a
// result names an edge for kOnEdge and a corner for kAtCorner, so the kind has to be read before
// the code means anything.
enum CutKind { kInside = 0, kOnEdge = 1, kAtCorner = 2 };

// The list holds the ids of the cutters a triangle has already been handled for.
// IntersectTriangles skips a candidate that lists the current cutter, so a triangle left whole by
// a cut must be marked too, or the same pair would come up again until the budget runs out.
void RememberCutter(NavGenTriangle* triangle, const NavGenTriangle* cutter) {
  if (!triangle->extraIds.Contains(cutter->id)) triangle->extraIds.Add(cutter->id);
}

NavGenVertex* CutVertex(const NiPoint3& position) {
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenVertex* vertex = mesh.FindOrCreateVertex(position, mesh.nextVertexId, true);
  if (vertex != nullptr) vertex->flags |= NavGenVertex::NGV_CUT;
  return vertex;
}

// The corner where two edges meet.
NavGenVertex* SharedCorner(const NavGenTriangle& triangle, uint32_t edge1, uint32_t edge2) {
  const uint32_t edges = edge1 | edge2;
  if (edges == (NGE_AB | NGE_BC)) return triangle.vertexB;
  if (edges == (NGE_AB | NGE_CA)) return triangle.vertexA;
  return triangle.vertexC;
}

float EdgeLineDistance(const NavGenTriangle& triangle, uint32_t edgeCode, const NavGenVertex* vertex) {
  NavGenVertex* first = nullptr;
  NavGenVertex* second = nullptr;
  triangle.GetEdgeVertices(edgeCode, first, second);
  return QXNavmeshMath::DistanceToLine(vertex->position, first->position, second->position);
}

float Component(const NiPoint3& point, int axis) { return axis == 0 ? point.x : (axis == 1 ? point.y : point.z); }

// One hit of the test line on a triangle. The height is the coordinate along the tested axis, and
// the sign is 1 when the triangle's normal points up that axis and -1 otherwise.
struct Crossing {
  float height;
  int sign;
};

// Walks the crossings from the nearest outward: a crossing equal to the
// next in height and sign counts once, one equal in height only is added
// without testing; true when the sum reaches target.
bool ReachesSum(const QXTArray<Crossing>& crossings, bool forward, int target) {
  const int32_t count = int32_t(crossings.GetSize());
  int sum = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = forward ? k : count - 1 - k;
    const int32_t next = forward ? i + 1 : i - 1;
    const bool hasNext = next >= 0 && next < count;
    if (hasNext && crossings[i].height == crossings[next].height) {
      if (crossings[i].sign != crossings[next].sign) sum += crossings[i].sign;
      continue;
    }
    sum += crossings[i].sign;
    if (sum == target) return true;
  }
  return false;
}

}  // namespace

// Takes one cutter at a time and repeats its query until no candidate changes the mesh. A cut can
// remove triangles, so the candidate list is dropped after the first change. The cutters may be
// mesh triangles or loose ones, and out, when given, collects the new pieces, some of which later
// cuts may have replaced again.
void NavMeshGenerator::IntersectTriangles(QXTArray<NavGenTriangle*>& cutters, bool deleteCutters,
                                          QXTArray<NavGenTriangle*>* out) {
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenTriangleGrid grid;
  grid.CreateFilled(kGridCells, mesh.triangles, mesh.vertices);
  // The marks of an earlier run would make this run skip pairs it has not handled.
  for (NavGenTriangle* triangle : mesh.triangles) triangle->extraIds.Clear(false);
  // A cutter from the mesh may itself be split by an earlier cutter: it is
  // known by its id, and skipped once it is gone.
  QXTArray<uint32_t> ids;
  QXTArray<uint8_t> loose;
  for (NavGenTriangle* cutter : cutters) {
    // The id is stored now because the pointer may no longer be valid later. Loose cutters are
    // noted as well, since they are not in the mesh list and could not be found there; they count
    // as alive for the whole run.
    ids.Add(cutter != nullptr ? cutter->id : 0);
    loose.Add(cutter != nullptr && (cutter->flags & NavGenTriangle::NGT_CUTTER) != 0 ? 1 : 0);
  }
  auto alive = [&](uint32_t index) {
    return cutters[index] != nullptr && (loose[index] != 0 || mesh.Lists(cutters[index], ids[index]));
  };
  QXTArray<NavGenTriangle*> candidates;
  bool cutSinceQuery = false;
  const int32_t total = int32_t(cutters.GetSize());
  for (int32_t index = 0; index < total; ++index) {
    NavGenStatus::SetProgress(index, total);
    if (!alive(uint32_t(index))) continue;
    NavGenTriangle* cutter = cutters[uint32_t(index)];
    const bool steep = (cutter->flags & NavGenTriangle::NGT_STEEP) != 0;
    // A steep cutter cuts twice, first with its corners 2.5 lower and then at its own height: a
    // corner at z 10 is used at 7.5 and then at 10. Other cutters start at pass 1. The lowering
    // changes the local copies of the corners, not the vertices.
    for (int pass = steep ? 0 : 1; pass < 2; ++pass) {
      const bool lowered = pass == 0;
      NiPoint3 corners[3] = {cutter->vertexA->position, cutter->vertexB->position, cutter->vertexC->position};
      if (lowered) {
        for (NiPoint3& corner : corners) corner.z -= kSteepLowering;
      }
      // Every cut adds the cutter to the pieces, so the cuts run out; the
      // bound only stops damaged geometry that keeps cutting the same place.
      uint32_t budget = 8 * mesh.triangles.GetCount() + 64;
      // The cutter is checked again before each round because a cut may have split or removed it
      // along with its neighbours.
      for (bool again = true; again && budget != 0 && alive(uint32_t(index)); --budget) {
        again = false;
        // The flag outlives the cutter, so a change made by the last round of one cutter also
        // refills the grid for the next one. Without the refill the query could hand out triangles
        // that are gone.
        if (cutSinceQuery) grid.Refill(mesh.triangles);
        grid.Query(*cutter, candidates, !cutSinceQuery);
        cutSinceQuery = false;
        for (NavGenTriangle* candidate : candidates) {
          if (candidate == cutter || candidate->extraIds.Contains(cutter->id) || candidate->locked != 0) continue;
          // Triangles with the same origin do not cut each other. Those with kNoOrigin share that
          // value without being related, so they are still tested.
          if (candidate->originId == cutter->originId && candidate->originId != NavGenTriangle::kNoOrigin) continue;
          NavGenVertex* shared = nullptr;
          int sharedCount = 0;
          NavGenVertex* own[3] = {candidate->vertexA, candidate->vertexB, candidate->vertexC};
          for (NavGenVertex* vertex : own) {
            if (cutter->HasVertex(vertex)) {
              shared = vertex;
              ++sharedCount;
            }
          }
          // At its own height a cutter leaves alone whatever shares a corner with it, since the
          // two already meet there. The lowered copy has moved away from the shared corners, so
          // one or two of them are allowed; with three, the candidate has the cutter's own corners
          // and is skipped in both passes.
          if (sharedCount != 0 && !(lowered && sharedCount <= 2)) continue;
          if (candidate->normal.Dot(cutter->normal) > kParallelLimit) continue;
          NiPoint3 p;
          NiPoint3 q;
          if (QXNavmeshMath::TriangleIntersection(own[0]->position, own[1]->position, own[2]->position, corners[0],
                                                  corners[1], corners[2], p, q) != 1) {
            continue;
          }
          if (sharedCount == 1 && !KeepsSharedCornerCut(shared->position, p, q)) continue;
          // The return value tells only whether the candidate itself was replaced. The counter and
          // the list size also show a change among its neighbours, which makes the candidates just
          // as stale.
          const uint32_t counter = mesh.triangleCounter;
          const uint32_t count = mesh.triangles.GetCount();
          QXTArray<NavGenTriangle*> made;
          const bool replaced = CutTriangleBySegment(candidate, p, q, cutter, made);
          if (out != nullptr) {
            for (NavGenTriangle* triangle : made) out->Add(triangle);
          }
          // Any change of the mesh makes the candidates stale.
          if (replaced || counter != mesh.triangleCounter || count != mesh.triangles.GetCount()) {
            cutSinceQuery = true;
            again = true;
            break;
          }
        }
      }
    }
  }
  // The deletion waits until the last cutter is done, because the loop reads their corners, flags
  // and ids.
  if (deleteCutters) DeleteTriangles(cutters);
  grid.Destroy();
}

// Used when the lowered cutter shares one corner with the candidate. A segment that begins within
// WieldVertexDistance of that corner and leads away from it is refused, and so is one no longer
// than SnapDistance, which would give pieces too small to keep.
bool NavMeshGenerator::KeepsSharedCornerCut(const NiPoint3& corner, const NiPoint3& p, const NiPoint3& q) {
  const NavGenParams& params = NavGenParams::Get();
  const float toP = (p - corner).Length();
  const float toQ = (q - corner).Length();
  if (toP < params.WieldVertexDistance && !(toQ < params.WieldVertexDistance)) return false;
  return (p - q).Length() > params.SnapDistance;
}

// Turns the two ends of the crossing into vertices, lets CutAtPoint or CutAlongSegment change the
// mesh, and marks the results with the cutter. Returns true only when the triangle itself is gone;
// the caller must then not touch it again.
bool NavMeshGenerator::CutTriangleBySegment(NavGenTriangle* triangle, const NiPoint3& p, const NiPoint3& q,
                                            const NavGenTriangle* cutter, QXTArray<NavGenTriangle*>& newTriangles) {
  uint32_t code1 = 0;
  uint32_t code2 = 0;
  float first[3];
  float second[3];
  const int kind1 = triangle->ClassifyPoint(p, code1, first);
  const int kind2 = triangle->ClassifyPoint(q, code2, second);
  // A segment from corner to corner already is an edge of the triangle, or a single point of it.
  // Nothing has to be cut, but the mark keeps the pair from being tried again.
  if (kind1 == kAtCorner && kind2 == kAtCorner) {
    RememberCutter(triangle, cutter);
    return false;
  }
  // An end at a corner reuses the corner's vertex, so that no second vertex is asked for at nearly
  // the same place.
  NavGenVertex* vertex1 = kind1 == kAtCorner ? triangle->GetCornerVertex(code1) : CutVertex(p);
  NavGenVertex* vertex2 = kind2 == kAtCorner ? triangle->GetCornerVertex(code2) : CutVertex(q);
  if (vertex1 == nullptr || vertex2 == nullptr) return false;
  QXTArray<NavGenTriangle*> result;
  // While this is set, the neighbour splits pass over the triangle. It borders on its own
  // neighbours, so a recursive split could otherwise reach it and remove it while the functions
  // below still use it.
  m_cutTriangle = triangle;
  // Both ends can come out as one vertex when they lie close together. There is then no segment to
  // cut along, and the single point is handled on its own.
  const uint32_t bits = vertex1 == vertex2 ? CutAtPoint(triangle, cutter, p, q, vertex1, result)
                                           : CutAlongSegment(triangle, cutter, first, second, vertex1, vertex2, kind1,
                                                             code1, kind2, code2, result);
  m_cutTriangle = nullptr;
  for (NavGenTriangle* piece : result) {
    RememberCutter(piece, cutter);
    // The triangle can be in the result when it was left whole. It gets the mark like the pieces
    // but is not reported as new.
    if (piece != triangle) newTriangles.Add(piece);
  }
  return (bits & kCutReplaced) != 0;
}

// Chooses the split by where the two ends lie. Neighbours across a touched edge are split before
// the triangle, because they are looked up through its edge and the split may remove it. Splitting
// one side alone would leave a vertex in the middle of the other side's edge.
uint32_t NavMeshGenerator::CutAlongSegment(NavGenTriangle* triangle, const NavGenTriangle* cutter,
                                           const float first[3], const float second[3], NavGenVertex* vertex1,
                                           NavGenVertex* vertex2, int kind1, uint32_t code1, int kind2,
                                           uint32_t code2, QXTArray<NavGenTriangle*>& out) {
  uint32_t bits = 0;
  bool replaced = false;
  auto splitAt = [&](uint32_t corner, uint32_t edge, NavGenVertex* vertex) {
    replaced = SplitAtEdgeVertex(triangle, corner, edge, vertex, out, true);
  };
  if (kind1 == kOnEdge && kind2 == kOnEdge) {
    // Both ends on one edge mean that the segment runs along it. The neighbours receive the same
    // two vertices, so both sides keep matching edges.
    if (code1 == code2) {
      bits |= SplitNeighboursAtCorner(triangle, code1, vertex1, vertex2);
      replaced = SplitAtTwoEdgePoints(triangle, code1, vertex1, vertex2, out);
    } else {
      bits |= SplitNeighboursAtCorner(triangle, code1, vertex1, nullptr);
      bits |= SplitNeighboursAtCorner(triangle, code2, vertex2, nullptr);
      if (!triangle->HasVertex(vertex1) && !triangle->HasVertex(vertex2)) {
        replaced = SplitAtCornerCut(triangle, code1, code2, vertex1, vertex2, out);
      }
    }
  } else if (kind1 == kOnEdge && kind2 == kAtCorner) {
    // A corner code and the code of the opposite edge add up to 14: corner A is 10 and BC is 4. In
    // that case the segment crosses the triangle and becomes the edge between its two halves.
    if (code1 + code2 == 14) {
      bits |= SplitNeighboursAtCorner(triangle, code1, vertex1, nullptr);
      splitAt(code2, code1, vertex1);
    } else if (!triangle->HasVertex(vertex1)) {
      bits |= SplitNeighboursAtEdgeVertex(triangle, cutter, code1, vertex1, vertex2);
      splitAt(NavGenTriangle::OppositeCorner(code1), code1, vertex1);
    }
  } else if (kind1 == kOnEdge && kind2 == kInside) {
    bits |= SplitNeighboursAtCorner(triangle, code1, vertex1, nullptr);
    replaced = SplitAtEdgeAndInteriorVertex(triangle, code1, vertex1, vertex2, out);
  } else if (kind1 == kAtCorner && kind2 == kInside) {
    // No split is made from a corner to an inner point. The triangle goes back whole and is marked
    // by the caller, so this cutter does not meet it again.
    RejectOwnVertexSplit(triangle, code1, vertex2, out);
  } else if (kind1 == kAtCorner && kind2 == kOnEdge) {
    if (code1 + code2 == 14) {
      bits |= SplitNeighboursAtCorner(triangle, code2, vertex2, nullptr);
      splitAt(code1, code2, vertex2);
    } else if (!triangle->HasVertex(vertex2)) {
      bits |= SplitNeighboursAtEdgeVertex(triangle, cutter, code2, vertex2, vertex1);
      splitAt(NavGenTriangle::OppositeCorner(code2), code2, vertex2);
    }
  } else if (kind1 == kInside && kind2 == kOnEdge) {
    bits |= SplitNeighboursAtCorner(triangle, code2, vertex2, nullptr);
    replaced = SplitAtEdgeAndInteriorVertex(triangle, code2, vertex2, vertex1, out);
  } else if (kind1 == kInside && kind2 == kAtCorner) {
    RejectOwnVertexSplit(triangle, code2, vertex1, out);
  } else if (kind1 == kInside && kind2 == kInside) {
    replaced = SplitAtTwoInteriorVertices(triangle, first, second, vertex1, vertex2, out);
  }
  // A triangle that is gone is never handed back.
  if (out.GetSize() == 0 && !replaced) out.Add(triangle);
  return bits | (replaced ? kCutReplaced : 0);
}

// Handles a crossing whose ends became one vertex. The points are classified again because the
// outcome depends on how both lie, and on whether the vertex is already a corner of the triangle.
uint32_t NavMeshGenerator::CutAtPoint(NavGenTriangle* triangle, const NavGenTriangle* cutter, const NiPoint3& p,
                                      const NiPoint3& q, NavGenVertex* vertex, QXTArray<NavGenTriangle*>& out) {
  uint32_t code1 = 0;
  uint32_t code2 = 0;
  float distances[3];
  const int kind1 = triangle->ClassifyPoint(p, code1, distances);
  const int kind2 = triangle->ClassifyPoint(q, code2, distances);
  if (!triangle->HasVertex(vertex)) {
    const bool cornerAndEdge = (kind1 == kAtCorner && kind2 == kOnEdge) || (kind1 == kOnEdge && kind2 == kAtCorner);
    if ((kind1 == kAtCorner && kind2 == kAtCorner) || (cornerAndEdge && code1 + code2 != 14)) {
      out.Add(triangle);
      return 0;
    }
    if (cornerAndEdge) {
      // A corner on its opposite edge: the triangle is a sliver.
      RemoveSliver(triangle);
      return kCutReplaced;
    }
    if (kind1 != kOnEdge || kind2 != kOnEdge) return 0;
    // Both ends on one edge and one new vertex make a plain edge split, with the neighbours across
    // receiving the same vertex first.
    if (code1 == code2) {
      uint32_t bits = SplitNeighboursAtCorner(triangle, code1, vertex, nullptr);
      if (SplitAtEdgeVertex(triangle, NavGenTriangle::OppositeCorner(code1), code1, vertex, out, true)) {
        bits |= kCutReplaced;
      }
      return bits;
    }
    // The two ends lie on different edges, so the shared vertex is close to the corner where these
    // meet. A false result here ends the cut before any neighbour is split.
    if (!AddIdAcrossEdge(*triangle, cutter->id, code2, vertex, nullptr)) return 0;
    uint32_t bits = SplitNeighboursAtCorner(triangle, code1, vertex, nullptr);
    bits |= SplitNeighboursAtCorner(triangle, code2, vertex, nullptr);
    // The corner between the two edges is cut off.
    NavGenVertex* corner = SharedCorner(*triangle, code1, code2);
    NavGenVertex* next;
    NavGenVertex* previous;
    if (corner == triangle->vertexA) {
      next = triangle->vertexB, previous = triangle->vertexC;
    } else if (corner == triangle->vertexB) {
      next = triangle->vertexC, previous = triangle->vertexA;
    } else {
      next = triangle->vertexA, previous = triangle->vertexB;
    }
    // The piece takes the triangle's place with the corner moved to the vertex, and keeps the
    // winding. For edges AB and CA the corner is A, and the piece is (vertex, B, C).
    NavGenTriangle* piece =
        NavGenMesh::Get().FindOrCreateTriangle(vertex, next, previous, triangle, NavGenTriangle::NGT_SPLIT);
    if (piece != nullptr) {
      out.Add(piece);
      RememberCutter(piece, cutter);
    }
    NavGenVertex* ends[2] = {next, previous};
    // Open edges that ran from the corner to the other two vertices now start at the new vertex. A
    // locked boundary count must keep its special value, so it is not overwritten.
    for (NavGenVertex* end : ends) {
      if (!corner->boundaryNeighbours.Contains(end)) continue;
      if (vertex->boundaryCount != NavGenVertex::kLockedBoundaryCount) vertex->boundaryCount = 1;
      corner->RemoveBoundaryEdge(end);
      vertex->AddBoundaryEdge(end);
    }
    NavGenTriangle::Remove(triangle);
    return bits | kCutReplaced;
  }
  // The vertex is already a corner here, so a split would give a piece without area. The code is
  // that of the edge an end lies on. If there is nothing to split across it, the triangle stays;
  // otherwise it is removed, because its neighbours now meet at the vertex.
  uint32_t code = 0;
  if (kind1 == kOnEdge && kind2 == kAtCorner) {
    code = code1;
  } else if ((kind1 == kOnEdge || kind1 == kAtCorner) && kind2 == kOnEdge) {
    code = code2;
  }
  if (code != 0) {
    const uint32_t bits = SplitNeighboursAtCorner(triangle, code, vertex, nullptr);
    if (bits == 0) {
      out.Add(triangle);
      return 0;
    }
    NavGenTriangle::Remove(triangle);
    return bits | kCutReplaced;
  }
  NavGenTriangle::Remove(triangle);
  return kCutReplaced;
}

// Brings the triangles across an edge into line with one or two vertices placed on it; vertex2 is
// null for one. The triangle itself is left to the caller. Returns kCutNeighbours when a neighbour
// was handled and 0 when there was none to handle.
uint32_t NavMeshGenerator::SplitNeighboursAtCorner(NavGenTriangle* triangle, uint32_t edgeCode, NavGenVertex* vertex1,
                                                   NavGenVertex* vertex2) {
  QXTArray<NavGenTriangle*> across;
  QXTArray<uint32_t> codes;
  triangle->GetNeighboursWithEdges(edgeCode, across, codes);
  NavGenVertex* edgeStart = nullptr;
  NavGenVertex* edgeEnd = nullptr;
  triangle->GetEdgeVertices(edgeCode, edgeStart, edgeEnd);
  QXTArray<uint32_t> ids;
  // The ids are copied before anything changes, so that HoldsTriangle can later tell whether a
  // listed neighbour still exists without reading through its pointer.
  for (NavGenTriangle* neighbour : across) ids.Add(neighbour->id);
  const float snap = NavGenParams::Get().SnapDistance;
  uint32_t bits = 0;
  for (uint32_t k = 0; k < across.GetSize(); ++k) {
    NavGenTriangle* neighbour = across[k];
    // The triangle being cut stays with the caller; a recursive split may have taken a neighbour.
    if (neighbour == m_cutTriangle || !edgeStart->HoldsTriangle(neighbour, ids[k])) continue;
    const uint32_t code = codes[k];
    QXTArray<NavGenTriangle*> pieces;
    if (!neighbour->HasVertex(vertex1) && !neighbour->HasVertex(vertex2)) {
      if (vertex2 != nullptr) {
        SplitAtTwoEdgePoints(neighbour, code, vertex1, vertex2, pieces);
      } else {
        SplitAtEdgeVertex(neighbour, NavGenTriangle::OppositeCorner(code), code, vertex1, pieces, true);
      }
      bits |= kCutNeighbours;
      continue;
    }
    if (vertex2 != nullptr) {
      // The neighbour has one of the two vertices as a corner and lacks the other. If the missing
      // one lies within SnapDistance of another of its edges, the split is passed on to the
      // triangles across that edge, since the neighbour between them is about to be removed.
      NavGenVertex* missing = !neighbour->HasVertex(vertex1) ? vertex1 : (!neighbour->HasVertex(vertex2) ? vertex2 : nullptr);
      if (missing != nullptr) {
        const uint32_t edges[3] = {NGE_AB, NGE_BC, NGE_CA};
        for (uint32_t other : edges) {
          if (other == code) continue;
          NavGenVertex* first = nullptr;
          NavGenVertex* second = nullptr;
          neighbour->GetEdgeVertices(other, first, second);
          uint32_t snapped = 0;
          if (QXNavmeshMath::DistanceToSegment(missing->position, first->position, second->position, nullptr,
                                               nullptr) <= snap &&
              neighbour->SnapToEdgeEnd(other, missing->position, snapped) == 1) {
            SplitNeighboursAtCorner(neighbour, other, missing, nullptr);
            break;
          }
        }
      }
    } else {
      // With a single vertex the neighbour is expected to have it as the corner facing the edge,
      // which makes it a flat triangle. A mismatch or a large distance is reported, and the
      // triangle is removed all the same.
      if (neighbour->GetCornerVertex(NavGenTriangle::OppositeCorner(code)) != vertex1) {
        ReportAssertionFailure(__FILE__, __LINE__, "corners don't match");
      }
      if (EdgeLineDistance(*neighbour, code, vertex1) > snap) {
        ReportWarning(WarningCategory::Pathfinding,
                      "Navmesh Generation: Error tessellating Corner-Edge intersection in cell %s (%08x) bad "
                      "geometry may result.",
                      Cell != nullptr ? Cell->GetEditorID().c_str() : "", Cell != nullptr ? Cell->GetFormID() : 0u);
      }
    }
    // The recursive call may already have taken the neighbour, so it is looked up again before the
    // removal.
    if (edgeStart->HoldsTriangle(neighbour, ids[k])) NavGenTriangle::Remove(neighbour);
    bits |= kCutNeighbours;
  }
  return bits;
}

// Works like SplitNeighboursAtCorner for one vertex, but the segment continues along the edge to
// the vertex given as other. The first piece that touches this vertex is marked, because the
// cutter passes along its side.
uint32_t NavMeshGenerator::SplitNeighboursAtEdgeVertex(NavGenTriangle* triangle, const NavGenTriangle* cutter,
                                                       uint32_t edgeCode, NavGenVertex* vertex, NavGenVertex* other) {
  QXTArray<NavGenTriangle*> across;
  QXTArray<uint32_t> codes;
  triangle->GetNeighboursWithEdges(edgeCode, across, codes);
  const float snap = NavGenParams::Get().SnapDistance;
  uint32_t bits = 0;
  for (uint32_t k = 0; k < across.GetSize(); ++k) {
    NavGenTriangle* neighbour = across[k];
    if (neighbour == m_cutTriangle) continue;
    const uint32_t code = codes[k];
    if (neighbour->HasVertex(vertex)) {
      if (neighbour->GetCornerVertex(NavGenTriangle::OppositeCorner(code)) != vertex) {
        ReportAssertionFailure(__FILE__, __LINE__, "verts dont match");
      }
      if (EdgeLineDistance(*neighbour, code, vertex) > snap) {
        ReportAssertionFailure(__FILE__, __LINE__, "Distance too large");
      }
      NavGenTriangle::Remove(neighbour);
    } else {
      QXTArray<NavGenTriangle*> pieces;
      SplitAtEdgeVertex(neighbour, NavGenTriangle::OppositeCorner(code), code, vertex, pieces, true);
      for (NavGenTriangle* piece : pieces) {
        if (!piece->HasVertex(other)) continue;
        RememberCutter(piece, cutter);
        break;
      }
    }
    bits |= kCutNeighbours;
  }
  return bits;
}

// Hangs a wall of two triangles from every open edge whose two ends are both in the boundary list.
// Vertices that touch a locked triangle are left out, and their edges with them. The return value
// counts the triangles made.
uint32_t NavMeshGenerator::CreateOverlapSkirts(float depth, QXTArray<NavGenTriangle*>& out) {
  NavGenMesh& mesh = NavGenMesh::Get();
  // The boundary vertices first: new partners join the head of the vertex list.
  QXTArray<NavGenVertex*> boundary;
  for (NavGenVertex* vertex : mesh.vertices) {
    NavGenStatus::Tick();
    if (vertex->boundaryCount != 0 && !vertex->TouchesLockedTriangle()) boundary.Add(vertex);
  }
  std::unordered_map<const NavGenVertex*, uint32_t> order;
  QXTArray<NavGenVertex*> partners;
  for (uint32_t k = 0; k < boundary.GetSize(); ++k) {
    NavGenVertex* vertex = boundary[k];
    order[vertex] = k;
    const NiPoint3 below(vertex->position.x, vertex->position.y, vertex->position.z - depth);
    // Partners are added even when null, so that index k means the same vertex in both lists.
    partners.Add(mesh.FindOrCreateVertex(below, mesh.nextVertexId, false));
  }
  uint32_t made = 0;
  for (uint32_t k = 0; k < boundary.GetSize(); ++k) {
    NavGenVertex* p = boundary[k];
    QXTArray<uint32_t> later;
    for (NavGenVertex* q : p->boundaryNeighbours) {
      const auto found = order.find(q);
      // An edge is known to both of its ends and is built from the one with the lower index.
      // Between vertices 2 and 5 it is made at k = 2 and passed over at k = 5.
      if (found != order.end() && found->second > k) later.Add(found->second);
    }
    // Sorting ties the order of the skirts, and so the order of the cuts, to the vertex list
    // instead of the order in which neighbours were linked.
    std::sort(later.GetData(), later.GetData() + later.GetSize());
    for (uint32_t index : later) {
      NavGenVertex* q = boundary[index];
      NavGenVertex* pBelow = partners[k];
      NavGenVertex* qBelow = partners[index];
      if (pBelow == nullptr || qBelow == nullptr) continue;
      // The wall p, q, qBelow, pBelow is divided along the line from q to pBelow. The NGT_CUTTER
      // flag lets IntersectTriangles accept the triangles although the mesh does not list them.
      NavGenTriangle* skirts[2] = {mesh.CreateLooseTriangle(p, q, pBelow, NavGenTriangle::NGT_CUTTER, nullptr),
                                   mesh.CreateLooseTriangle(q, qBelow, pBelow, NavGenTriangle::NGT_CUTTER, nullptr)};
      for (NavGenTriangle* skirt : skirts) {
        if (skirt == nullptr) continue;
        out.Add(skirt);
        ++made;
      }
    }
  }
  return made;
}

uint32_t NavMeshGenerator::RemoveCoveredTriangles(float reach, float inset, const QXTArray<NavGenTriangle*>* cutters) {
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenTriangleGrid grid;
  if (cutters != nullptr) {
    grid.CreateFilled(kGridCells, *cutters, mesh.vertices);
  } else {
    grid.CreateFilled(kGridCells, mesh.triangles, mesh.vertices);
  }
  // Covered triangles are gathered first and removed afterwards. The mesh list then does not
  // change under the loop, and two triangles that cover each other are both judged against the
  // same mesh.
  QXTArray<NavGenTriangle*> covered;
  for (NavGenTriangle* triangle : mesh.triangles) {
    NavGenStatus::Tick();
    if (triangle->locked == 0 && IsCovered(*triangle, reach, inset, grid)) covered.Add(triangle);
  }
  for (NavGenTriangle* triangle : covered) NavGenTriangle::Remove(triangle);
  RemoveOrphanVertices();
  grid.Destroy();
  return covered.GetSize();
}

// Sends a line through the point along one axis and looks at the surfaces on both sides. Axis 2
// gives i = 0 and j = 1, so the triangles are tested in the x-y plane and heights are z values.
bool NavMeshGenerator::IsPointEnclosedAlongAxis(const NiPoint3& point, int axis,
                                                const QXTArray<NavGenTriangle*>& triangles) {
  const int i = (axis + 1) % 3;
  const int j = (axis + 2) % 3;
  const float pi = Component(point, i);
  const float pj = Component(point, j);
  const float pk = Component(point, axis);
  QXTArray<Crossing> ahead;
  QXTArray<Crossing> behind;
  ahead.SetAllocSize(kCrossingRoom);
  behind.SetAllocSize(kCrossingRoom);
  for (const NavGenTriangle* triangle : triangles) {
    const NiPoint3& a = triangle->vertexA->position;
    const NiPoint3& b = triangle->vertexB->position;
    const NiPoint3& c = triangle->vertexC->position;
    const float ai = Component(a, i), aj = Component(a, j);
    const float bi = Component(b, i), bj = Component(b, j);
    const float ci = Component(c, i), cj = Component(c, j);
    const float area = (bi - ai) * (cj - aj) - (bj - aj) * (ci - ai);
    // A triangle seen edge-on has no area in this plane, and the weights below would divide by
    // zero.
    if (area == 0.0f) continue;
    // The weights of the corners at the point. For a (0, 0), b (4, 0), c (0, 4) and the point (1,
    // 1) the area term is 16, and the weights are 0.5, 0.25 and 0.25. A zero weight still counts
    // as a hit, so a point above a shared edge hits both triangles; ReachesSum merges them when
    // height and sign agree.
    const float wa = ((bi - pi) * (cj - pj) - (bj - pj) * (ci - pi)) / area;
    const float wb = ((ci - pi) * (aj - pj) - (cj - pj) * (ai - pi)) / area;
    const float wc = 1.0f - wa - wb;
    if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
    Crossing crossing;
    crossing.height = wa * Component(a, axis) + wb * Component(b, axis) + wc * Component(c, axis);
    crossing.sign = Component(triangle->normal, axis) > 0.0f ? 1 : -1;
    // A surface exactly at the point's height goes into both lists.
    if (crossing.height >= pk) ahead.Add(crossing);
    if (crossing.height <= pk) behind.Add(crossing);
  }
  auto byHeight = [](const Crossing& x, const Crossing& y) { return x.height < y.height; };
  std::stable_sort(ahead.GetData(), ahead.GetData() + ahead.GetSize(), byHeight);
  std::stable_sort(behind.GetData(), behind.GetData() + behind.GetSize(), byHeight);
  // The first surface reached faces away from the point.
  return ReachesSum(ahead, true, 1) || ReachesSum(behind, false, -1);
}
