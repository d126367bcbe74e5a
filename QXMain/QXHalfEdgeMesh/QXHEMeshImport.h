#pragma once
// QXHEMeshImport: builds half-edge meshes from indexed triangle lists, given
// as arrays or as triangle shapes. Facets are added so that the mesh grows
// as one connected, manifold piece as long as it can; what remains is added
// in plain mode. Welding joins source vertices at equal positions.

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"

#include <cstdint>

class NiTriShape;
class QXHEMesh;
struct QXHEVertex;

class QXHEMeshImport {
 public:
  static constexpr float kWeldTolerance = 0.00001f;
  static constexpr uint32_t kMeshHeapSize = 16u << 20;

  // Fills mesh. positions and indices are required; normals, textures and
  // colors may be null. weld 1 welds. transform null is the identity. The
  // 32-bit indices take grids past 65536 vertices (a 257 x 257 cell grid).
  static void Import(QXHEMesh& mesh, uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                     const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount, const uint16_t* indices,
                     int weld, const NiTransform* transform);
  static void Import(QXHEMesh& mesh, uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                     const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount, const uint32_t* indices,
                     int weld, const NiTransform* transform);
  static void ImportTriShape(QXHEMesh& mesh, const NiTriShape* triShape, int weld, const NiTransform* transform);
  // A new mesh (16 MiB) the caller owns.
  static QXHEMesh* CreateFromTriShape(const NiTriShape* triShape, int weld, const NiTransform* transform);
  static QXHEMesh* CreateFromArrays(uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                                    const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount,
                                    const uint16_t* indices, int weld, const NiTransform* transform);
  static QXHEMesh* CreateFromArrays(uint32_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                                    const NiPoint2* textures, const NiColorA* colors, uint32_t indexCount,
                                    const uint32_t* indices, int weld, const NiTransform* transform);
  // Adds the facet, reporting (and still adding) a degenerate one.
  static bool AddFacetToMesh(QXHEMesh& mesh, QXHEVertex* a, QXHEVertex* b, QXHEVertex* c, bool connectedOnly);
};
