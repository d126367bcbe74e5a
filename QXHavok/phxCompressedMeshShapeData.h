#pragma once
// phxCompressedMeshShapeData: the contents of one compressed triangle mesh
// (quantised chunks of strips, big triangles, convex pieces, instance
// transforms, materials), an object of the model stream with its own block,
// shared (counted) by the compressed mesh shape wrappers and their clones.
// Each wrapper's kit shape borrows these buffers (ApplyTo), so the data
// outlives them; the Bullet tree over the triangles is built once and
// shared. It also keeps the collision display's meshes, built once.
//
// Its block (little-endian), field by field: u32 bitsPerIndex,
// bitsPerWIndex, wIndexMask, indexMask; f32 error; bounds min and max (f32
// x4 each); u8 welding type; u8 material type; materials (u32 count, u32
// each); materials16 (u32 count, u16 each); materials8 (u32 count, bytes);
// mesh materials (u32 count, then u32 material, u32 filter info each);
// named materials (u32 count, then a u32 length and that many characters,
// u32 filter info each); transforms (u32 count, then translation f32 x4 and,
// from studio version 74, the rotation quaternion x y z w; before 74 the
// rotation as three rows of f32 x4); big vertices (u32 count, f32 x4 each);
// big triangles (u32 count, then u16 a, b, c, u32 material, u16 welding
// each); chunks (u32 count, then offset f32 x4, u32 material info, u16
// reference, u16 transform index, and vertices, indices, strip lengths and
// welding as u32 count + u16 each); convex pieces (u32 count, then offset
// f32 x4, u16 reference, u16 transform index, vertices (u32 count + u16),
// face vertices (u32 count + bytes), face offsets (u32 count + u16)).
// Every count is checked against the block; more than 65535 mesh materials
// refuse the block.

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpCompressedMeshShape.h"

class phxCompressedMeshShapeData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  // The first studio version that stores transform rotations as quaternions.
  static constexpr uint32_t kFirstQuaternionVersion = 74;
  static constexpr uint32_t kMaxMeshMaterials = 65535;

  struct Chunk {
    hkVector4 m_offset;
    std::vector<uint16_t> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<uint16_t> m_stripLengths;
    std::vector<uint16_t> m_weldingInfo;
    uint32_t m_materialInfo = 0;
    uint16_t m_reference = 0xFFFF;
    uint16_t m_transformIndex = 0xFFFF;
  };
  struct ConvexPiece {
    hkVector4 m_offset;
    std::vector<uint16_t> m_vertices;
    std::vector<uint8_t> m_faceVertices;
    std::vector<uint16_t> m_faceOffsets;
    uint16_t m_reference = 0xFFFF;
    uint16_t m_transformIndex = 0xFFFF;
  };
  struct DisplayEntry {
    NiPointer<NiGeometryData> m_geometry;
    uint32_t m_material = 0;
  };

  int32_t m_bitsPerIndex = 0;
  int32_t m_bitsPerWIndex = 0;
  int32_t m_wIndexMask = 0;
  int32_t m_indexMask = 0;
  float m_error = 0.0f;
  hkAabb m_bounds;
  std::vector<uint32_t> m_materials;
  std::vector<uint16_t> m_materials16;
  std::vector<uint8_t> m_materials8;
  std::vector<hkpNamedMeshMaterial> m_namedMaterials;
  std::vector<hkpMeshMaterial> m_meshMaterials;
  std::vector<hkQsTransform> m_transforms;
  std::vector<hkpCompressedMeshShape::BigTriangle> m_bigTriangles;
  std::vector<hkVector4> m_bigVertices;
  std::vector<Chunk> m_chunks;
  std::vector<ConvexPiece> m_convexPieces;
  uint8_t m_weldingType = 6;
  uint8_t m_materialType = 0;
  // The collision display's meshes (filled by the first wrapper that draws).
  std::vector<DisplayEntry> m_displayCache;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // Only the very same object: two meshes are never merged.
  bool IsEqual(NiObject* other) override { return other == this; }

  // Fills a newly made kit shape from this data: its arrays point at these
  // buffers, and it collides through the shared tree (built on first use).
  void ApplyTo(hkpCompressedMeshShape& shape);
  // Takes over the welding the kit computed for a shape made from this data.
  void CopyWeldingFrom(const hkpCompressedMeshShape* shape);
  // The shared tree (null until a shape was applied).
  std::shared_ptr<hkpCompressedMeshBvh> GetBvh() const;
  // Drops the display meshes and the shared tree (a changed mesh builds them again).
  void ReleaseDisplayCache() { std::vector<DisplayEntry>().swap(m_displayCache); }

 private:
  mutable std::mutex m_bvhLock;
  std::shared_ptr<hkpCompressedMeshBvh> m_bvh;
};
