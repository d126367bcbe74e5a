#pragma once
// hkpCompressedMeshShape: a triangle mesh in the kit's compressed layout
// (quantised chunks of strips, big triangles with their own vertices,
// convex pieces, instance transforms, materials). The shape's arrays borrow
// the buffers of the data object that filled them (see CompressedMesh.md),
// which must outlive the shape. Collision runs through one Bullet tree per
// data object (hkpCompressedMeshBvh), shared by every shape made from it and
// scaled per shape. Units are the kit's (metres).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkpRigidBody.h"

class btBvhTriangleMeshShape;
class btTriangleMesh;

// A view of a buffer the viewer does not own.
template <class T>
struct hkArrayView {
  const T* m_data = nullptr;
  int32_t m_size = 0;
  const T& operator[](int32_t i) const { return m_data[i]; }
  void Set(const std::vector<T>& from) { m_data = from.data(), m_size = int32_t(from.size()); }
};

struct hkpNamedMeshMaterial {
  uint32_t m_filterInfo = 0;
  bool m_hasName = false;
  std::string m_name;
};

// A record of the shape's material table: the layer and the engine's material value.
struct hkpMeshMaterial {
  uint32_t m_filterInfo = 0;
  uint32_t m_material = 0;
};

class hkpCompressedMeshBvh;

class hkpCompressedMeshShape : public hkpShape {
 public:
  enum MaterialType : uint8_t {
    MATERIAL_NONE = 0,
    MATERIAL_SINGLE_VALUE_PER_CHUNK = 1,
    MATERIAL_ONE_BYTE_PER_TRIANGLE = 2,
    MATERIAL_TWO_BYTES_PER_TRIANGLE = 3,
    MATERIAL_FOUR_BYTES_PER_TRIANGLE = 4,
  };
  static constexpr uint32_t kInvalidKey = 0xFFFFFFFFu;
  // Keys: chunk << 16 | triangle of the chunk; kBigTriangleKey | index for big triangles.
  static constexpr uint32_t kBigTriangleKey = 0x80000000u;
  static constexpr uint16_t kNoTransform = 0xFFFF;

  struct BigTriangle {
    uint16_t m_a = 0, m_b = 0, m_c = 0;
    uint32_t m_material = 0;
    uint16_t m_weldingInfo = 0;
    uint16_t m_transformIndex = kNoTransform;
  };
  // A chunk's vertices are u16 x, y, z: offset + value x error.
  struct Chunk {
    hkVector4 m_offset;
    hkArrayView<uint16_t> m_vertices;
    hkArrayView<uint16_t> m_indices;
    hkArrayView<uint16_t> m_stripLengths;
    hkArrayView<uint16_t> m_weldingInfo;
    uint32_t m_materialInfo = 0;
    uint16_t m_reference = 0xFFFF;
    uint16_t m_transformIndex = kNoTransform;
  };
  struct ConvexPiece {
    hkVector4 m_offset;
    hkArrayView<uint16_t> m_vertices;
    hkArrayView<uint8_t> m_faceVertices;
    hkArrayView<uint16_t> m_faceOffsets;
    uint16_t m_reference = 0xFFFF;
    uint16_t m_transformIndex = kNoTransform;
  };

  hkpCompressedMeshShape(int32_t bitsPerIndex, float radius);
  ~hkpCompressedMeshShape() override;

  // Filled by the data object that the shape borrows from.
  int32_t m_bitsPerIndex;
  int32_t m_bitsPerWIndex = 0;
  int32_t m_wIndexMask = 0;
  int32_t m_indexMask = 0;
  float m_error = 0.0f;
  hkAabb m_bounds;
  uint8_t m_weldingType = 6;
  uint8_t m_materialType = MATERIAL_NONE;
  bool m_disableWelding = false;
  hkArrayView<uint32_t> m_materials;
  hkArrayView<uint16_t> m_materials16;
  hkArrayView<uint8_t> m_materials8;
  hkArrayView<hkpNamedMeshMaterial> m_namedMaterials;
  hkArrayView<hkQsTransform> m_transforms;
  hkArrayView<hkVector4> m_bigVertices;
  hkArrayView<BigTriangle> m_bigTriangles;
  std::vector<Chunk> m_chunks;
  std::vector<ConvexPiece> m_convexPieces;
  const hkpMeshMaterial* m_meshMaterials = nullptr;
  int32_t m_meshMaterialStriding = int32_t(sizeof(hkpMeshMaterial));
  uint16_t m_numMaterials = 0;

  float getRadius() const { return m_radius; }
  const hkVector4& getScale() const { return m_scale; }
  void setScale(const hkVector4& scale) { m_scale = scale; }

  // The triangles of a chunk (unscaled, transform applied) as vertices and
  // index triples: its strips first, then its triangle list.
  void getChunkGeometry(int32_t chunk, std::vector<hkVector4>& vertices, std::vector<uint32_t>& triangles) const;
  int32_t getNumChunkTriangles(int32_t chunk) const;
  // The mesh-material record of a key, or null.
  const hkpMeshMaterial* getMeshMaterial(uint32_t key) const;
  // The mesh-material record of index, or null.
  const hkpMeshMaterial* getMeshMaterialAt(uint32_t index) const;
  // All triangles of chunks and big triangles.
  uint32_t getNumTriangles() const;

  // Gives the shape its Bullet collision: the shared tree at this shape's
  // scale. Call after the arrays are filled.
  void setBvh(std::shared_ptr<hkpCompressedMeshBvh> bvh);
  const std::shared_ptr<hkpCompressedMeshBvh>& getBvh() const { return m_bvh; }

  // Welding computed for this shape (one array a chunk), which the chunks'
  // welding views then point at (see CompressedMesh.md).
  std::vector<std::vector<uint16_t>> m_computedWelding;

  ShapeType getType() const override { return kCompressedMesh; }
  bool isContainer() const override { return true; }
  uint32_t getShapeKeyOfHit(int32_t part, int32_t triangle) const override;

 private:
  float m_radius;
  hkVector4 m_scale = {1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<hkpCompressedMeshBvh> m_bvh;
};

// The Bullet tree over every triangle of one compressed mesh, unscaled, with
// the shape key of each triangle. Read-only once built (any thread).
class hkpCompressedMeshBvh {
 public:
  explicit hkpCompressedMeshBvh(const hkpCompressedMeshShape& shape);
  ~hkpCompressedMeshBvh();
  hkpCompressedMeshBvh(const hkpCompressedMeshBvh&) = delete;
  hkpCompressedMeshBvh& operator=(const hkpCompressedMeshBvh&) = delete;
  btBvhTriangleMeshShape* GetTree() const { return m_tree.get(); }
  uint32_t getNumTriangles() const { return m_triangles; }
  uint32_t getShapeKey(int32_t triangle) const;

 private:
  std::unique_ptr<btTriangleMesh> m_mesh;
  std::unique_ptr<btBvhTriangleMeshShape> m_tree;
  std::vector<uint32_t> m_keys;
  uint32_t m_triangles = 0;
};

// Computes welding for a compressed mesh: each chunk triangle gets a word
// whose bits 0, 1, 2 are set for its edges ab, bc, ca that another triangle
// of the mesh shares (see CompressedMesh.md). Fills shape.m_computedWelding
// and points the chunks' welding views at it.
struct hkpMeshWeldingUtility {
  static void computeWeldingInfo(hkpCompressedMeshShape& shape);
};
