/*
 * Builds Recast's polygon mesh from a contour set and exposes its arrays and sizes for reading.
 * The native mesh is owned here and can be replaced by building again; without one, the getters
 * answer null, zero or a zero box.
 */
#include "Platform/Recast/RecastPolyMesh.h"

#include "Platform/Recast/RecastContext.h"
#include "Platform/Recast/RecastContourSet.h"

#include <recastnavigation/Recast.h>

#include "Platform/Recast/RecastObjectAlloc.h"

namespace {
const float kNoBounds[3] = {0.0f, 0.0f, 0.0f};
}  // namespace

RecastPolyMesh::RecastPolyMesh() = default;

RecastPolyMesh::~RecastPolyMesh() { Reset(); }

void RecastPolyMesh::Reset() {
  if (m_mesh != nullptr) rcFreePolyMesh(m_mesh);
  // Cleared so that the getters and a later Reset do not touch the freed mesh.
  m_mesh = nullptr;
}

bool RecastPolyMesh::Build(RecastContext& context, RecastContourSet& contours, int32_t maxVertsPerPoly) {
  // Comes before the contour check, so even a refused Build drops the old mesh, and array pointers
  // taken earlier are dead.
  Reset();
  if (contours.GetNative() == nullptr) return false;
  m_mesh = AllocateRecastObject<rcPolyMesh>();
  if (m_mesh == nullptr) return false;
  return rcBuildPolyMesh(context.GetNative(), *contours.GetNative(), maxVertsPerPoly, *m_mesh);
}

const uint16_t* RecastPolyMesh::GetVertices() const { return m_mesh != nullptr ? m_mesh->verts : nullptr; }
const uint16_t* RecastPolyMesh::GetPolygons() const { return m_mesh != nullptr ? m_mesh->polys : nullptr; }
const uint16_t* RecastPolyMesh::GetRegions() const { return m_mesh != nullptr ? m_mesh->regs : nullptr; }
int32_t RecastPolyMesh::GetVertexCount() const { return m_mesh != nullptr ? m_mesh->nverts : 0; }
int32_t RecastPolyMesh::GetPolygonCount() const { return m_mesh != nullptr ? m_mesh->npolys : 0; }
int32_t RecastPolyMesh::GetMaxVertsPerPoly() const { return m_mesh != nullptr ? m_mesh->nvp : 0; }
// Points into the mesh, or at static zeros, so three floats can be read either way.
const float* RecastPolyMesh::GetBoundsMin() const { return m_mesh != nullptr ? m_mesh->bmin : kNoBounds; }
float RecastPolyMesh::GetCellSize() const { return m_mesh != nullptr ? m_mesh->cs : 0.0f; }
float RecastPolyMesh::GetCellHeight() const { return m_mesh != nullptr ? m_mesh->ch : 0.0f; }
