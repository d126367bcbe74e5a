/*
 * Feeds the working mesh to Recast: the constructor keeps pointers to the two lists, which must
 * outlive the job, and FillInput copies their contents into the input arrays.
 */
#include "Mondrel/Pathfinding/NavGenMeshRecastImport.h"

#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"

namespace NavGenUtil {

NavGenMeshRecastImport::NavGenMeshRecastImport(const RecastConfig& configuration,
                                               const QXSimpleList<NavGenVertex*>& vertexList,
                                               const QXSimpleList<NavGenTriangle*>& triangleList)
    : RecastJob(configuration), m_vertexList(&vertexList), m_triangleList(&triangleList) {}

void NavGenMeshRecastImport::FillInput() {
  // 1. The generator's z-up frame into Recast's y-up one.
  for (NavGenVertex* vertex : *m_vertexList) {
    const NiPoint3& p = vertex->position;
    // The point (1, 2, 3) becomes (1, 3, -2), a rotation, so the triangles keep their winding. The
    // triangle loop reads the ids stored here, so this loop comes first.
    vertex->id = InputVertices.Add(NiPoint3(p.x, p.z, -p.y));
  }
  // 2.
  for (NavGenTriangle* triangle : *m_triangleList) {
    InputIndices.Add(triangle->vertexA->id);
    InputIndices.Add(triangle->vertexB->id);
    InputIndices.Add(triangle->vertexC->id);
  }
}

}  // namespace NavGenUtil
