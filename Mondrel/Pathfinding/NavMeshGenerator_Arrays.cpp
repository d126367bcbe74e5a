// The exchange between the working mesh and the raw arrays (to keep and
// re-feed intermediate meshes), the Recast polygon mesh as triangle fans,
// two small searches over the generator's arrays, and the copy of the
// working mesh into a navmesh.

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

bool NavMeshGenerator::ExportArrays(QXTArray<NiPoint3>& vertices, QXTArray<NavGenRawTriangle>& triangles) {
  NavGenMesh& mesh = NavGenMesh::Get();
  // 1. Room for the whole mesh after what the arrays hold.
  const uint32_t vertexBase = vertices.GetSize();
  const uint32_t triangleBase = triangles.GetSize();
  if (!triangles.SetSize(triangleBase + mesh.triangles.GetCount())) return false;
  if (!vertices.SetSize(vertexBase + mesh.vertices.GetCount())) return false;
  // 2. Vertices in list order; each one's id becomes its index in this batch.
  uint32_t index = 0;
  for (NavGenVertex* vertex : mesh.vertices) {
    vertices[vertexBase + index] = vertex->position;
    vertex->id = index;
    if ((vertex->flags & NavGenVertex::NGV_WIDE_WELD) != 0) {
      WideWeldVertexIndices.Add(vertexBase + index);
    } else if ((vertex->flags & NavGenVertex::NGV_NO_WELD) != 0) {
      NoWeldVertexIndices.Add(vertexBase + index);
    }
    ++index;
  }
  // 3. Triangles with three distinct corners. The ids stay 32-bit: 16-bit
  // ones would wrap past 65,536 vertices and join unrelated corners.
  uint32_t written = triangleBase;
  for (NavGenTriangle* triangle : mesh.triangles) {
    const uint32_t a = triangle->vertexA->id;
    const uint32_t b = triangle->vertexB->id;
    const uint32_t c = triangle->vertexC->id;
    if (a == b || b == c || a == c) continue;
    NavGenRawTriangle raw;
    raw.indices[0] = a + vertexBase;
    raw.indices[1] = b + vertexBase;
    raw.indices[2] = c + vertexBase;
    triangles[written++] = raw;
  }
  // 4.
  return triangles.SetSize(written);
}

void NavMeshGenerator::ImportArrays(const QXTArray<NiPoint3>& vertices, const QXTArray<NavGenRawTriangle>& triangles) {
  // 1.
  if (vertices.IsEmpty() || triangles.IsEmpty()) return;
  NavGenMesh& mesh = NavGenMesh::Get();
  // 2. Each raw vertex snaps to a working vertex within the weld distance.
  QXTArray<NavGenVertex*> table(vertices.GetSize());
  for (const NiPoint3& position : vertices) {
    table.Add(mesh.FindOrCreateVertex(position, mesh.nextVertexId, true));
    NavGenStatus::Tick();
  }
  // 3. Triangles over three distinct vertices; one naming a vertex past the
  // array (damaged data) is skipped like a degenerate one.
  for (const NavGenRawTriangle& raw : triangles) {
    if (mesh.FindOrCreateTriangleAt(table, raw.indices) != nullptr) NavGenStatus::Tick();
  }
  // 4. The table goes with the scope.
}

int32_t NavMeshGenerator::FindSameTriangle(const QXTArray<NavGenTriangle*>& triangles, const NavGenTriangle* triangle,
                                           uint32_t start) {
  for (uint32_t i = start; i < triangles.GetSize(); ++i) {
    const NavGenTriangle* other = triangles[i];
    if (other != nullptr && other->vertexA == triangle->vertexA && other->vertexB == triangle->vertexB &&
        other->vertexC == triangle->vertexC) {
      return int32_t(i);
    }
  }
  return -1;
}

uint32_t NavMeshGenerator::FindSortedPosition(const QXTArray<NavGenCollapseRecord>& records, float key, bool& found) {
  found = false;
  if (records.IsEmpty()) return 0;
  int64_t lo = 0;
  int64_t hi = int64_t(records.GetSize()) - 1;
  while (lo <= hi) {
    const int64_t middle = lo + (hi - lo) / 2;
    const float value = records[uint32_t(middle)].cost;
    if (key < value) {
      hi = middle - 1;
    } else if (key > value) {
      lo = middle + 1;
    } else {
      found = true;
      return uint32_t(middle);
    }
  }
  return uint32_t(lo);
}

void RecastPolyMeshToTriangles(const NavGenRecastPolyMesh& polyMesh, NavGenRecastStep step, void* context) {
  if (polyMesh.verts == nullptr || polyMesh.polys == nullptr || step == nullptr) return;
  // 1. Recast's y-up cells into the generator's z-up frame, y negated.
  auto point = [&polyMesh](uint16_t index) {
    const uint16_t* v = polyMesh.verts + size_t(index) * 3;
    return NiPoint3(polyMesh.bmin[0] + float(v[0]) * polyMesh.cs, -(polyMesh.bmin[2] + float(v[2]) * polyMesh.cs),
                    polyMesh.bmin[1] + float(v[1]) * polyMesh.ch);
  };
  // 2. Each polygon as a fan around its first vertex, up to the first empty slot.
  const int32_t nvp = polyMesh.nvp;
  for (int32_t p = 0; p < polyMesh.npolys; ++p) {
    const uint16_t* poly = polyMesh.polys + size_t(p) * size_t(2 * nvp);
    if (poly[0] == NavGenRecastPolyMesh::kNoIndex || poly[0] >= polyMesh.nverts) continue;
    const NiPoint3 first = point(poly[0]);
    for (int32_t k = 2; k < nvp; ++k) {
      if (poly[k] == NavGenRecastPolyMesh::kNoIndex || poly[k - 1] == NavGenRecastPolyMesh::kNoIndex) break;
      // A vertex past the array (damaged mesh) ends the polygon.
      if (poly[k] >= polyMesh.nverts || poly[k - 1] >= polyMesh.nverts) break;
      step(first, point(poly[k - 1]), point(poly[k]), context);
    }
  }
}

bool NavMeshGenerator::CopyToNavMesh(const QXTSmartPointer<NavMesh>& navMesh, bool separateIslands) {
  NavMesh* target = navMesh.Get();
  if (target == nullptr) return false;
  NavGenMesh& mesh = NavGenMesh::Get();
  // 1. Islands sharing a vertex get their own copies first.
  if (separateIslands) {
    QXTArray<NavGenIsland> islands;
    SeparateIslands(islands);
  }
  // A navmesh names its vertices with 16 bits: a larger mesh would wrap its
  // indices and join unrelated corners, so nothing is written.
  if (mesh.vertices.GetCount() > kMaxNavMeshVertices) return false;
  // 2. Vertices in list order; each id becomes its output index.
  uint32_t index = 0;
  for (NavGenVertex* vertex : mesh.vertices) {
    NavGenStatus::Tick();
    target->AddVertex(vertex->position);
    vertex->id = index++;
  }
  // 3. Triangles over three distinct output vertices, with their marks.
  for (NavGenTriangle* triangle : mesh.triangles) {
    const uint32_t a = triangle->vertexA->id;
    const uint32_t b = triangle->vertexB->id;
    const uint32_t c = triangle->vertexC->id;
    if (a == b || b == c || a == c) continue;
    QXNavmeshTriangle out;
    out.vertices[0] = uint16_t(a);
    out.vertices[1] = uint16_t(b);
    out.vertices[2] = uint16_t(c);
    out.flags = 0;
    if (triangle->edgeInfoMask != 0 || triangle->locked != 0) {
      if (triangle->preferred != 0) out.flags |= QXNavmeshTriangle::kPreferred;
      if ((triangle->edgeInfo & NavGenTriangle::kEdgeInfoBits) != 0) out.flags |= triangle->edgeInfo;
    }
    target->AddTriangle(out);
  }
  return true;
}
