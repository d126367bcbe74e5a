// QXNavmesh's read-only queries: triangles under points, surface heights,
// the triangles and edges across edges, exit edges of segments and the
// nearest open edge; and the disconnection of an edge from both sides.

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXFastNavmeshEdgeHandle.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXFastNavmeshInfoEdgeHandle.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshEdgeIntersection.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXPathing.h"

namespace {

// A search stops at the first triangle whose surface lies this close.
constexpr float kCloseEnough = 40.0f;
// Bound of the cell name buffers that DescribeCell fills for the portal warnings.
constexpr size_t kNameSize = 260;
// The edge-mismatch text and each of its portal lines.
constexpr size_t kMismatchSize = 2048;
// Holds the longest portal line: with a five-digit triangle index it takes 34 characters and the
// terminator.
constexpr size_t kPortalLineSize = 64;

NiPoint2 XY(const NiPoint3& p) { return {p.x, p.y}; }

// Left squared because callers only compare distances, and squaring keeps their order without a
// root.
float SquaredDistance(const NiPoint3& a, const NiPoint3& b) {
  const NiPoint3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Null while no QXPathing singleton exists, so callers must test it. The filter stays owned by the
// pathing object.
const FindTriangleForLocationFilter* DefaultFilter() {
  const QXPathing* pathing = QXPathing::GetSingleton();
  return pathing != nullptr ? &pathing->GetDefaultFilter() : nullptr;
}

QXNavmeshInfoMap* InfoMap() { return QXNavmeshInfoMap::GetSingleton(); }

}  // namespace

// Without a default filter the answer is false and difference is not written.
bool QXNavmesh::IsPointOverTriangleDefault(uint32_t triangle, const NiPoint3& point, float& difference) const {
  const FindTriangleForLocationFilter* filter = DefaultFilter();
  return filter != nullptr && IsPointOverTriangle(triangle, point, *filter, difference);
}

// Interpolates the triangle's plane at the point's XY with barycentric weights. Nothing here tests
// that the point lies inside, so a point outside gets the height of the extended plane. Example: a
// (0,0,0), b (10,0,10), c (0,10,20) and point (2,3) give d = 100, wb = 0.2, wc = 0.3 and height
// 0.2 * 10 + 0.3 * 20 = 8.
bool QXNavmesh::GetHeightOnTriangle(uint32_t triangle, const NiPoint3& point, float& height) const {
  NiPoint3 a, b, c;
  if (!GetTriangleVertices(triangle, a, b, c)) return false;
  const float d = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // d is twice the signed area seen from above. Upright or sliver triangles bring it near zero,
  // where the divisions below would blow up; the absolute value lets either winding pass.
  if (std::fabs(d) <= 0.01f) return false;
  const float wb = ((point.x - a.x) * (c.y - a.y) - (c.x - a.x) * (point.y - a.y)) / d;
  const float wc = ((b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y)) / d;
  height = a.z + wb * (b.z - a.z) + wc * (c.z - a.z);
  return true;
}

// Looks only at the triangles listed in the point's grid cell and takes the one with the smallest
// vertical gap, whether above or below. Returns kNone when the point has no cell or no triangle
// passes the filter. On success difference is the absolute gap, not the signed one that
// IsPointOverTriangle gives; on failure it is left as it was.
uint16_t QXNavmesh::FindTriangle(const NiPoint3& point, const FindTriangleForLocationFilter& filter,
                                 float& difference) const {
  const QXNavmeshGrid::Cell* cell = m_grid.GetCell(point);
  if (cell == nullptr) return kNone;
  float best = FLT_MAX;
  uint16_t result = kNone;
  for (uint32_t i = 0; i < cell->GetSize(); ++i) {
    const uint16_t t = cell->GetData()[i];
    const QXNavmeshTriangle* record = GetTriangle(t);
    if (record == nullptr || (record->flags & QXNavmeshTriangle::kDisabled) != 0) continue;
    float d;
    if (!IsPointOverTriangle(t, point, filter, d)) continue;
    const float a = std::fabs(d);
    if (a < best) {
      result = t;
      best = a;
      // Ends the search early, so the result depends on the cell's order: gaps of 60, 35 and 5
      // stop at 35 and the triangle at 5 is not looked at.
      if (a < kCloseEnough) break;
    }
  }
  if (result != kNone) difference = best;
  return result;
}

uint16_t QXNavmesh::FindTriangle(const NiPoint3& point, const FindTriangleForLocationFilter& filter) const {
  float difference;
  return FindTriangle(point, filter, difference);
}

uint16_t QXNavmesh::FindTriangleDefault(const NiPoint3& point) const {
  const FindTriangleForLocationFilter* filter = DefaultFilter();
  return filter != nullptr ? FindTriangle(point, *filter) : kNone;
}

// Collects every enabled triangle above or below the point, such as stacked floors, instead of
// choosing one. Results are appended to out without clearing it, and the return value tells
// whether this call added any.
bool QXNavmesh::FindTrianglesAtLocation(const NiPoint3& point, QXTArray<uint16_t>& out) const {
  const QXNavmeshGrid::Cell* cell = m_grid.GetCell(point);
  if (cell == nullptr) return false;
  // Limits of FLT_MAX leave the height difference practically unbounded, so the position in XY
  // decides.
  const FindTriangleForLocationFilterCheckDeltaZ anyHeight(FLT_MAX, FLT_MAX);
  bool found = false;
  for (uint32_t i = 0; i < cell->GetSize(); ++i) {
    const uint16_t t = cell->GetData()[i];
    const QXNavmeshTriangle* record = GetTriangle(t);
    if (record == nullptr || (record->flags & QXNavmeshTriangle::kDisabled) != 0) continue;
    float difference;
    if (!IsPointOverTriangle(t, point, anyHeight, difference)) continue;
    out.Add(t);
    found = true;
  }
  return found;
}

bool QXNavmesh::HasTriangleAt(const NiPoint3& point) const { return FindTriangleDefault(point) != kNone; }

// Prefers a triangle the point is over and falls back to the nearest triangle centre. inside tells
// which of the two was found. Both outputs are written only when the result is true. A cell that
// lists triangles but yields none returns false without trying the whole navmesh.
bool QXNavmesh::FindClosestTriangle(const NiPoint3& point, const FindTriangleForLocationFilter& filter,
                                    uint16_t& triangle, bool& inside) const {
  const QXNavmeshGrid::Cell* cell = m_grid.GetCell(point);
  uint16_t result = kNone;
  if (cell != nullptr && cell->GetSize() > 0) {
    // Indices are 16 bits wide and kNone is kept out of their range, so a longer list cannot be
    // valid.
    if (cell->GetSize() > 0xFFFE) QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "Too many triangles in the array");
    float bestDifference = FLT_MAX;
    float bestDistance = FLT_MAX;
    bool over = false;
    for (uint32_t i = 0; i < cell->GetSize(); ++i) {
      const uint16_t t = cell->GetData()[i];
      const QXNavmeshTriangle* record = GetTriangle(t);
      if (record == nullptr || (record->flags & QXNavmeshTriangle::kDisabled) != 0) continue;
      float d;
      if (IsPointOverTriangle(t, point, filter, d)) {
        // From here on centre distances are ignored. bestDifference is still FLT_MAX at the first
        // such triangle, so it replaces a result chosen earlier by distance, however near that
        // centre was.
        over = true;
        const float a = std::fabs(d);
        if (a < bestDifference) {
          result = t;
          bestDifference = a;
          if (a < kCloseEnough) break;
        }
      } else if (!over) {
        const float distance = SquaredDistance(point, GetTriangleCenter(t));
        if (distance < bestDistance) {
          bestDistance = distance;
          result = t;
        }
      }
    }
    if (result != kNone) {
      triangle = result;
      inside = over;
    }
    return result != kNone;
  }
  // Reached when the point has no grid cell or its cell is empty: all triangles are compared by
  // centre, at a cost that grows with the navmesh. The filter is not consulted, and inside is
  // false because no triangle was tested for lying under the point.
  float best = FLT_MAX;
  for (uint32_t t = 0; t < GetTriangleCount(); ++t) {
    const float distance = SquaredDistance(point, GetTriangleCenter(t));
    if (distance < best) {
      best = distance;
      result = uint16_t(t);
    }
  }
  if (result == kNone) return false;
  triangle = result;
  inside = false;
  return true;
}

// Takes the first triangle in the cell that passes the two limits, not the closest, so where
// surfaces overlap within the limits the cell's order decides. height is written only on success.
bool QXNavmesh::FindSurfaceHeight(const NiPoint3& point, float heightLimit, float depthLimit, float& height) const {
  const QXNavmeshGrid::Cell* cell = m_grid.GetCell(point);
  if (cell == nullptr) return false;
  const FindTriangleForLocationFilterCheckDeltaZ filter(heightLimit, depthLimit);
  for (uint32_t i = 0; i < cell->GetSize(); ++i) {
    float d;
    if (IsPointOverTriangle(cell->GetData()[i], point, filter, d)) {
      // d is signed, surface minus point: a point at z 100 with d = -12 gives a surface at 88.
      height = point.z + d;
      return true;
    }
  }
  return false;
}

// Finds the point at equal XY distance from the three corners, working relative to a. Example: a
// (0,0), b (4,0), c (0,2) give g = 8, u2 = 16, w2 = 4 and the centre (2,1). The result has z = 0
// and is no surface point. An invalid triangle leaves out unchanged.
void QXNavmesh::GetTriangleCircumcenterXY(uint32_t triangle, NiPoint3& out) const {
  NiPoint3 a, b, c;
  if (!GetTriangleVertices(triangle, a, b, c)) return;
  const float ux = b.x - a.x, uy = b.y - a.y, wx = c.x - a.x, wy = c.y - a.y;
  const float g = ux * wy - uy * wx;
  // Corners in one line have no circumcentre and would divide by zero; corner a stands in, with
  // its own z.
  if (g == 0.0f) {
    out = a;
    return;
  }
  const float u2 = ux * ux + uy * uy, w2 = wx * wx + wy * wy;
  out = {a.x - (uy * w2 - wy * u2) * 0.5f / g, a.y + (ux * w2 - wx * u2) * 0.5f / g, 0.0f};
}

bool QXNavmesh::FindNearestOpenEdge(const NiPoint3& point, float radius, uint16_t& triangle, int32_t& edge,
                                    bool sideFlag) const {
  // The flag mirrors the height window around the point. For z = 100 it spans -80 to 164 when set
  // and 36 to 280 when clear, both ends excluded.
  const float low = point.z - (sideFlag ? 180.0f : 64.0f);
  const float high = point.z + (sideFlag ? 64.0f : 180.0f);
  float best = FLT_MAX;
  bool found = false;
  for (uint32_t t = 0; t < GetTriangleCount(); ++t) {
    const QXNavmeshTriangle& record = m_triangles.GetData()[t];
    for (uint32_t e = 0; e < 3; ++e) {
      // A link of kNone means nothing lies across the edge; linked edges, portals included, are
      // passed over.
      if (record.edgeLinks[e] != kNone) continue;
      NiPoint3 first, second;
      if (!GetEdgeVertices(t, e, first, second)) continue;
      // An edge is judged by its midpoint alone, so a long edge can pass close to the point and
      // still count as far away.
      const NiPoint3 m = (first + second) * 0.5f;
      const float h = (m.x - point.x) * (m.x - point.x) + (m.y - point.y) * (m.y - point.y);
      if (!(h < best)) continue;
      const float dz = m.z - point.z;
      const float s = h + dz * dz;
      if ((m.z > low && m.z < high) || s <= radius * radius - dz * dz) {
        best = s;
        triangle = uint16_t(t);
        edge = int32_t(e);
        found = true;
      }
    }
  }
  return found;
}

// ---- Edges across ---------------------------------------------------------

namespace {

void DescribeCell(const QXTSmartPointer<QXPathingCell>& cell, char (&name)[kNameSize]) {
  // Leaves a valid empty string when there is no cell, as the warnings print the name in any case.
  name[0] = '\0';
  if (cell) cell->GetDescription(name, sizeof name);
}

}  // namespace

// Finds the triangle across an edge, in this navmesh or through a portal in another. The extra
// info flag decides how: without it the link itself is the neighbour's index, with it the target
// comes from the edge's record. navmesh and other are written only on success. An open edge, a
// zero navmesh ID or a navmesh that PeekNavmesh does not deliver fails without a warning, while
// broken portal data is reported.
bool QXNavmesh::GetMatchingTri(uint32_t triangle, uint32_t edge, QXNavmesh*& navmesh, uint16_t& other) const {
  const QXNavmeshTriangle* record = GetTriangle(triangle);
  if (record == nullptr || edge > 2 || record->edgeLinks[edge] == kNone) return false;
  if (!record->HasExtraInfo(edge)) {
    navmesh = const_cast<QXNavmesh*>(this);
    other = record->edgeLinks[edge];
    return true;
  }
  const QXNavmeshEdgeExtraInfo* extra = GetEdgeExtraInfo(triangle, edge);
  if (extra == nullptr) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false,
                   "QXNavmesh::GetMatchingTri() - Edge has extra info flag, but no actual extra info");
    return false;
  }
  if (extra->navmeshID == 0) return false;
  QXNavmeshInfoMap* map = InfoMap();
  const QXNavmeshInfo* info = map != nullptr ? map->GetNavmeshInfo(extra->navmeshID) : nullptr;
  char cell[kNameSize];
  if (info == nullptr) {
    DescribeCell(m_pathingCell, cell);
    ReportWarning(WarningCategory::Pathfinding,
                  "Bad portal navmesh ID in navmesh 0x%08x, Tri %d, Edge %d in Cell %s to invalid navmesh ID %08x, "
                  "Tri %d, the cell needs to be refinalized",
                  GetNavmeshID(), int(triangle), int(edge), cell, extra->navmeshID, int(extra->triangle));
    return false;
  }
  QXNavmesh* across = nullptr;
  if (!info->PeekNavmesh(across)) return false;
  // The stored index belongs to another navmesh's data, so it is checked against that navmesh's
  // count before a caller can use it.
  if (extra->triangle >= across->GetTriangleCount()) {
    DescribeCell(m_pathingCell, cell);
    ReportWarning(WarningCategory::Pathfinding,
                  "Bad portal triangle index in navmesh 0x%08x, Tri %d, Edge %d in Cell %s to Navmesh 0x%08x, Tri %d, "
                  "the cell needs to be refinalized",
                  GetNavmeshID(), int(triangle), int(edge), cell, extra->navmeshID, int(extra->triangle));
    return false;
  }
  navmesh = across;
  other = extra->triangle;
  return true;
}

// Goes one step further than GetMatchingTri: it also finds which edge of the other triangle leads
// back here, so a link that is not mutual fails. The outputs count only when the result is true,
// since navmesh and other may already be set when no edge back is found.
bool QXNavmesh::GetMatchingEdge(uint32_t triangle, uint32_t edge, QXNavmesh*& navmesh, uint16_t& other,
                                int32_t& otherEdge) const {
  const uint32_t id = GetNavmeshID();
  if (triangle >= GetTriangleCount()) {
    ReportWarning(WarningCategory::Pathfinding,
                  "QXNavmesh::GetMatchingEdge() - Navmesh 0x%08x, Tri %d: Wrong triangle index (size=%d)", id,
                  int(triangle), int(GetTriangleCount()));
    return false;
  }
  const QXNavmeshTriangle& record = m_triangles.GetData()[triangle];
  if (edge > 2 || record.edgeLinks[edge] == kNone) return false;
  if (!record.HasExtraInfo(edge)) {
    navmesh = const_cast<QXNavmesh*>(this);
    const uint16_t n = record.edgeLinks[edge];
    other = n;
    const QXNavmeshTriangle* neighbour = GetTriangle(n);
    if (neighbour == nullptr) return false;
    for (uint32_t i = 0; i < 3; ++i) {
      // Edges with extra info are skipped because their link is not to be read as a neighbour
      // index; it could equal this triangle's number by chance.
      if (!neighbour->HasExtraInfo(i) && neighbour->edgeLinks[i] == triangle) {
        otherEdge = int32_t(i);
        return true;
      }
    }
    return false;
  }
  const QXNavmeshEdgeExtraInfo* extra = GetEdgeExtraInfo(triangle, edge);
  if (extra == nullptr || extra->navmeshID == 0) {
    ReportWarning(WarningCategory::Pathfinding,
                  "QXNavmesh::GetMatchingEdge() for (Navmesh 0x%08x, Tri %d, Edge %d) - Edge has extra info flag, "
                  "but no actual extra info",
                  id, int(triangle), int(edge));
    return false;
  }
  QXNavmeshInfoMap* map = InfoMap();
  const QXNavmeshInfo* info = map != nullptr ? map->GetNavmeshInfo(extra->navmeshID) : nullptr;
  if (info == nullptr) {
    ReportWarning(WarningCategory::Pathfinding,
                  "QXNavmesh::GetMatchingEdge() for (Navmesh 0x%08x, Tri %d, Edge %d) - Could not find matching "
                  "navmesh info for navmesh ID %08x",
                  id, int(triangle), int(edge), extra->navmeshID);
    return false;
  }
  QXNavmesh* across = nullptr;
  if (!info->PeekNavmesh(across)) return false;
  const uint16_t u = extra->triangle;
  const QXNavmeshTriangle* partner = u < across->GetTriangleCount() ? across->GetTriangle(u) : nullptr;
  if (partner == nullptr) {
    ReportWarning(WarningCategory::Pathfinding,
                  "QXNavmesh::GetMatchingEdge() for (Navmesh 0x%08x, Tri %d, Edge %d) - Bad matching triangle index: "
                  "Navmesh 0x%08x, Tri %d",
                  id, int(triangle), int(edge), across->GetNavmeshID(), int(u));
    return false;
  }
  for (uint32_t i = 0; i < 3; ++i) {
    if (!partner->HasExtraInfo(i)) continue;
    const QXNavmeshEdgeExtraInfo* back = across->GetEdgeExtraInfo(u, i);
    if (back == nullptr) {
      ReportWarning(WarningCategory::Pathfinding,
                    "QXNavmesh::GetMatchingEdge() for (Navmesh 0x%08x, Tri %d, Edge %d) - Navmesh 0x%08x, Tri %d, "
                    "Edge %i does not have extra info, yet the flag is set",
                    id, int(triangle), int(edge), across->GetNavmeshID(), int(u), int(i));
      continue;
    }
    // Both ID and triangle must name this side, as the partner may have portals to several
    // navmeshes or to other triangles of this one. The lowest matching edge wins.
    if (back->navmeshID == id && back->triangle == triangle) {
      navmesh = across;
      other = u;
      otherEdge = int32_t(i);
      return true;
    }
  }
  // No portal of the partner points back: list them, within the text's bound.
  char text[kMismatchSize];
  std::snprintf(text, sizeof text,
                             "QXNavmesh::GetMatchingEdge() for (Navmesh 0x%08x, Tri %d, Edge %d) - Navmesh 0x%08x, "
                             "Tri %d, Edge mismatch, portals are:\n",
                             id, int(triangle), int(edge), across->GetNavmeshID(), int(u));
  bool listed = false;
  for (uint32_t i = 0; i < 3; ++i) {
    if (!partner->HasExtraInfo(i)) continue;
    const QXNavmeshEdgeExtraInfo* back = across->GetEdgeExtraInfo(u, i);
    if (back == nullptr) continue;
    char line[kPortalLineSize];
    std::snprintf(line, sizeof line, "\t%d: Navmesh 0x%08x, Tri %d\n", int(i), back->navmeshID, int(back->triangle));
    // strncat adds a terminator beyond its count, hence the 1 taken off the room left.
    std::strncat(text, line, sizeof text - 1 - std::strlen(text));
    listed = true;
  }
  // Stays quiet when the partner has no portal to list. The text goes through %s so that it is
  // never read as a format.
  if (listed) ReportWarning(WarningCategory::Pathfinding, "%s", text);
  return false;
}

bool QXNavmesh::GetMatchingEdge(const QXFastNavmeshEdgeHandle& edge, QXFastNavmeshEdgeHandle& out) {
  if (edge.navmesh == nullptr) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false,
                   "QXNavmesh::GetMatchingTri() - We're trying to get matching edge for edge with no navmesh");
    return false;
  }
  // A negative edge means none is chosen; it is turned away before the cast to unsigned.
  if (edge.edge < 0) return false;
  return edge.navmesh->GetMatchingEdge(edge.triangle, uint32_t(edge.edge), out.navmesh, out.triangle, out.edge);
}

bool QXNavmesh::GetMatchingEdge(uint32_t triangle, uint32_t edge, QXTSmartPointer<QXNavmesh>& navmesh,
                                uint16_t& other, int32_t& otherEdge) const {
  // The raw pointer selects the overload above. The caller's smart pointer is assigned only on
  // success and otherwise keeps what it held.
  QXNavmesh* across = nullptr;
  if (!GetMatchingEdge(triangle, edge, across, other, otherEdge)) return false;
  navmesh = across;
  return true;
}

// Resolves the info to its navmesh, matches there and turns the result back into an info. It
// therefore fails when PeekNavmesh gives no navmesh on either side.
bool QXNavmesh::GetMatchingEdge(const QXFastNavmeshInfoEdgeHandle& edge, QXFastNavmeshInfoEdgeHandle& out) {
  QXNavmesh* navmesh = nullptr;
  if (edge.info == nullptr || !edge.info->PeekNavmesh(navmesh) || edge.edge < 0) return false;
  QXNavmesh* across = nullptr;
  if (!navmesh->GetMatchingEdge(edge.triangle, uint32_t(edge.edge), across, out.triangle, out.edge)) return false;
  out.info = across->GetNavmeshInfo();
  return true;
}

// ---- Exit edges -----------------------------------------------------------

int32_t QXNavmesh::FindExitEdge(uint32_t triangle, int32_t skipped, const NiPoint3& start, const NiPoint3& end,
                                NiPoint3& exit, bool& startOnEdge, bool& endOnEdge) const {
  // Cleared first so that every failing path returns both flags as false; a true flag thus implies
  // that an edge was found.
  startOnEdge = false;
  endOnEdge = false;
  if (triangle >= GetTriangleCount()) {
    QX_ASSERT_FILE(QX_NAVMESH_FILE, false, "FindExitEdge() - Invalid triangle index");
    return -1;
  }
  for (int32_t e = 0; e < 3; ++e) {
    // Callers pass the edge the walk came in by, so that it is not found again as the way out; -1
    // skips none.
    if (e == skipped) continue;
    NiPoint3 a, b;
    if (!GetEdgeVertices(triangle, uint32_t(e), a, b)) continue;
    bool onStart = false, onEnd = false;
    if (QXNavmeshMath::SegmentExitsEdge(start, end, XY(a), XY(b), 1.0f, exit, onStart, onEnd)) {
      startOnEdge = onStart;
      endOnEdge = onEnd;
      return e;
    }
  }
  return -1;
}

// Advances a walk by one triangle. location.edge is the entry edge on the way in and the exit
// edge, or -1, on the way out, with location.point the exit. start may be moved, so the caller
// goes on with the adjusted value.
bool QXNavmesh::FindExitEdgeStep(QXFastNavmeshEdgeLocation& location, NiPoint3& start, const NiPoint3& goal,
                                 bool& endOnEdge) const {
  bool startOnEdge = false;
  location.edge = FindExitEdge(location.triangle, location.edge, start, goal, location.point, startOnEdge, endOnEdge);
  if (startOnEdge) {
    // The start lies on the exit edge's line: step a little inside and look again past that edge.
    start = start + (GetTriangleCenter(location.triangle) - start) * 0.01f;
    const int32_t found = location.edge;
    // The edge found first is now the skipped one, so the original entry edge is a candidate
    // again. endOnEdge is overwritten and describes this second result.
    location.edge = FindExitEdge(location.triangle, found, start, goal, location.point, startOnEdge, endOnEdge);
    if (startOnEdge) {
      // Still on an edge's line after the step inwards, which suggests a triangle with almost no
      // width. The walk is not stopped for it: the edge found still decides the result.
      ReportWarning(WarningCategory::Pathfinding, "Possible degenerate triangle detected: Navmesh (%08X), Triangle %i",
                    GetNavmeshID(), int(location.triangle));
    }
  }
  return location.edge != -1;
}

// Works in XY only, and tells leaving from entering by the side on which the edge is crossed.
// crossing is written only when an edge is returned; -1 means no exit.
int32_t QXNavmesh::FindExitEdgeXY(uint32_t triangle, int32_t entry, const NiPoint2& start, const NiPoint2& goal,
                                  NiPoint2& crossing) const {
  const float gx = goal.x - start.x, gy = goal.y - start.y;
  for (int32_t e = 0; e < 3; ++e) {
    if (e == entry) continue;
    NiPoint3 a, b;
    if (!GetEdgeVertices(triangle, uint32_t(e), a, b)) continue;
    NiPoint2 point;
    if (!QXNavmeshMath::SegmentCrossPointXY(XY(a), XY(b), start, goal, point)) continue;
    // The cross product of walk and edge is positive when the edge runs from right to left across
    // the walk, which is the way out of a triangle wound counter-clockwise. Walking (10,0) over an
    // edge from (5,-5) to (5,5) gives 100 and passes; the reversed edge gives -100. Parallel lines
    // give 0 and are refused.
    if (gx * (b.y - a.y) - gy * (b.x - a.x) > 0.0f) {
      crossing = point;
      return e;
    }
  }
  return -1;
}

void QXNavmesh::IntersectTriangleEdges(QXNavmeshEdgeIntersection& out, uint32_t triangle, int32_t skipped,
                                       const NiPoint3& start, const NiPoint3& end) const {
  // Set before the search so that a miss reads as kNone and -1. out.point is not reset and has
  // meaning only with kCrossed.
  out.kind = QXNavmeshEdgeIntersection::kNone;
  out.edge = -1;
  for (int32_t e = 0; e < 3; ++e) {
    if (e == skipped) continue;
    NiPoint3 a, b;
    // An edge whose ends coincide has no direction to intersect and is skipped.
    if (!GetEdgeVertices(triangle, uint32_t(e), a, b) || a == b) continue;
    NiPoint3 point;
    if (QXNavmeshMath::SegmentCrossPointInclusive(a, b, start, end, point)) {
      out.kind = QXNavmeshEdgeIntersection::kCrossed;
      out.edge = e;
      out.point = point;
      return;
    }
  }
}

void QXNavmesh::DisconnectEdge(uint16_t triangle, uint32_t edge) {
  MemoryContextTracker scope(kMemoryContext, true, QX_NAVMESH_FILE, __LINE__);
  QXNavmesh* across = nullptr;
  uint16_t other = kNone;
  int32_t otherEdge = -1;
  // The far side must be looked up while both sides are still linked, since the match depends on
  // each pointing to the other. If no match is found, only this side is cut.
  if (GetMatchingEdge(triangle, edge, across, other, otherEdge)) {
    QXNavmeshEdgeExtraInfo* record = across->GetOrCreateEdgeExtraInfo(other, uint32_t(otherEdge));
    // The record's offset from the start of the array is its index, which is what the removal
    // takes.
    if (record != nullptr) across->RemoveEdgeExtraInfo(uint16_t(record - across->m_edgeExtraInfos.GetData()));
  }
  // Fetched only after the far side is done: within one navmesh both records live in the same
  // array, and a pointer taken earlier might not survive that removal.
  QXNavmeshEdgeExtraInfo* record = GetOrCreateEdgeExtraInfo(triangle, edge);
  if (record != nullptr) RemoveEdgeExtraInfo(uint16_t(record - m_edgeExtraInfos.GetData()));
}

// Gives water triangles their own height rule and leaves the others, or a missing record, to the
// base filter's limits.
bool FindTriangleForLocationFilterGroundHeight::Check(const NiPoint3& location, const QXNavmesh& navmesh,
                                                      uint16_t triangle, const NiPoint3& surface) const {
  const QXNavmeshTriangle* record = navmesh.GetTriangle(triangle);
  if (record == nullptr || (record->flags & QXNavmeshTriangle::kWater) == 0) {
    return FindTriangleForLocationFilterCheckDeltaZ::Check(location, navmesh, triangle, surface);
  }
  const float d = location.z - surface.z;
  // At or above the water surface the ground height is the limit, not the distance to the surface:
  // with a limit of 120 and water at 100, a location at 110 passes and one at 130 does not.
  if (d >= 0.0f) return location.z <= m_groundHeight;
  // Below the surface up to 64 units are accepted: under water at 100, a location at 40 passes and
  // one at 30 fails.
  return -d <= 64.0f;
}
