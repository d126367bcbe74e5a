/*
 * Builds a simplified outline mesh from a navmesh by editing a linked copy of its triangles.
 * Triangles point to their corners and each vertex lists the triangles that use it; every edit has
 * to keep both directions in step, because the boundary test and the collapse score read only the
 * vertex lists. FillNotches adds triangles between existing vertices, RemoveInteriorVertices then
 * merges away vertices that are not on the boundary, and Export renumbers what is left. The
 * builder owns all vertices and triangles through its two member lists.
 */
#include "QXPathfinding/QXNavmeshBoundsBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshExpandedBounds.h"
#include "QXPathfinding/QXNavmeshMath.h"

namespace {

// The least vertical distance of a crossing from another triangle's plane,
// and the most a collapse may move the surface over the removed vertex.
constexpr float kClearance = 180.0f;

// Twice the signed plan area of a, b, c: positive when they run counter-clockwise seen from above.
float PlanCross(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether segment a-b, shortened at both ends, passes each edge of the
// triangle it crosses in plan at least the clearance above or below its plane.
bool Clears(const NiPoint3& a, const NiPoint3& b, const NiPoint3 corners[3]) {
  // Trimming the ends keeps a segment that merely starts or ends on a triangle's edge from
  // counting as a crossing. Long segments lose 0.1 units at each end, those of one unit or less a
  // tenth of their length.
  NiPoint3 d = b - a;
  if (d.Length() > 1.0f) d.Unitize();
  const NiPoint3 start = a + d * 0.1f;
  const NiPoint3 end = b - d * 0.1f;
  const NiPoint3 normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
  // A triangle without plan area has no surface to run into.
  if (normal.z == 0.0f) return true;
  for (int edge = 0; edge < 3; ++edge) {
    NiPoint3 crossing;
    if (!QXNavmeshMath::SegmentCrossPoint(start, end, corners[edge], corners[(edge + 1) % 3], crossing)) continue;
    // Dividing by normal.z turns the plane equation into a vertical distance: over a level
    // triangle at height 0, a crossing at height 200 clears and one at 100 does not.
    const float distance = normal.Dot(crossing - corners[0]) / normal.z;
    if (!(std::fabs(distance) >= kClearance)) return false;
  }
  return true;
}

}  // namespace

void QXNavmeshBoundsBuilder::BuildFromNavmesh(const QXTSmartPointer<QXNavmesh>& navmesh) {
  Clear();
  if (!navmesh) return;
  const QXNavmesh& mesh = *navmesh.Get();
  std::vector<Vertex*> all(mesh.GetVertexCount());
  for (uint32_t i = 0; i < all.size(); ++i) {
    all[i] = new Vertex;
    all[i]->position = mesh.GetVertexCount() > i ? *mesh.GetVertex(i) : NiPoint3();
    all[i]->index = uint16_t(i);
  }
  for (uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) {
    const QXNavmeshTriangle& source = *mesh.GetTriangle(t);
    // A triangle naming a vertex the navmesh lacks is left out.
    if (source.vertices[0] >= all.size() || source.vertices[1] >= all.size() || source.vertices[2] >= all.size()) {
      continue;
    }
    auto* triangle = new Triangle{{all[source.vertices[0]], all[source.vertices[1]], all[source.vertices[2]]}};
    m_triangles.push_back(triangle);
    for (Vertex* corner : triangle->corners) {
      // A triangle that names the same vertex twice is listed only once there.
      if (std::find(corner->triangles.begin(), corner->triangles.end(), triangle) == corner->triangles.end()) {
        corner->triangles.push_back(triangle);
      }
    }
  }
  // Until this loop the vertices are held only by the local list; here each is either freed as
  // unused or handed to m_vertices.
  for (Vertex* vertex : all) {
    if (vertex->triangles.empty()) {
      delete vertex;
    } else {
      m_vertices.push_back(vertex);
    }
  }
}

// Finds the neighbours joined to p by an edge that only one triangle uses, by counting how often
// each corner occurs around p. For triangles p-a-b, p-b-c and p-c-d the counts are a 1, b 2, c 2
// and d 1, so a and d are returned. The counts live in the vertices' scratch fields, so despite
// being const this must not run concurrently on one builder.
std::vector<QXNavmeshBoundsBuilder::Vertex*> QXNavmeshBoundsBuilder::BoundaryNeighbours(Vertex* p,
                                                                                        bool* isBoundary) const {
  // All counts are zeroed in a separate pass because neighbouring triangles share corners.
  for (Triangle* triangle : p->triangles) {
    for (Vertex* corner : triangle->corners) corner->scratch = 0;
  }
  for (Triangle* triangle : p->triangles) {
    for (Vertex* corner : triangle->corners) ++corner->scratch;
  }
  std::vector<Vertex*> neighbours;
  bool boundary = false;
  for (Triangle* triangle : p->triangles) {
    for (Vertex* corner : triangle->corners) {
      if (corner->scratch != 1) continue;
      boundary = true;
      // p itself has a count of 1 when it has a single triangle; that marks a boundary, but p is
      // not its own neighbour.
      if (corner != p) neighbours.push_back(corner);
    }
  }
  if (isBoundary != nullptr) *isBoundary = boundary;
  return neighbours;
}

bool QXNavmeshBoundsBuilder::IsBoundary(Vertex* p) const {
  bool boundary = false;
  BoundaryNeighbours(p, &boundary);
  return boundary;
}

bool QXNavmeshBoundsBuilder::MayAdd(Vertex* a, Vertex* p, Vertex* b,
                                    const std::vector<QXNavmeshBoundsBuilder*>& others) const {
  // When p has only one triangle, its two boundary neighbours are that triangle's other corners,
  // and adding would duplicate it.
  for (const Triangle* triangle : m_triangles) {
    if (triangle->Has(a) && triangle->Has(p) && triangle->Has(b)) return false;
  }
  const auto clearsAll = [&](const std::vector<Triangle*>& triangles, bool own) {
    for (const Triangle* triangle : triangles) {
      // Own triangles on both a and b share the new edge, so they cannot obstruct it. Other
      // builders have their own vertices, hence no such exemption for them.
      if (own && triangle->Has(a) && triangle->Has(b)) continue;
      const NiPoint3 corners[3] = {triangle->corners[0]->position, triangle->corners[1]->position,
                                   triangle->corners[2]->position};
      if (!Clears(a->position, b->position, corners)) return false;
    }
    return true;
  };
  if (!clearsAll(m_triangles, true)) return false;
  for (const QXNavmeshBoundsBuilder* other : others) {
    if (other != nullptr && other != this && !clearsAll(other->m_triangles, false)) return false;
  }
  return true;
}

void QXNavmeshBoundsBuilder::Add(Vertex* a, Vertex* p, Vertex* b) {
  const NiPoint3& pa = a->position;
  const NiPoint3& pp = p->position;
  const NiPoint3& pb = b->position;
  // Orders the corners counter-clockwise in plan so the normal does not point down; CollapseScore
  // treats a negative normal.z as a flipped triangle. With a (1,0), p (0,0) and b (0,1), z is -1
  // and the triangle is stored as b, p, a.
  const float z = (pb.x - pp.x) * (pa.y - pp.y) - (pb.y - pp.y) * (pa.x - pp.x);
  auto* triangle = z >= 0.0f ? new Triangle{{a, p, b}} : new Triangle{{b, p, a}};
  a->triangles.push_back(triangle);
  p->triangles.push_back(triangle);
  b->triangles.push_back(triangle);
  m_triangles.push_back(triangle);
}

void QXNavmeshBoundsBuilder::FillNotches(const std::vector<QXNavmeshBoundsBuilder*>& others) {
  // Each added triangle changes the boundary at its corners, so vertices already visited may now
  // qualify; the passes repeat until one adds nothing.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < m_vertices.size(); ++i) {
      Vertex* p = m_vertices[i];
      const std::vector<Vertex*> neighbours = BoundaryNeighbours(p, nullptr);
      // Interior vertices have no boundary neighbours, and a vertex where separate stretches of
      // boundary meet has more than two; both are skipped.
      if (neighbours.size() == 2 && MayAdd(neighbours[0], p, neighbours[1], others)) {
        Add(neighbours[0], p, neighbours[1]);
        changed = true;
      }
    }
  }
}

// Returns the plan area around r after merging it into v, minus the area before, or -FLT_MAX if
// the merge is ruled out. For r at the centre of a 100 by 100 square of four triangles, merging
// into a corner drops two and stretches the others to 5000 each: -10000 + 10000 = 0.
float QXNavmeshBoundsBuilder::CollapseScore(Vertex* r, Vertex* v) const {
  float score = 0.0f;
  for (const Triangle* triangle : r->triangles) {
    score -= 0.5f * std::fabs(PlanCross(triangle->corners[0]->position, triangle->corners[1]->position,
                                        triangle->corners[2]->position));
  }
  for (const Triangle* triangle : r->triangles) {
    // Triangles on both r and v shrink to nothing in the merge, so they add no area.
    if (triangle->Has(v)) continue;
    NiPoint3 corners[3];
    for (int k = 0; k < 3; ++k) corners[k] = (triangle->corners[k] == r ? v : triangle->corners[k])->position;
    NiPoint3 normal;
    float area;
    QXNavmeshMath::TriangleNormalAndAreaXY(corners[0], corners[1], corners[2], normal, area);
    if (normal.z < 0.0f) return -FLT_MAX;
    float height;
    if (QXNavmeshMath::HeightAboveTriangle(corners[0], corners[1], corners[2], r->position, height, FLT_MAX,
                                           FLT_MAX) &&
        std::fabs(height) > kClearance) {
      return -FLT_MAX;
    }
    score += area;
  }
  return score;
}

// Unlinks the triangle from its corners before deleting it, so no vertex keeps a dangling pointer.
void QXNavmeshBoundsBuilder::RemoveTriangle(Triangle* triangle) {
  for (Vertex* corner : triangle->corners) {
    auto& list = corner->triangles;
    list.erase(std::remove(list.begin(), list.end(), triangle), list.end());
  }
  m_triangles.erase(std::remove(m_triangles.begin(), m_triangles.end(), triangle), m_triangles.end());
  delete triangle;
}

void QXNavmeshBoundsBuilder::Collapse(Vertex* r, Vertex* v) {
  // Iterates over a copy because RemoveTriangle erases from r's own list.
  const std::vector<Triangle*> triangles = r->triangles;
  for (Triangle* triangle : triangles) {
    if (triangle->Has(v)) {
      RemoveTriangle(triangle);
      continue;
    }
    for (Vertex*& corner : triangle->corners) {
      if (corner == r) corner = v;
    }
    v->triangles.push_back(triangle);
  }
  // r is now unused but still in m_vertices; the caller has to erase and delete it.
  r->triangles.clear();
}

void QXNavmeshBoundsBuilder::RemoveInteriorVertices() {
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < m_vertices.size();) {
      Vertex* r = m_vertices[i];
      bool removed = false;
      if (!IsBoundary(r)) {
        std::vector<Vertex*> neighbours;
        for (Triangle* triangle : r->triangles) {
          for (Vertex* corner : triangle->corners) {
            if (corner != r && std::find(neighbours.begin(), neighbours.end(), corner) == neighbours.end()) {
              neighbours.push_back(corner);
            }
          }
        }
        for (Vertex* v : neighbours) {
          // Takes the first neighbour that loses at most one unit of plan area, not the best one.
          if (CollapseScore(r, v) >= -1.0f) {
            Collapse(r, v);
            m_vertices.erase(m_vertices.begin() + long(i));
            delete r;
            removed = true;
            changed = true;
            break;
          }
        }
      }
      // After a removal the next vertex has moved into slot i, so i advances only when nothing was
      // erased.
      if (!removed) ++i;
    }
  }
}

void QXNavmeshBoundsBuilder::Export(QXNavmeshExpandedBounds& out) {
  out.m_triangles.Clear(true);
  out.m_vertices.Clear(true);
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    // Removed vertices leave gaps in the old numbering, so indices are reassigned before the
    // triangles are written: survivors 0, 2 and 5 become 0, 1 and 2.
    m_vertices[i]->index = uint16_t(i);
    out.m_vertices.Add(m_vertices[i]->position);
  }
  for (const Triangle* triangle : m_triangles) {
    for (const Vertex* corner : triangle->corners) out.m_triangles.Add(corner->index);
  }
}

void QXNavmeshBoundsBuilder::Clear() {
  for (Triangle* triangle : m_triangles) delete triangle;
  for (Vertex* vertex : m_vertices) delete vertex;
  m_triangles.clear();
  m_vertices.clear();
}
