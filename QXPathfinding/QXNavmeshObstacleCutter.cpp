/*
 * Cuts the footprint of an obstacle box out of a navmesh and can take the cut back. Apply disables
 * the triangles under the box, gathers the outline of that patch as working vertices and edges,
 * adds the four sides of the box, and fills the space between with new triangles. The steps share
 * m_vertices, m_edges and m_record and rely on the order Apply runs them in. Restore switches the
 * old triangles on and the new ones off again; Undo trims the added geometry from the arrays and
 * accepts only the last cut.
 */
#include "QXPathfinding/QXNavmeshObstacleCutter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "QXCore/QXAssert.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXPathfindingSettings.h"

#define QX_CUTTER_FILE "QXPathfinding\\QXNavmeshObstacleCutter"

namespace {

// The z of the cross product of (b - a) and (p - a): > 0 left of a b.
float Side2D(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Left squared to save the root, so limits are squared too: comparing with 64 means 8 units.
float SqrDistance2D(const NiPoint3& a, const NiPoint3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Linear search; at is written only when the edge is found.
bool Contains(const QXTArray<NavmeshEdgeRef>& list, const NavmeshEdgeRef& ref, uint32_t* at = nullptr) {
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    if (list[i] == ref) {
      if (at != nullptr) *at = i;
      return true;
    }
  }
  return false;
}

bool IsDisabled(const QXNavmeshTriangle& triangle) { return (triangle.flags & QXNavmeshTriangle::kDisabled) != 0; }

}  // namespace

// v indexes the working list m_vertices, not the navmesh. The result refers into the navmesh's own
// vertex array, so code that goes on to add vertices copies the position first.
const NiPoint3& QXNavmeshObstacleCutter::PositionOf(int32_t v) const {
  return m_navmesh->m_vertices[m_vertices[size_t(v)].vertex];
}

// Maps a navmesh vertex index to its place in the working list, or -1 when the cut has not met it
// yet.
int32_t QXNavmeshObstacleCutter::FindVertex(uint16_t vertex) const {
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    if (m_vertices[i].vertex == vertex) return int32_t(i);
  }
  return -1;
}

// Finds or creates the working vertex for an outline end. Neighbouring outline edges share ends,
// so a vertex is met more than once: the later calls only add flags, and a vertex that touches
// both a live neighbour and the border ends up with both set.
int32_t QXNavmeshObstacleCutter::TakeVertex(uint16_t vertex, bool touchesOutside, bool onBorder) {
  int32_t index = FindVertex(vertex);
  if (index < 0) {
    CutVertex made;
    made.vertex = vertex;
    made.covered = touchesOutside || onBorder || IsOverCut(m_navmesh->m_vertices[vertex]);
    m_vertices.push_back(made);
    index = int32_t(m_vertices.size() - 1);
  }
  CutVertex& record = m_vertices[size_t(index)];
  record.touchesOutside = record.touchesOutside || touchesOutside;
  record.onBorder = record.onBorder || onBorder;
  return index;
}

// Appends without looking for a duplicate, because the caller has just added this vertex to the
// navmesh. The inside flag is not decided here; Apply sets it for all working vertices at once.
int32_t QXNavmeshObstacleCutter::AddCutVertex(uint16_t vertex, bool covered, bool onBorder) {
  CutVertex made;
  made.vertex = vertex;
  made.isNew = true;
  made.covered = covered;
  made.onBorder = onBorder;
  m_vertices.push_back(made);
  return int32_t(m_vertices.size() - 1);
}

// Tells whether a point lies over the patch being cut, which is the only area the new triangles
// may fill. The height limits passed to the filter are m_below on one side and the box's local
// height plus m_above on the other.
bool QXNavmeshObstacleCutter::IsOverCut(const NiPoint3& point) const {
  const QXNavmeshObstacle& box = *m_obstacle.Get();
  const FindTriangleForLocationFilterCheckDeltaZ filter(m_below, box.m_localMaximum.z - box.m_localMinimum.z + m_above);
  const QXTArray<uint16_t>& overlapped = m_record->disabledTriangles;
  for (uint32_t i = 0; i < overlapped.GetSize(); ++i) {
    float difference = 0.0f;
    if (m_navmesh->IsPointOverTriangle(overlapped[i], point, filter, difference)) return true;
  }
  return false;
}

bool QXNavmeshObstacleCutter::IsInside(const NiPoint3& point) const {
  return QXNavmeshObstacle::ContainsPoint(*m_obstacle.Get(), point, m_below, m_above);
}

bool QXNavmeshObstacleCutter::IsOverlapped(uint16_t triangle) const {
  return m_record->disabledTriangles.Contains(triangle);
}

// Saves the enabled triangles around the patch while their links are still the old ones;
// LinkSharedEdges overwrites those links later, and Restore copies them back from here.
void QXNavmeshObstacleCutter::CollectBoundsTriangles() {
  QXNavmesh& mesh = *m_navmesh;
  const QXTArray<uint16_t>& overlapped = m_record->disabledTriangles;
  for (uint32_t i = 0; i < overlapped.GetSize(); ++i) {
    QXNavmeshTriangle& t = mesh.m_triangles[overlapped[i]];
    t.flags &= ~QXNavmeshTriangle::kCutter;
    for (uint32_t e = 0; e < 3; ++e) {
      if (t.HasExtraInfo(e)) continue;
      const uint16_t n = t.edgeLinks[e];
      // The range test comes first because a link may name no triangle at all. Links to other
      // overlapped triangles are inside the patch and need no record.
      if (n >= mesh.GetTriangleCount() || IsOverlapped(n)) continue;
      bool known = false;
      for (uint32_t k = 0; !known && k < m_record->boundsTriangles.GetSize(); ++k) {
        known = m_record->boundsTriangles[k].triangle == n;
      }
      // A neighbour can border two overlapped triangles but gets one record. A second one would
      // make Apply raise its depth twice.
      if (known) continue;
      QXNavmeshTriangle& neighbour = mesh.m_triangles[n];
      QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(neighbour), "Bounds triangle is disabled");
      BoundsTriangleRecord record;
      record.triangle = n;
      for (uint32_t k = 0; k < 3; ++k) {
        record.extraInfo[k] = neighbour.HasExtraInfo(k) ? 1 : 0;
        record.links[k] = neighbour.edgeLinks[k];
      }
      m_record->boundsTriangles.Add(record);
      neighbour.flags |= QXNavmeshTriangle::kCutter;
    }
  }
}

// Turns the rim of the patch into working edges: every edge of an overlapped triangle except those
// between two overlapped triangles. The kind tells what lies across it: a portal, the navmesh
// border, or an enabled triangle of the same navmesh.
void QXNavmeshObstacleCutter::CollectOutline() {
  QXNavmesh& mesh = *m_navmesh;
  const QXTArray<uint16_t>& overlapped = m_record->disabledTriangles;
  for (uint32_t i = 0; i < overlapped.GetSize(); ++i) {
    const uint16_t ti = overlapped[i];
    const QXNavmeshTriangle t = mesh.m_triangles[ti];
    for (uint32_t e = 0; e < 3; ++e) {
      CutEdge edge;
      bool touchesOutside = false;
      bool onBorder = false;
      if (t.HasExtraInfo(e)) {
        const QXNavmeshEdgeExtraInfo* info = mesh.GetEdgeExtraInfo(ti, e);
        edge.kind = info != nullptr && info->type == 0 ? kPortal : kBorder;
        onBorder = true;
        // On an edge with extra info the link field holds a record index instead of a triangle. It
        // is kept so that Triangulate can give it to the new triangle that takes over the portal.
        if (edge.kind == kPortal) {
          edge.portal = NavmeshEdgeRef{0, ti, e};
          edge.recordIndex = t.edgeLinks[e];
        }
      } else if (t.edgeLinks[e] == QXNavmeshTriangle::kNoNeighbour) {
        edge.kind = kBorder;
        onBorder = true;
      } else if (IsOverlapped(t.edgeLinks[e])) {
        // An edge between two overlapped triangles disappears with both of them, so it is no part
        // of the outline.
        continue;
      } else {
        edge.kind = kShared;
        touchesOutside = true;
        QXNavmesh* across = nullptr;
        uint16_t other = QXNavmeshTriangle::kNoNeighbour;
        int32_t otherEdge = -1;
        // Side a is filled with the outer triangle at once, so the first new triangle built on
        // this edge lands in side b and LinkSharedEdges can join the two.
        if (mesh.GetMatchingEdge(ti, e, across, other, otherEdge) && across == &mesh && otherEdge >= 0) {
          edge.a = Side{other, uint16_t(otherEdge)};
        }
      }
      edge.start = TakeVertex(t.vertices[e], touchesOutside, onBorder);
      edge.end = TakeVertex(t.vertices[(e + 1) % 3], touchesOutside, onBorder);
      // Only edges 0 and 1 have a cover field in the flags, six bits each from bit 16. For edge 1
      // the shift is 22: bits 22 to 25 hold the cover, bit 26 the start flag and bit 27 the end
      // flag.
      if (e < 2) {
        const uint32_t field = t.flags >> (16 + 6 * e);
        edge.cover = uint16_t(field & 0xF);
        edge.startFlag = uint8_t((field >> 4) & 1);
        edge.endFlag = uint8_t((field >> 5) & 1);
      }
      m_edges.push_back(edge);
    }
  }
}

// Adds the box's bottom corners as new vertices and its four sides as footprint edges. Returns
// false when the navmesh takes no more vertices; the caller then rolls back through Fail.
bool QXNavmeshObstacleCutter::AddFootprint() {
  QXNavmesh& mesh = *m_navmesh;
  const QXNavmeshObstacle& box = *m_obstacle.Get();
  const NiPoint3& low = box.m_localMinimum;
  const NiPoint3& high = box.m_localMaximum;
  const NiPoint3 local[4] = {{low.x, low.y, low.z}, {low.x, high.y, low.z}, {high.x, high.y, low.z},
                             {high.x, low.y, low.z}};
  int32_t corners[4];
  for (int32_t j = 0; j < 4; ++j) {
    const float(&r)[3][3] = box.m_rotation;
    const NiPoint3& l = local[j];
    NiPoint3 world(box.m_position.x + r[0][0] * l.x + r[0][1] * l.y + r[0][2] * l.z,
                   box.m_position.y + r[1][0] * l.x + r[1][1] * l.y + r[1][2] * l.z,
                   box.m_position.z + r[2][0] * l.x + r[2][1] * l.y + r[2][2] * l.z);
    float height = 0.0f;
    // The corner is dropped onto the navmesh surface only when that surface is within the box's
    // world height range, widened by m_below and m_above. Otherwise, say with a floor far beneath,
    // it keeps the height of the box's bottom.
    if (mesh.FindSurfaceHeight(world, FLT_MAX, FLT_MAX, height) && height > box.m_worldMinimum.z - m_below &&
        height < box.m_worldMaximum.z + m_above) {
      world.z = height;
    }
    const uint16_t vertex = mesh.AddVertex(world);
    if (vertex == QXNavmesh::kNone) return false;
    // A corner may hang past the edge of the patch. It is still added, marked as not covered, and
    // Prune then removes the footprint edges that end there.
    corners[j] = AddCutVertex(vertex, IsOverCut(world), false);
  }
  const float height = box.m_worldMaximum.z - box.m_worldMinimum.z;
  // Cover grows by one for every 16 units of box height and is clamped to what four bits hold: a
  // height of 100 gives 6, and 300 would give 18 but becomes 15.
  const uint16_t cover = uint16_t(std::min(15.0f, std::max(0.0f, std::floor(height / 16.0f))));
  for (int32_t j = 0; j < 4; ++j) {
    CutEdge edge;
    edge.kind = kFootprint;
    edge.start = corners[j];
    edge.end = corners[(j + 1) % 4];
    // Sides of 8 units or less get no cover.
    if (SqrDistance2D(PositionOf(edge.start), PositionOf(edge.end)) > 64.0f) {
      edge.cover = cover;
      edge.startFlag = edge.endFlag = 1;
    }
    m_edges.push_back(edge);
  }
  return true;
}

// Splits footprint edges where they cross the border or a portal, so that afterwards edges meet
// there at a common vertex. The halves go to the end of m_edges and are reached by the same loop,
// so a side that crosses several border edges is split again. Returns false when a crossing vertex
// cannot be added.
bool QXNavmeshObstacleCutter::SplitAtCrossings() {
  const float snap = kSnapDistance * kSnapDistance;
  size_t i = 0;
  while (i < m_edges.size()) {
    if (m_edges[i].kind != kFootprint) {
      ++i;
      continue;
    }
    bool split = false;
    for (size_t j = 0; j < m_edges.size() && !split; ++j) {
      // Copies, because the erases and the insert below move the elements of m_edges.
      const CutEdge a = m_edges[i];
      const CutEdge h = m_edges[j];
      // Edges that already share an end are skipped. This also ends the loop: after a split, the
      // halves all touch the crossing vertex and are not tested against each other again.
      if ((h.kind != kBorder && h.kind != kPortal) || h.Touches(a.start) || h.Touches(a.end)) continue;
      const NiPoint3 a0 = PositionOf(a.start), a1 = PositionOf(a.end);
      const NiPoint3 h0 = PositionOf(h.start), h1 = PositionOf(h.end);
      const float s0 = Side2D(a0, a1, h0), s1 = Side2D(a0, a1, h1);
      const float t0 = Side2D(h0, h1, a0), t1 = Side2D(h0, h1, a1);
      // The border edge must have its ends strictly on both sides of the footprint edge, while a
      // footprint end may lie exactly on the border line.
      if (!((s0 < 0.0f && s1 > 0.0f) || (s0 > 0.0f && s1 < 0.0f)) || t0 * t1 > 0.0f) continue;
      // Walks along the border edge by the share of the two signed areas: s0 = -2 and s1 = 6 give
      // -2 / -8 = 0.25, a quarter of the way from h0 to h1. The height is taken from the border
      // edge too.
      const NiPoint3 x = h0 + (h1 - h0) * (s0 / (s0 - s1));
      int32_t at = -1;
      bool splitA = true, splitH = true;
      // A crossing close to an existing end reuses that vertex and leaves the edge owning it
      // whole. This avoids tiny edges and the thin triangles they would bring.
      if (SqrDistance2D(x, h0) < snap) {
        at = h.start;
        splitH = false;
      } else if (SqrDistance2D(x, h1) < snap) {
        at = h.end;
        splitH = false;
      } else if (SqrDistance2D(x, a0) < snap) {
        at = a.start;
        splitA = false;
      } else if (SqrDistance2D(x, a1) < snap) {
        at = a.end;
        splitA = false;
      } else {
        const uint16_t vertex = m_navmesh->AddVertex(x);
        if (vertex == QXNavmesh::kNone) return false;
        // Marked covered and on the border without a test, since it lies on the rim of the patch;
        // Prune therefore keeps footprint halves that end here.
        at = AddCutVertex(vertex, true, true);
      }
      // The replaced edges leave; the halves go to the end, the footprint's first.
      std::vector<CutEdge> halves;
      // Both halves inherit kind, cover, portal and record index. The flag at the cut is cleared
      // on each, because the original start and end flags belong to the outer ends.
      const auto splitAt = [&halves, at](const CutEdge& edge) {
        CutEdge first = edge, second = edge;
        first.end = at;
        first.endFlag = 0;
        second.start = at;
        second.startFlag = 0;
        halves.push_back(first);
        halves.push_back(second);
      };
      if (splitA) splitAt(a);
      if (splitH) splitAt(h);
      // Keeps the outer index right while elements leave. With i = 5 and j = 2, erasing the border
      // edge moves the footprint edge to 4; it is erased there, and the loop goes on at 4 with the
      // edge that followed it.
      size_t next = i;
      if (splitH) {
        m_edges.erase(m_edges.begin() + std::ptrdiff_t(j));
        if (j < i) --next;
      }
      if (splitA) {
        m_edges.erase(m_edges.begin() + std::ptrdiff_t(next));
      } else {
        ++next;
      }
      m_edges.insert(m_edges.end(), halves.begin(), halves.end());
      i = next;
      split = true;
    }
    if (!split) ++i;
  }
  return true;
}

// Drops the edges no new triangle may use. It needs the inside flags, so Apply sets them just
// before.
void QXNavmeshObstacleCutter::Prune() {
  const auto pruned = [this](const CutEdge& e) {
    const CutVertex& s = m_vertices[size_t(e.start)];
    const CutVertex& t = m_vertices[size_t(e.end)];
    // An old vertex in the box is swallowed by the obstacle. New vertices are exempt, because they
    // lie on the box's outline, where rounding can make the inclusive test go either way.
    if ((!s.isNew && s.inside) || (!t.isNew && t.inside)) return true;
    // A border or portal piece between two new vertices is the stretch that runs through the box:
    // a border edge crossed at X and Y keeps its two outer pieces and loses X Y.
    if (s.isNew && t.isNew && e.kind != kFootprint) return true;
    return e.kind == kFootprint && ((!s.covered && !s.onBorder) || (!t.covered && !t.onBorder));
  };
  m_edges.erase(std::remove_if(m_edges.begin(), m_edges.end(), pruned), m_edges.end());
}

// Decides whether a new edge may run between two working vertices. It tests against the present
// m_edges, so each accepted edge limits the later ones, and the order of the calls affects the
// resulting triangles.
bool QXNavmeshObstacleCutter::CanConnect(int32_t p, int32_t q) const {
  const CutVertex& vp = m_vertices[size_t(p)];
  const CutVertex& vq = m_vertices[size_t(q)];
  // New vertices are joined with each other only by the footprint sides; a free link between two
  // of them could run through the box.
  if (vp.isNew && vq.isNew) return false;
  if ((!vp.isNew && vp.inside) || (!vq.isNew && vq.inside)) return false;
  const NiPoint3 a = PositionOf(p), b = PositionOf(q);
  // The midpoint test keeps a link from leaving the patch, for example across a notch in its
  // outline. Links between two old vertices skip it and rely on the centroid test in Triangulate.
  if (vp.isNew != vq.isNew && !IsOverCut((a + b) * 0.5f)) return false;
  for (size_t k = m_edges.size(); k-- > 0;) {
    const CutEdge& e = m_edges[k];
    if (e.Joins(p, q)) return false;
    // Edges meeting at p or q touch the link there by design and must not count as crossings.
    if (e.Touches(p) || e.Touches(q)) continue;
    const NiPoint3 c = PositionOf(e.start), d = PositionOf(e.end);
    const float s0 = Side2D(a, b, c), s1 = Side2D(a, b, d);
    const float t0 = Side2D(c, d, a), t1 = Side2D(c, d, b);
    // An edge that merely ends on the link blocks it as well, since a vertex would then lie in the
    // middle of the new edge.
    if (s0 * s1 <= 0.0f && ((t0 < 0.0f && t1 > 0.0f) || (t0 > 0.0f && t1 < 0.0f))) return false;
  }
  return true;
}

// Joins each new vertex to all outline vertices it can reach without crossing an edge, which gives
// Triangulate its inner edges. The search is greedy: vertices early in the list get their links
// first.
void QXNavmeshObstacleCutter::ConnectNewVertices() {
  for (size_t p = 0; p < m_vertices.size(); ++p) {
    if (!m_vertices[p].isNew) continue;
    for (size_t q = 0; q < m_vertices.size(); ++q) {
      const CutVertex& other = m_vertices[q];
      if (other.inside || (!other.touchesOutside && !other.onBorder)) continue;
      if (!CanConnect(int32_t(p), int32_t(q))) continue;
      CutEdge edge;
      edge.kind = kInner;
      edge.start = int32_t(p);
      edge.end = int32_t(q);
      m_edges.push_back(edge);
    }
  }
}

// Prepares the second triangulation pass. Where two edges that still lack a triangle share an end,
// it adds the third side: open edges 4-7 and 7-9 share 7, so 4-9 is added if CanConnect allows it.
void QXNavmeshObstacleCutter::CloseOpenPairs() {
  for (size_t i = 0; i < m_edges.size(); ++i) {
    for (size_t j = i + 1; j < m_edges.size(); ++j) {
      // Copies, because push_back may move m_edges. The list grows during the loops and the added
      // edges are examined too; it still ends, as CanConnect refuses a pair that is already
      // joined.
      const CutEdge e = m_edges[i];
      const CutEdge g = m_edges[j];
      if (!e.IsOpen() || !g.IsOpen()) continue;
      int32_t shared = -1;
      if (g.Touches(e.start)) shared = e.start;
      else if (g.Touches(e.end)) shared = e.end;
      if (shared < 0) continue;
      const int32_t far1 = e.start == shared ? e.end : e.start;
      const int32_t far2 = g.start == shared ? g.end : g.start;
      if (far1 == far2 || !CanConnect(far1, far2)) continue;
      CutEdge edge;
      edge.kind = kInner;
      edge.start = far1;
      edge.end = far2;
      m_edges.push_back(edge);
    }
  }
}

// Tells whether a candidate triangle is free of other working vertices and lies outside the box.
// Without it, a large triangle could be laid over smaller ones or over the obstacle.
bool QXNavmeshObstacleCutter::IsTriangleEmpty(int32_t p, int32_t p4, int32_t p3) const {
  const NiPoint3 a = PositionOf(p), b = PositionOf(p4), c = PositionOf(p3);
  const float area = Side2D(a, b, c);
  const QXNavmeshObstacle& box = *m_obstacle.Get();
  // Twice the signed area; at zero the weights below would divide by zero, so only the centroid is
  // tested.
  if (area != 0.0f) {
    for (size_t k = 0; k < m_vertices.size(); ++k) {
      const int32_t v = int32_t(k);
      if (v == p || v == p4 || v == p3) continue;
      const NiPoint3 x = PositionOf(v);
      const float u0 = Side2D(a, b, x), u1 = Side2D(b, c, x), u2 = Side2D(c, a, x);
      // The sign of the area gives the winding, so either corner order works. A vertex exactly on
      // a side counts as within.
      const bool within = area > 0.0f ? (u0 >= 0.0f && u1 >= 0.0f && u2 >= 0.0f)
                                      : (u0 <= 0.0f && u1 <= 0.0f && u2 <= 0.0f);
      if (!within) continue;
      // The triangle's height at the vertex's spot.
      const float wb = Side2D(c, a, x) / area;
      // Each weight is a partial area over the whole. For a = (0,0,0), b = (4,0,8), c = (0,4,0)
      // and x at (1,1), area is 16 and both weights are 4 / 16 = 0.25, so the height is 0.25 * 8 =
      // 2.
      const float wc = Side2D(a, b, x) / area;
      const float height = a.z + wb * (b.z - a.z) + wc * (c.z - a.z);
      if (height >= box.m_worldMinimum.z - m_below && height <= box.m_worldMaximum.z + m_above) return false;
    }
  }
  // The four footprint sides form a closed loop that could be filled like any other; rejecting
  // centroids in the box keeps the hole open.
  return !IsInside((a + b + c) * 0.33333f);
}

// Builds a triangle from every three open edges that close a loop around free ground in the patch.
// The indices always rise from qi through si to fi, so one set of edges is not tried in several
// orders. Returns false only when the navmesh takes no more triangles; made tells whether this
// call added one.
bool QXNavmeshObstacleCutter::Triangulate(bool& made) {
  made = false;
  for (size_t qi = 0; qi < m_edges.size(); ++qi) {
    if (!m_edges[qi].IsOpen()) continue;
    for (size_t si = qi + 1; si < m_edges.size() && m_edges[qi].IsOpen(); ++si) {
      const CutEdge& q = m_edges[qi];
      const CutEdge& s = m_edges[si];
      if (!s.IsOpen()) continue;
      // Two edges of one outer triangle span that triangle's own three corners, so pairing them
      // would lay a second triangle over it.
      if (!q.a.IsEmpty() && q.a.triangle == s.a.triangle) continue;
      int32_t p = -1;
      if (s.Touches(q.start)) p = q.start;
      else if (s.Touches(q.end)) p = q.end;
      if (p < 0) continue;
      const int32_t p4 = q.start == p ? q.end : q.start;
      const int32_t p3 = s.start == p ? s.end : s.start;
      if (p4 == p3) continue;
      size_t fi = si + 1;
      for (; fi < m_edges.size(); ++fi) {
        const CutEdge& f = m_edges[fi];
        if (!f.IsOpen() || !f.Joins(p4, p3)) continue;
        const NiPoint3 centroid = (PositionOf(p) + PositionOf(p4) + PositionOf(p3)) * (1.0f / 3.0f);
        if (IsTriangleEmpty(p, p4, p3) && IsOverCut(centroid)) break;
      }
      if (fi == m_edges.size()) continue;
      const NiPoint3 vp = PositionOf(p);
      const NiPoint3 n = (PositionOf(p4) - vp).Cross(PositionOf(p3) - vp);
      // The length of the cross product is twice the area, so this drops slivers below an area of
      // about 0.16 and triples lying on one line.
      if (n.SqrLength() < 0.1f) continue;
      // Counter-clockwise from above; edge k runs from corner k to corner k + 1.
      const bool turned = n.z < 0.0f;
      const int32_t corners[3] = {p, turned ? p3 : p4, turned ? p4 : p3};
      // Edge order must follow corner order. Unturned, the corners p, p4, p3 are joined by q, f,
      // s; turned, the corners p, p3, p4 are joined by s, f, q. The closing edge f is in the
      // middle either way.
      const size_t edges[3] = {turned ? si : qi, fi, turned ? qi : si};
      QXNavmeshTriangle triangle;
      for (uint32_t k = 0; k < 3; ++k) {
        triangle.vertices[k] = m_vertices[size_t(corners[k])].vertex;
        const CutEdge& e = m_edges[edges[k]];
        // The new triangle takes over the portal: the link holds the record index again, and the
        // flag bit of edge k says so.
        if (e.kind == kPortal) {
          triangle.edgeLinks[k] = e.recordIndex;
          triangle.flags |= 1u << k;
        }
      }
      for (uint16_t k = 0; k < 2; ++k) {
        const CutEdge& e = m_edges[edges[k]];
        triangle.SetEdgeInfo(k, e.cover, e.startFlag != 0, e.endFlag != 0);
      }
      const uint16_t index = m_navmesh->AddTriangle(triangle);
      if (index == QXNavmesh::kNone) return false;
      made = true;
      for (uint16_t k = 0; k < 3; ++k) {
        CutEdge& e = m_edges[edges[k]];
        // Fills the first free side. An outline edge with an outer triangle in a gets the new one
        // in b, while an inner edge takes its first triangle in a and its second in b.
        Side& side = e.a.IsEmpty() ? e.a : e.b;
        side = Side{index, k};
      }
    }
  }
  return true;
}

// Joins the triangles on both sides of each working edge. It runs after the last triangulation
// pass, when the sides are final and the cut can no longer fail.
void QXNavmeshObstacleCutter::LinkSharedEdges() {
  QXNavmesh& mesh = *m_navmesh;
  for (const CutEdge& e : m_edges) {
    if (e.a.IsEmpty() || e.b.IsEmpty()) continue;
    QXNavmeshTriangle& a = mesh.m_triangles[e.a.triangle];
    QXNavmeshTriangle& b = mesh.m_triangles[e.b.triangle];
    QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(a) && !IsDisabled(b), "Triangle is disabled");
    a.edgeLinks[e.a.edge] = e.b.triangle;
    a.flags &= ~(1u << e.a.edge);
    b.edgeLinks[e.b.edge] = e.a.triangle;
    b.flags &= ~(1u << e.b.edge);
  }
  for (uint32_t i = 0; i < m_record->boundsTriangles.GetSize(); ++i) {
    QXNavmeshTriangle& t = mesh.m_triangles[m_record->boundsTriangles[i].triangle];
    for (uint32_t k = 0; k < 3; ++k) {
      const uint16_t n = t.edgeLinks[k];
      // What still points at a disabled triangle after the linking has no new triangle across it.
      // The link is cleared so that a walk over the neighbours cannot enter the removed patch.
      if (t.HasExtraInfo(k) || n >= mesh.GetTriangleCount() || !IsDisabled(mesh.m_triangles[n])) continue;
      QX_ASSERT_FILE(QX_CUTTER_FILE, IsOverlapped(n), "Triangle is disabled");
      t.edgeLinks[k] = QXNavmeshTriangle::kNoNeighbour;
    }
  }
}

// Records that a portal edge moved from one triangle to another. If from is itself listed as
// changed, that entry is only marked for removal; otherwise from goes to the removed list. For
// example, a move from 40/1 to 55/0 with 40/1 already listed leaves just 55/0 once the marks are
// processed.
void QXNavmeshObstacleCutter::UpdateLists(QXNavmeshObstacleScratch& scratch, const NavmeshEdgeRef& from,
                                          const NavmeshEdgeRef& to) {
  uint32_t at = 0;
  if (Contains(scratch.changedPortals, from, &at)) {
    // Marks are indices into changedPortals, so entries may be appended but not removed until
    // RemoveMarked runs.
    if (to != from && std::find(m_marked.begin(), m_marked.end(), at) == m_marked.end()) m_marked.push_back(at);
  } else if (!Contains(scratch.removedPortals, from)) {
    scratch.removedPortals.Add(from);
  }
  if (!Contains(scratch.changedPortals, to)) scratch.changedPortals.Add(to);
}

// Removes from the highest index down, so the lower marks stay right: with marks 2 and 5, taking
// out 2 first would shift 5 to 4.
void QXNavmeshObstacleCutter::RemoveMarked(QXNavmeshObstacleScratch& scratch) {
  std::sort(m_marked.begin(), m_marked.end());
  for (size_t k = m_marked.size(); k-- > 0;) scratch.changedPortals.RemoveRange(m_marked[k], 1);
  m_marked.clear();
}

// Writes the portal moves both to the record, for Restore, and to the scratch lists. A portal
// split at a crossing gives one remap for each half that got a triangle, all with the same from
// edge.
void QXNavmeshObstacleCutter::RecordPortalChanges(QXNavmeshObstacleScratch& scratch) {
  QXNavmesh& mesh = *m_navmesh;
  for (const CutEdge& e : m_edges) {
    if (e.kind != kPortal || e.a.IsEmpty()) continue;
    const NavmeshEdgeRef to{0, e.a.triangle, e.a.edge};
    QX_ASSERT_FILE(QX_CUTTER_FILE, IsDisabled(mesh.m_triangles[e.portal.triangle]), "old triangle is not disabled");
    QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(mesh.m_triangles[to.triangle]), "new triangle is disabled");
    m_record->portalRemaps.Add(PortalRemap{e.portal, to});
    UpdateLists(scratch, e.portal, to);
  }
  const QXTArray<uint16_t>& overlapped = m_record->disabledTriangles;
  for (uint32_t i = 0; i < overlapped.GetSize(); ++i) {
    const QXNavmeshTriangle& t = mesh.m_triangles[overlapped[i]];
    for (uint32_t k = 0; k < 3; ++k) {
      const NavmeshEdgeRef ref{0, overlapped[i], k};
      if (!t.HasExtraInfo(k) || Contains(scratch.changedPortals, ref) || Contains(scratch.removedPortals, ref)) {
        continue;
      }
      // No new triangle took this edge over, which the record expresses as a remap onto itself.
      m_record->portalRemaps.Add(PortalRemap{ref, ref});
      UpdateLists(scratch, ref, ref);
    }
  }
  RemoveMarked(scratch);
}

// Rolls back a cut that could not be finished, using the counts saved before the first addition.
// The neighbours' links need no repair, because every failing step comes before LinkSharedEdges.
void QXNavmeshObstacleCutter::Fail() {
  QXNavmesh& mesh = *m_navmesh;
  if (mesh.GetVertexCount() > m_record->savedVertexCount) {
    mesh.m_vertices.RemoveRange(m_record->savedVertexCount, mesh.GetVertexCount() - m_record->savedVertexCount);
  }
  if (mesh.GetTriangleCount() > m_record->firstAddedTriangle) {
    mesh.m_triangles.RemoveRange(m_record->firstAddedTriangle, mesh.GetTriangleCount() - m_record->firstAddedTriangle);
  }
  const QXTArray<uint16_t>& overlapped = m_record->disabledTriangles;
  for (uint32_t i = 0; i < overlapped.GetSize(); ++i) {
    QXNavmeshTriangle& t = mesh.m_triangles[overlapped[i]];
    QX_ASSERT_FILE(QX_CUTTER_FILE, IsDisabled(t), "Triangle was not tagged as disabled");
    t.flags &= ~QXNavmeshTriangle::kDisabled;
  }
  m_record.Release();
}

// Runs the whole cut. Returns false when no triangle lies under the box, when space runs out, or
// when the first pass builds nothing; in those cases no record is added to the navmesh.
bool QXNavmeshObstacleCutter::Apply(QXNavmesh& navmesh, QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch) {
  m_navmesh = &navmesh;
  m_obstacle = QXTSmartPointer<QXNavmeshObstacle>(&box);
  m_vertices.clear();
  m_edges.clear();
  m_marked.clear();
  m_vertices.reserve(256);
  m_edges.reserve(256);
  m_below = QXPathfindingSettings::MaxHeightFromNavmeshToObstacleBoxBottom().GetFloat();
  m_above = QXPathfindingSettings::MaxHeightFromObstacleBoxToNavmesh().GetFloat();
  QX_ASSERT_FILE(QX_CUTTER_FILE, box.m_localMaximum.z > box.m_localMinimum.z, "Obstacle is upside down");
  QX_ASSERT_FILE(QX_CUTTER_FILE, box.m_worldMaximum.z - box.m_worldMinimum.z >= 0.0f,
                 "Obstacle bounding box is update down, it should have been flipped when it was first fitted to the "
                 "collision");
  m_record = QXTSmartPointer<QXNavmeshObstacleCutRecord>(new QXNavmeshObstacleCutRecord);
  navmesh.CollectTrianglesUnderObstacle(box, NiPoint3(kMargin, kMargin, kMargin), m_record->disabledTriangles);
  if (m_record->disabledTriangles.IsEmpty()) {
    m_record.Release();
    return false;
  }
  QXNavmeshObstacleCutRecord& record = *m_record.Get();
  record.kind = QXNavmeshObstacleCutRecord::kApplied;
  record.key = m_obstacle;
  // Taken before anything is added: these counts mark where the cut's geometry begins, for Fail,
  // Restore and Undo alike.
  record.savedVertexCount = navmesh.GetVertexCount();
  record.firstAddedTriangle = navmesh.GetTriangleCount();
  m_cutLevel = 0;
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) {
    m_cutLevel = uint16_t(std::max<uint32_t>(m_cutLevel, GetDepth(navmesh.m_triangles[record.disabledTriangles[i]].flags)));
  }
  CollectBoundsTriangles();
  // Done before the first step that can fail, since Fail expects every overlapped triangle to be
  // disabled.
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) {
    QXNavmeshTriangle& t = navmesh.m_triangles[record.disabledTriangles[i]];
    QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(t), "Flag is already disabled");
    t.flags |= QXNavmeshTriangle::kDisabled;
  }
  CollectOutline();
  if (!AddFootprint() || !SplitAtCrossings()) {
    Fail();
    return false;
  }
  // Waits until SplitAtCrossings has added its vertices, so every working vertex is classified
  // before Prune and the linking steps read the flag.
  for (CutVertex& v : m_vertices) v.inside = IsInside(navmesh.m_vertices[v.vertex]);
  Prune();
  ConnectNewVertices();
  bool made = false;
  // A first pass without a single triangle counts as a failed cut. In the second pass adding none
  // is fine, as it only fills gaps that are left.
  if (!Triangulate(made) || !made) {
    Fail();
    return false;
  }
  CloseOpenPairs();
  bool more = false;
  if (!Triangulate(more)) {
    // The triangle array filled up: nothing of the cut stays.
    Fail();
    return false;
  }
  LinkSharedEdges();
  RecordPortalChanges(scratch);
  record.addedVertexCount = navmesh.GetVertexCount() - record.savedVertexCount;
  record.addedTriangleCount = navmesh.GetTriangleCount() - record.firstAddedTriangle;
  // New triangles sit one level above the deepest one they replace: overlapped depths 0 and 2 give
  // 3, as far as kMaxDepth allows.
  const uint32_t level = std::min<uint32_t>(m_cutLevel + 1u, kMaxDepth);
  for (uint32_t t = record.firstAddedTriangle; t < navmesh.GetTriangleCount(); ++t) {
    SetDepth(navmesh.m_triangles[t].flags, level);
  }
  for (uint32_t i = 0; i < record.boundsTriangles.GetSize(); ++i) {
    uint32_t& flags = navmesh.m_triangles[record.boundsTriangles[i].triangle].flags;
    SetDepth(flags, std::min<uint32_t>(GetDepth(flags) + 1u, kMaxDepth));
  }
  // A disabled triangle may itself come from an earlier cut. Its map entry moves into this record,
  // so that Restore can hand the triangle back to that cut.
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) {
    const uint16_t t = record.disabledTriangles[i];
    QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
    if (!navmesh.m_cutTriangles->GetAt(t, entry)) continue;
    QX_ASSERT_FILE(QX_CUTTER_FILE, IsDisabled(navmesh.m_triangles[t]), "overlapped triangle is not disabled");
    record.savedEntries.SetAt(t, entry);
    navmesh.m_cutTriangles->RemoveAt(t);
  }
  for (uint32_t t = record.firstAddedTriangle; t < navmesh.GetTriangleCount(); ++t) {
    QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(navmesh.m_triangles[t]), "new triangle is disabled");
    navmesh.m_cutTriangles->SetAt(uint16_t(t), m_record);
  }
  // The grid call takes an inclusive last index, which would fall before the first if nothing had
  // been added.
  if (record.addedTriangleCount != 0) {
    navmesh.AddTrianglesToGrid(record.firstAddedTriangle, navmesh.GetTriangleCount() - 1);
  }
  navmesh.BuildFlaggedTriangleList();
  for (const CutVertex& v : m_vertices) {
    if (!v.isNew) continue;
    navmesh.m_obstacleVertices.Add(v.vertex);
    record.addedVertices.Add(v.vertex);
  }
  navmesh.AddObstacle(m_record);
  m_record.Release();
  return true;
}

// Switches the navmesh back to its state before the cut without shrinking its arrays: the added
// triangles stay, disabled, until Undo trims them. Indices that are no longer in the array are
// skipped.
bool QXNavmeshObstacleCutter::Restore(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record,
                                      QXNavmeshObstacleScratch& scratch) {
  m_navmesh = &navmesh;
  m_marked.clear();
  const auto valid = [&navmesh](uint32_t t) { return t < navmesh.GetTriangleCount(); };
  const auto overlapped = [&record](uint16_t t) { return record.disabledTriangles.Contains(t); };
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) {
    if (!valid(record.disabledTriangles[i])) continue;
    QXNavmeshTriangle& t = navmesh.m_triangles[record.disabledTriangles[i]];
    QX_ASSERT_FILE(QX_CUTTER_FILE, IsDisabled(t), "Triangle wasn't previously disabled");
    t.flags &= ~QXNavmeshTriangle::kDisabled;
  }
  for (uint32_t i = 0; i < record.boundsTriangles.GetSize(); ++i) {
    const BoundsTriangleRecord& bounds = record.boundsTriangles[i];
    if (!valid(bounds.triangle)) continue;
    QXNavmeshTriangle& t = navmesh.m_triangles[bounds.triangle];
    QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(t), "bounds triangle is disabled");
    t.flags &= ~QXNavmeshTriangle::kCutter;
    for (uint32_t k = 0; k < 3; ++k) {
      // Puts back the extra-info bit together with the link, because the bit decides whether the
      // link is read as a record index or a triangle.
      t.flags = (t.flags & ~(1u << k)) | (bounds.extraInfo[k] != 0 ? 1u << k : 0u);
      t.edgeLinks[k] = bounds.links[k];
      if (bounds.extraInfo[k] == 0 && valid(bounds.links[k]) && !overlapped(bounds.links[k])) {
        QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(navmesh.m_triangles[bounds.links[k]]), "Triangle is disabled");
      }
    }
  }
  const uint32_t end = std::min(record.firstAddedTriangle + record.addedTriangleCount, navmesh.GetTriangleCount());
  for (uint32_t t = record.firstAddedTriangle; t < end; ++t) {
    QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(navmesh.m_triangles[t]), "Triangle was already disabled");
    navmesh.m_triangles[t].flags |= QXNavmeshTriangle::kDisabled;
  }
  // Replays the moves last to first with from and to exchanged: a portal moved from 12/0 to 40/1
  // is now reported as moving from 40/1 to 12/0.
  for (uint32_t i = record.portalRemaps.GetSize(); i-- > 0;) {
    const PortalRemap& remap = record.portalRemaps[i];
    if (valid(remap.from.triangle)) {
      QX_ASSERT_FILE(QX_CUTTER_FILE, !IsDisabled(navmesh.m_triangles[remap.from.triangle]), "new triangle is disabled");
    }
    UpdateLists(scratch, remap.to, remap.from);
  }
  RemoveMarked(scratch);
  // Also lists the extra-info edges of the restored triangles and their neighbours, even where no
  // remap named them. It needs the flags put back above, since it reads the current extra-info
  // bits.
  const auto listExtraEdges = [&](uint16_t triangle) {
    if (!valid(triangle)) return;
    for (uint32_t k = 0; k < 3; ++k) {
      const NavmeshEdgeRef ref{0, triangle, k};
      if (navmesh.m_triangles[triangle].HasExtraInfo(k) && !Contains(scratch.changedPortals, ref)) {
        scratch.changedPortals.Add(ref);
      }
    }
  };
  for (uint32_t i = 0; i < record.boundsTriangles.GetSize(); ++i) listExtraEdges(record.boundsTriangles[i].triangle);
  for (uint32_t i = 0; i < record.disabledTriangles.GetSize(); ++i) listExtraEdges(record.disabledTriangles[i]);
  // A level already at 0 stays 0.
  for (uint32_t i = 0; i < record.boundsTriangles.GetSize(); ++i) {
    if (!valid(record.boundsTriangles[i].triangle)) continue;
    uint32_t& flags = navmesh.m_triangles[record.boundsTriangles[i].triangle].flags;
    const uint32_t depth = GetDepth(flags);
    SetDepth(flags, depth > 0 ? depth - 1 : 0);
  }
  for (uint32_t t = record.firstAddedTriangle; t < record.firstAddedTriangle + record.addedTriangleCount; ++t) {
    navmesh.m_cutTriangles->RemoveAt(uint16_t(t));
  }
  QXNavmeshObstacleCutRecord::EntryMap::Position position = record.savedEntries.GetFirstPos();
  while (position != nullptr) {
    uint16_t triangle = 0;
    QXTSmartPointer<QXNavmeshObstacleCutRecord> entry;
    record.savedEntries.GetNext(position, triangle, entry);
    navmesh.m_cutTriangles->SetAt(triangle, entry);
  }
  // Drops the references to earlier records, which the navmesh's map holds again.
  record.savedEntries.RemoveAll();
  navmesh.BuildFlaggedTriangleList();
  for (uint32_t i = 0; i < record.addedVertices.GetSize(); ++i) {
    // Searches from the back, where the most recently added vertices are, and removes one entry
    // per added vertex.
    for (uint32_t k = navmesh.m_obstacleVertices.GetSize(); k-- > 0;) {
      if (navmesh.m_obstacleVertices[k] == record.addedVertices[i]) {
        navmesh.m_obstacleVertices.RemoveRange(k, 1);
        break;
      }
    }
  }
  record.kind = QXNavmeshObstacleCutRecord::kWithdrawn;
  return true;
}

// Cuts everything from the record's first added triangle and vertex to the end of the arrays. This
// is why only the last cut qualifies: geometry of a later cut lies behind it and would be lost
// too.
bool QXNavmeshObstacleCutter::Undo(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record) {
  const uint32_t count = navmesh.m_obstacles.GetSize();
  if (count == 0 || navmesh.m_obstacles[count - 1].Get() != &record) {
    ReportAssertionFailure(QX_CUTTER_FILE, __LINE__, "Only the last cut's geometry can be removed");
    return false;
  }
  const uint32_t triangles = navmesh.GetTriangleCount();
  // The grid goes first, while the index range still names triangles in the array.
  if (record.addedTriangleCount != 0 && record.firstAddedTriangle < triangles) {
    navmesh.RemoveTrianglesFromGrid(record.firstAddedTriangle, triangles - 1);
  }
  if (record.firstAddedTriangle < triangles) {
    navmesh.m_triangles.RemoveRange(record.firstAddedTriangle, triangles - record.firstAddedTriangle);
  }
  if (record.savedVertexCount < navmesh.GetVertexCount()) {
    navmesh.m_vertices.RemoveRange(record.savedVertexCount, navmesh.GetVertexCount() - record.savedVertexCount);
  }
  return true;
}
