/*
 * Feeds a cell's existing navmeshes to a Recast job as a single triangle list: the points of all
 * meshes go into one array, and each mesh's corners are rebased onto it. A null cell leaves the
 * input empty.
 */
#include "Mondrel/Pathfinding/ReRecast.h"

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

ReRecast::ReRecast(const RecastConfig& parameters, QRNObjectCELL* cell, float agentRadius)
    : RecastJob(parameters), m_cell(cell), m_agentRadius(agentRadius) {
  AllWalkable = true;
}

void ReRecast::FillInput() {
  if (m_cell == nullptr) return;
  NavMeshArray::ReadScope lock;
  const NavMeshArray& array = m_cell->GetNavMeshArray();
  for (uint32_t n = 0; const NavMesh* navMesh = array.PeekNavMeshLocked(n); ++n) {
    if (navMesh->IsDeleted()) continue;
    // Corners count from 0 within their own navmesh, so they are shifted by the points already in:
    // with 100 there, corner 5 becomes index 105.
    const uint32_t first = InputVertices.GetSize();
    const uint32_t vertices = navMesh->GetVertexCount();
    for (uint32_t v = 0; v < vertices; ++v) {
      const NiPoint3& p = *navMesh->GetVertex(uint16_t(v));
      // (1, 2, 3) becomes (1, 3, -2), a pure rotation, so the triangles keep their winding.
      InputVertices.Add(NiPoint3(p.x, p.z, -p.y));
    }
    for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) {
      const QXNavmeshTriangle* triangle = navMesh->GetTriangle(uint16_t(t));
      // A triangle naming a vertex the navmesh lacks is left out.
      if (triangle == nullptr || triangle->vertices[0] >= vertices || triangle->vertices[1] >= vertices ||
          triangle->vertices[2] >= vertices) {
        continue;
      }
      for (uint16_t corner : triangle->vertices) InputIndices.Add(first + corner);
    }
  }
}
