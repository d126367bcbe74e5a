#pragma once
// NavGenUtil::NavGenMeshRecastImport: the Recast job over the generator's
// working mesh. FillInput hands Recast the working vertices in its y-up
// frame, (x, z, -y), and the working triangles by those vertices' new
// indices (each vertex's id is overwritten with its input index). Lives on
// the stack of the Recast run. UI thread only.

#include "Mondrel/misc/NavMesh/VLTRecastModule.h"
#include "QXCore/QXSimpleList.h"

class NavGenTriangle;
class NavGenVertex;

namespace NavGenUtil {

class NavGenMeshRecastImport : public VLTRecastModule::RecastJob {
 public:
  // Over the configuration block and the working mesh's lists (not owned).
  NavGenMeshRecastImport(const RecastConfig& configuration, const QXSimpleList<NavGenVertex*>& vertexList,
                         const QXSimpleList<NavGenTriangle*>& triangleList);

  void FillInput() override;

 private:
  const QXSimpleList<NavGenVertex*>* m_vertexList;
  const QXSimpleList<NavGenTriangle*>* m_triangleList;
};

}  // namespace NavGenUtil
