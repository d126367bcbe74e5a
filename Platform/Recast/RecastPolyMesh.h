#pragma once
// RecastPolyMesh: owner of one Recast polygon mesh and of its vertex,
// polygon, region, flag and area buffers (freed with it). Vertices are
// three u16 cells each (x, y up, z); a polygon takes 2 x GetMaxVertsPerPoly()
// u16: its vertex indices, kNoIndex past its size, then neighbour data.
// A mesh that was never built reads as empty. One thread at a time.

#include <cstdint>

class RecastContext;
class RecastContourSet;
struct rcPolyMesh;

class RecastPolyMesh {
 public:
  static constexpr uint16_t kNoIndex = 0xFFFF;

  RecastPolyMesh();
  ~RecastPolyMesh();
  RecastPolyMesh(const RecastPolyMesh&) = delete;
  RecastPolyMesh& operator=(const RecastPolyMesh&) = delete;

  // Polygons of at most maxVertsPerPoly vertices from the contours; a mesh
  // built before is freed first.
  bool Build(RecastContext& context, RecastContourSet& contours, int32_t maxVertsPerPoly);
  // Frees the buffers: the mesh is empty again.
  void Reset();

  const uint16_t* GetVertices() const;
  const uint16_t* GetPolygons() const;
  const uint16_t* GetRegions() const;
  int32_t GetVertexCount() const;
  int32_t GetPolygonCount() const;
  int32_t GetMaxVertsPerPoly() const;
  // The minimum corner (x, y, z), world units; zeros when empty.
  const float* GetBoundsMin() const;
  float GetCellSize() const;
  float GetCellHeight() const;

 private:
  rcPolyMesh* m_mesh = nullptr;
};
