#pragma once
// CompressedMeshBuilder: makes compressed mesh data from plain triangles,
// for tests and the sample data (the editor never compresses meshes). The
// triangles go into chunks of at most kTrianglesPerChunk, each a triangle
// list over its own quantised vertices (offset + u16 x error, the error
// chosen so the whole mesh spans 65535 steps); triangles marked big are
// kept with their own float vertices. Material type 1 (one per chunk, from
// the chunk's first triangle) unless the triangles disagree, then 4.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkpWorld.h"

class phxCompressedMeshShapeData;

struct CompressedMeshTriangle {
  uint32_t m_corners[3] = {0, 0, 0};
  // Index into the mesh materials.
  uint32_t m_material = 0;
  bool m_big = false;
};

struct CompressedMeshInput {
  std::vector<hkVector4> m_vertices;  // physics units
  std::vector<CompressedMeshTriangle> m_triangles;
  // The table the triangles' materials index: {filter info, material value}.
  std::vector<std::pair<uint32_t, uint32_t>> m_meshMaterials;
  uint8_t m_weldingType = 6;
};

class CompressedMeshBuilder {
 public:
  static constexpr uint32_t kTrianglesPerChunk = 256;
  // A new data object (the caller takes the reference).
  static phxCompressedMeshShapeData* Build(const CompressedMeshInput& input);
};
