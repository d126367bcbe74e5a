// The cover-edge search: the border edges of a cell's navmeshes are probed
// with rays in front of them (clearance, wall height, ledge) and get a cover
// value in their triangle's cover field; an edge whose value changes along
// it is split where it changes.

#include <cmath>
#include <vector>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXHavok/phxWorld.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

constexpr float kMinimumEdgeLength = 48.0f;
constexpr float kSegmentLength = 128.0f;
constexpr float kInnerOffset = 48.0f;
constexpr float kOuterOffset = 96.0f;
constexpr float kCornerPiece = 128.0f;
constexpr uint32_t kCoverBitsMask = 0x0FFF0000u;

EditorNavMesh::CoverRayFunction g_coverRay = &NavMesh::CastCoverRay;

// Whether a ray from -> to meets something; its distance into hit.
bool CoverRayHits(const QRNObjectCELL& cell, const NiPoint3& from, const NiPoint3& to, float& hit) {
  hit = g_coverRay(cell, from, to);
  return hit >= 0.0f;
}

// The cover value of one sample point P with outward direction out.
uint32_t SampleCover(const QRNObjectCELL& cell, const NiPoint3& point, const NiPoint3& out) {
  NiPoint3 inner = point - out * kInnerOffset;
  NiPoint3 outer = point + out * kOuterOffset;
  // Clearance above the edge.
  float hit = 0.0f;
  int32_t clearance = 15;
  if (CoverRayHits(cell, inner + NiPoint3(0.0f, 0.0f, 16.0f), inner + NiPoint3(0.0f, 0.0f, 256.0f), hit)) {
    clearance = int32_t(std::floor((hit + 16.0f) / 16.0f));
    if (clearance > 15) clearance = 15;
  }
  // Wall height: two rays a step, 8 units apart, starting 24 above the edge.
  inner.z += 16.0f;
  outer.z += 16.0f;
  int32_t wall = 1;
  while (wall < clearance) {
    inner.z += 8.0f;
    outer.z += 8.0f;
    if (!CoverRayHits(cell, inner, outer, hit)) break;
    inner.z += 8.0f;
    outer.z += 8.0f;
    if (!CoverRayHits(cell, inner, outer, hit)) break;
    ++wall;
  }
  if (wall == clearance && clearance > 8) return 15;
  if (wall >= 4) return uint32_t(wall);
  if (wall >= 2) return 0;
  // No wall: a ledge when nothing lies below beyond the edge.
  const NiPoint3 ledgeFrom = point - out * kInnerOffset + NiPoint3(0.0f, 0.0f, 96.0f);
  const NiPoint3 ledgeTo = point + out * 464.0f - NiPoint3(0.0f, 0.0f, 288.0f);
  return CoverRayHits(cell, ledgeFrom, ledgeTo, hit) ? 0 : 2;
}

void WriteCover(NavMeshEditTriangle& triangle, uint32_t slot, uint32_t value, bool endCorner, bool startCorner) {
  QXNavmeshTriangle* record = triangle.GetNavMeshTriangle();
  if (record == nullptr) return;
  QXNavmeshTriangle::SetEdgeInfo(*record, slot, value, endCorner, startCorner);
  record->flags |= QXNavmeshTriangle::kFlagBit30;
  triangle.GetNavMesh()->SetAltered(true);
}

}  // namespace

EditorNavMesh::CoverRayFunction EditorNavMesh::SetCoverRayFunction(CoverRayFunction function) {
  const CoverRayFunction previous = g_coverRay;
  g_coverRay = function != nullptr ? function : &NavMesh::CastCoverRay;
  return previous;
}

uint32_t EditorNavMesh::SplitEdgeAtPoints(NavMeshEditEdge* edge, uint32_t count, const NiPoint3* points,
                                          const uint16_t* values, bool edgeStartsAtEnd, bool endCorner,
                                          bool startCorner) {
  if (edge == nullptr) return 0;
  NavMeshEditVertex* previous = edge->GetVertex(0);
  NavMeshEditEdge* current = edge;
  uint32_t valued = 0;
  for (uint32_t i = 0; i < count && current != nullptr; ++i) {
    QXTArray<NavMeshEditEdge*> newEdges;
    QXTArray<NavMeshEditTriangle*> newTriangles;
    QXTArray<NavMeshEditEdge*> halves;
    NavMeshEditVertex* added = SplitEdge(points[i], current, &newEdges, &newTriangles, &halves, false);
    if (added == nullptr || halves.GetSize() != 2 || halves[0] == nullptr || halves[1] == nullptr) return valued;
    const bool firstIsDone = halves[0]->GetVertex(0) == previous || halves[0]->GetVertex(1) == previous;
    NavMeshEditEdge* done = firstIsDone ? halves[0] : halves[1];
    NavMeshEditEdge* rest = firstIsDone ? halves[1] : halves[0];
    NavMeshEditTriangle* triangle = done->GetTriangle(0);
    const int32_t slot = triangle != nullptr ? triangle->GetEdgeSlot(done) : -1;
    if (triangle != nullptr && slot >= 0 && slot < 2) {
      // The first piece carries the corner of the edge's first vertex.
      const bool end = i == 0 && edgeStartsAtEnd && endCorner;
      const bool start = i == 0 && !edgeStartsAtEnd && startCorner;
      if (values[i] != 0) {
        WriteCover(*triangle, uint32_t(slot), values[i], end, start);
        ++valued;
      } else if (QXNavmeshTriangle* record = triangle->GetNavMeshTriangle()) {
        record->flags |= QXNavmeshTriangle::kFlagBit30;
      }
    }
    previous = added;
    current = rest;
  }
  if (current == nullptr) return valued;
  // The last piece carries the corner of the edge's second vertex.
  NavMeshEditTriangle* triangle = current->GetTriangle(0);
  const int32_t slot = triangle != nullptr ? triangle->GetEdgeSlot(current) : -1;
  if (triangle != nullptr && slot >= 0 && slot < 2) {
    WriteCover(*triangle, uint32_t(slot), values[count], !edgeStartsAtEnd && endCorner, edgeStartsAtEnd && startCorner);
    if (values[count] != 0) ++valued;
  }
  return valued;
}

void EditorNavMesh::FindCoverEdges(QRNObjectCELL* cell) {
  if (cell == nullptr) {
    const VLTRenderWindow* window = VLTRenderWindow::Get();
    cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  }
  if (cell == nullptr) return;
  // 1.
  NavGenStatus::SetMessage("NavMeshGeneration: Finding Cover Edges");
  phxWorld::SetUnlimitedPicking(true);
  // 2. The border edges of the cell whose triangle has no cover yet.
  std::vector<NavMeshEditEdge*> candidates(m_edges.GetData(), m_edges.GetData() + m_edges.GetSize());
  for (NavMeshEditEdge*& edge : candidates) {
    const NavMeshEditTriangle* triangle = edge->GetTriangle(0);
    const bool border = edge->GetTriangles().GetSize() == 1 && triangle != nullptr;
    if (!border || edge->GetNavMesh()->GetParentCell() != cell || triangle->GetNavMeshTriangle() == nullptr ||
        (triangle->GetNavMeshTriangle()->flags & kCoverBitsMask) != 0) {
      edge = nullptr;
    }
  }
  // 3.
  for (NavMeshEditEdge* edge : candidates) {
    NavGenStatus::Tick();
    if (edge == nullptr) continue;
    NavMeshEditTriangle* triangle = edge->GetTriangle(0);
    // 3.1 Edge 2 needs a free field to be rotated into; a link to another navmesh is no cover edge.
    int32_t slot = edge->GetEdgeIndexInTriangle(triangle->GetIndex());
    const QXNavmeshTriangle* record = triangle->GetNavMeshTriangle();
    if (slot < 0 || (slot == 2 && (record->flags & 0x3F0000u) != 0 && (record->flags & 0xFC00000u) != 0) ||
        (record->flags & (1u << uint32_t(slot))) != 0) {
      continue;
    }
    // 3.2
    const NiPoint3 p0 = edge->GetVertex(0)->GetPosition();
    const NiPoint3 p1 = edge->GetVertex(1)->GetPosition();
    const float length = (p1 - p0).Length();
    if (length < kMinimumEdgeLength) continue;
    const NiPoint3 along = (p1 - p0) / length;
    // 3.3 Out of the navmesh: to the right of the edge in its triangle's
    // winding, whichever way round the edge object holds its vertices.
    const auto segments = uint32_t(std::ceil(length / kSegmentLength));
    const float step = length / float(segments);
    NiPoint3 normal = triangle->GetNavMesh()->GetTriangleNormal(triangle->GetIndex());
    if (normal.Length() == 0.0f) continue;
    NavMeshEditVertex* wound0 = nullptr;
    NavMeshEditVertex* wound1 = nullptr;
    edge->GetOrderedVertices(0, wound0, wound1);
    NiPoint3 windingDirection = wound1->GetPosition() - wound0->GetPosition();
    windingDirection = windingDirection / windingDirection.Length();
    NiPoint3 out = windingDirection.Cross(normal);
    out.z = 0.0f;
    const float outLength = out.Length();
    out = outLength > 1e-6f ? out / outLength : NiPoint3(0.0f, 0.0f, 0.0f);
    // 3.4 Three samples a segment, the segment's minimum and maximum.
    std::vector<uint32_t> minimum(segments, 15);
    std::vector<uint32_t> maximum(segments, 0);
    for (uint32_t j = 0; j < segments; ++j) {
      const float start = float(j) * step;
      for (const float offset : {step / 6.0f, step / 2.0f, 5.0f * step / 6.0f}) {
        const uint32_t value = SampleCover(*cell, p0 + along * (start + offset), out);
        minimum[j] = std::min(minimum[j], value);
        maximum[j] = std::max(maximum[j], value);
      }
    }
    // 3.5 Neighbouring segments smoothed.
    for (uint32_t j = 0; j + 1 < segments; ++j) {
      if (minimum[j + 1] > minimum[j]) {
        minimum[j] = std::min(maximum[j], minimum[j + 1]);
      } else if (minimum[j + 1] < minimum[j]) {
        minimum[j + 1] = std::min(maximum[j + 1], minimum[j]);
      }
    }
    // 3.6
    int32_t common = int32_t(minimum[0]);
    for (uint32_t j = 1; j < segments; ++j) {
      if (minimum[j] != minimum[0]) common = -1;
    }
    if (common == 0) continue;
    // 3.7 Edge 2 is rotated into a slot with a field.
    if (slot == 2) {
      NavMeshEditTriangle* rotated = nullptr;
      slot = RotateTriangle(triangle, rotated, false) == -1 ? 0 : 1;
      if (rotated == nullptr) continue;
      triangle = rotated;
    }
    // 3.8
    const bool startsAtEnd = triangle->GetVertex(uint32_t(slot + 1) % 3) == edge->GetVertex(0);
    bool endCorner = false;
    bool startCorner = false;
    const uint32_t corners = NavMeshEditEdge::TestCorners(*edge, startsAtEnd, endCorner, startCorner);
    if (common == -1) {
      // 3.9 One piece per run of equal values.
      std::vector<NiPoint3> points;
      std::vector<uint16_t> values;
      uint32_t run = minimum[0];
      for (uint32_t j = 1; j < segments; ++j) {
        if (minimum[j] == run) continue;
        values.push_back(uint16_t(run));
        points.push_back(p0 + along * (float(j) * step));
        run = minimum[j];
      }
      values.push_back(uint16_t(run));
      SplitEdgeAtPoints(edge, uint32_t(points.size()), points.data(), values.data(), startsAtEnd, endCorner,
                        startCorner);
    } else if (common < 15) {
      // 3.10
      WriteCover(*triangle, uint32_t(slot), uint32_t(common), endCorner, startCorner);
    } else {
      // 3.11 Full height: a corner is cut off as a piece of its own when the edge is long enough.
      const uint16_t full[3] = {15, 15, 15};
      const NiPoint3 nearFirst = p0 + along * kCornerPiece;
      const NiPoint3 nearSecond = p0 + along * (length - kCornerPiece);
      if (corners == 0) {
        WriteCover(*triangle, uint32_t(slot), 15, false, false);
      } else if (corners == 3 && length > 288.0f) {
        const NiPoint3 points[2] = {nearFirst, nearSecond};
        SplitEdgeAtPoints(edge, 2, points, full, startsAtEnd, endCorner, startCorner);
      } else if (corners != 3 && length > kCornerPiece + 32.0f) {
        const NiPoint3 point = corners == 1 ? nearFirst : nearSecond;
        SplitEdgeAtPoints(edge, 1, &point, full, startsAtEnd, endCorner, startCorner);
      } else {
        WriteCover(*triangle, uint32_t(slot), 15, endCorner, startCorner);
      }
    }
  }
  // 4.
  phxWorld::SetUnlimitedPicking(false);
  const NavMeshArray& navMeshes = cell->GetNavMeshArray();
  for (uint32_t index = 0; index < navMeshes.GetCount(); ++index) {
    if (QXTSmartPointer<NavMesh> navMesh = navMeshes.GetNavMesh(index)) navMesh->BuildFlaggedTriangleList();
  }
}
