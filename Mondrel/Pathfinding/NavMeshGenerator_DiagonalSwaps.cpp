// Diagonal swaps: two neighbouring triangles re-split along the quadrilateral's
// other diagonal whenever that raises the smaller of their smallest angles.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QXCore/QXMathConstants.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {


// Moves one outer edge's info from source to target (value 0 moves nothing).
void PassEdgeInfo(const NavGenTriangle& source, NavGenVertex* first, NavGenVertex* second, NavGenTriangle* target) {
  if (target == nullptr) return;
  // Info is taken from edges 0 and 1 only. An edge the source lacks, or its edge 2, passes nothing
  // on.
  const int from = source.FindEdgeIndex(first, second);
  if (from < 0 || from > 1) return;
  uint16_t value = 0;
  bool left = false;
  bool right = false;
  QXNavmeshTriangle::GetEdgeInfo(source.edgeInfo, uint16_t(from), value, left, right);
  if (value == 0) return;
  int to = target->FindEdgeIndex(first, second);
  // Edge 2 cannot receive info, so the target's corners are rotated until the edge has index 0 or
  // 1. If the rotation reports 0, the info is dropped.
  if (to == 2) {
    const int rotation = target->RotateForEdgeInfo();
    to = rotation == 0 ? -1 : (rotation == 1 ? 1 : 0);
  }
  if (to < 0) return;
  target->SetEdgeInfoField(to, value, left, right);
  // The field and its mask bit are set together, so the mask shows which edges carry info.
  target->edgeInfoMask |= uint8_t(NavGenTriangle::EdgeCode(to));
}

void RemoveFrom(QXTArray<NavGenTriangle*>& array, const NavGenTriangle* triangle) {
  // Runs from the end so that a removal does not shift elements still to be checked. Duplicates of
  // the pointer go too.
  for (uint32_t k = array.GetSize(); k > 0; --k) {
    if (array[k - 1] == triangle) array.RemoveRange(k - 1, 1);
  }
}

}  // namespace

// Looks across the three edges for the neighbour whose flip improves the smallest angle most, and
// records partner, edge and gain for FlipEdges. If none qualifies, these fields are left as they
// were.
void NavGenTriangle::FindFlipPartner(const NavGenTriangle* excluded) {
  if (locked != 0) return;
  float best = FLT_MAX;
  NavGenTriangle* candidate = nullptr;
  uint32_t candidateEdge = 0;
  const uint32_t codes[3] = {NGE_AB, NGE_BC, NGE_CA};
  const uint32_t ownMarks = (edgeInfoMask & kPreferredInherited) | locked;
  for (uint32_t code : codes) {
    QXTArray<NavGenTriangle*> across;
    QXTArray<uint32_t> acrossEdges;
    // A flip needs exactly one triangle across the edge: a border edge has none, and with two or
    // more there is no single quadrilateral.
    if (GetNeighboursWithEdges(code, across, acrossEdges) != 1) continue;
    NavGenTriangle* neighbour = across[0];
    // A neighbour that already names this triangle holds the pair, so it is not recorded twice.
    // The excluded one is the twin from the flip just made.
    if (neighbour->flipPartner == this || neighbour == excluded) continue;
    if (((neighbour->edgeInfoMask & kPreferredInherited) | neighbour->locked) != ownMarks) continue;
    // Rounding can push the dot product of two unit normals slightly past 1, for which acos
    // returns NaN, hence the clamp. The angle is in degrees, like MaxSwapNormalAngle.
    const float normalAngle = std::acos(std::clamp(normal.Dot(neighbour->normal), -1.0f, 1.0f)) * QXMath::kRadiansToDegrees;
    if (normalAngle > MaxSwapNormalAngle) continue;
    NavGenVertex* l = nullptr;
    NavGenVertex* m = nullptr;
    GetEdgeVertices(code, l, m);
    NavGenVertex* p = GetCornerVertex(OppositeCorner(code));
    NavGenVertex* q = neighbour->GetCornerVertex(OppositeCorner(acrossEdges[0]));
    if (p == nullptr || q == nullptr) continue;
    const NiPoint3& lp = l->position;
    const NiPoint3& mp = m->position;
    const NiPoint3& pp = p->position;
    const NiPoint3& qp = q->position;
    if (SwapSlopeMode) {
      // Both triangles the flip would make must stay below the slope limit. The negated comparison
      // also rejects a NaN slope.
      const float limit = NavGenParams::Get().MaxSlopeRadians;
      if (!(NavGenTriangle::Slope((lp - pp).Cross(qp - pp)) < limit) || !(NavGenTriangle::Slope((qp - pp).Cross(mp - pp)) < limit)) continue;
    }
    const float atL = QXNavmeshMath::AngleAt(lp, mp, pp) + QXNavmeshMath::AngleAt(lp, mp, qp);
    const float atM = QXNavmeshMath::AngleAt(mp, lp, pp) + QXNavmeshMath::AngleAt(mp, lp, qp);
    // The quadrilateral must be convex at both ends of the shared edge, or the new diagonal would
    // run outside it. Angles of 100 and 90 at l add up to 190 and rule the flip out.
    if (!(atL < 180.0f) || !(atM < 180.0f)) continue;
    const float current = std::min(minAngle, neighbour->minAngle);
    const float firstAtP = QXNavmeshMath::AngleAt(pp, lp, qp);
    const float secondAtP = QXNavmeshMath::AngleAt(pp, mp, qp);
    // Third angles, from the sum of 180. In a quadrilateral that is not flat, atL can exceed the
    // real corner angle, so the rest may turn negative; such a pair is skipped.
    const float firstRest = 180.0f - firstAtP - atL;
    const float secondRest = 180.0f - secondAtP - atM;
    if (firstRest < 0.0f || secondRest < 0.0f) continue;
    const float newMin = std::min({firstAtP, atL, firstRest, secondAtP, atM, secondRest});
    // Negative means better. For l (0,0), m (10,0), p (5,2), q (5,-2) the smallest angle rises
    // from about 21.8 to 43.6, a gain of -21.8. The threshold below keeps a square, whose two
    // diagonals are equally good, from being flipped back and forth.
    const float gain = current - newMin;
    if (gain < -0.0001f && gain < best) {
      best = gain;
      candidate = neighbour;
      candidateEdge = code;
    }
  }
  if (candidate == nullptr) return;
  flipGain = best;
  flipEdge = candidateEdge;
  flipPartner = candidate;
}

// Replaces the pair (s, e, d) and its partner by two triangles that share the edge r-d. Both old
// triangles are freed here, so callers must not use either pointer afterwards.
void NavMeshGenerator::FlipTrianglePair(NavGenTriangle* triangle, NavGenTriangle* partner, uint32_t edgeCode,
                                        bool refresh) {
  NavGenStatus::Tick();
  NavGenVertex* s = nullptr;
  NavGenVertex* e = nullptr;
  triangle->GetEdgeVertices(edgeCode, s, e);
  NavGenVertex* d = triangle->GetCornerVertex(NavGenTriangle::OppositeCorner(edgeCode));
  if (s == nullptr || d == nullptr || partner == nullptr) {
    triangle->flipPartner = nullptr;  // the loop must not pick this pair again
    return;
  }
  // The partner's corner that is not on the shared edge.
  NavGenVertex* r = partner->vertexA != s && partner->vertexA != e
                        ? partner->vertexA
                        : (partner->vertexB != s && partner->vertexB != e ? partner->vertexB : partner->vertexC);
  QXTArray<NavGenTriangle*> triangleReferences;
  QXTArray<NavGenTriangle*> partnerReferences;
  // Gathers the triangles that had chosen one of the pair as flip partner. This has to precede the
  // freeing, or they would keep pointers to freed triangles.
  triangle->ClearFlipReferences(triangleReferences);
  partner->ClearFlipReferences(partnerReferences);
  NavGenMesh& mesh = NavGenMesh::Get();
  // The corner order keeps the winding of the old pair: first takes the outer edges at e, second
  // those at s.
  NavGenTriangle* first = mesh.FindOrCreateTriangle(r, e, d, triangle, NavGenTriangle::NGT_FLIPPED);
  NavGenTriangle* second = mesh.FindOrCreateTriangle(d, s, r, partner, NavGenTriangle::NGT_FLIPPED);
  if (((triangle->edgeInfo | partner->edgeInfo) & NavGenTriangle::kEdgeInfoBits) != 0) {
    // The four outer edges live on in the new triangles, while the old diagonal s-e has no heir.
    // The old triangles are read here, so this must come before they are freed.
    PassEdgeInfo(*triangle, e, d, first);
    PassEdgeInfo(*triangle, d, s, second);
    PassEdgeInfo(*partner, s, r, second);
    PassEdgeInfo(*partner, r, e, first);
  }
  NavGenTriangle* created[2] = {first, second};
  for (NavGenTriangle* made : created) {
    if (made != nullptr && (made->flags & NavGenTriangle::NGT_REQUESTED_AGAIN) != 0) made->flipPartner = nullptr;
  }
  // Neither old triangle may be visited again once freed.
  RemoveFrom(partnerReferences, triangle);
  RemoveFrom(triangleReferences, partner);
  triangle->Unlink();
  NavGenTriangle::Free(triangle);
  partner->Unlink();
  NavGenTriangle::Free(partner);
  if (!refresh) return;
  // Each new triangle excludes the other, so their shared diagonal is not considered for flipping
  // straight back.
  if (first != nullptr) first->FindFlipPartner(second);
  if (second != nullptr) second->FindFlipPartner(first);
  for (NavGenTriangle* affected : triangleReferences) affected->FindFlipPartner(nullptr);
  for (NavGenTriangle* affected : partnerReferences) affected->FindFlipPartner(nullptr);
}

uint32_t NavMeshGenerator::FlipEdges(float maximumAngle) {
  // FindFlipPartner reads this shared limit, so it must be set before ComputeFlipPartners runs.
  MaxSwapNormalAngle = maximumAngle;
  NavGenMesh& mesh = NavGenMesh::Get();
  mesh.ComputeFlipPartners();
  uint32_t swaps = 0;
  // Greedy: after each flip the partners around it are searched again, and the loop ends when
  // FindBestFlip returns null.
  while (NavGenTriangle* best = mesh.FindBestFlip()) {
    FlipTrianglePair(best, best->flipPartner, best->flipEdge, true);
    ++swaps;
  }
  return swaps;
}
