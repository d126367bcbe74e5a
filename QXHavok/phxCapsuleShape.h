#pragma once
// phxCapsuleShape: a capsule of the physics kit between two end points,
// counted. Its record, the payload of its model-file block (48 bytes,
// little-endian): u32 material, f32 radius, 8 reserved bytes, f32 x4 first
// end point, f32 x4 second end point (the kit's units).

#include <array>
#include <vector>

#include "QXHavok/phxBoxShape.h"

struct phxCapsuleShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  uint8_t m_reserved[8] = {};
  float m_vertexA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_vertexB[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

class phxCapsuleShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxCapsuleShape();
  ~phxCapsuleShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpCapsuleShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  uint32_t GetCinfoSize() const override { return 48; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  // The convex base's lines, then the class name.
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The capsule's display mesh (6 sides, one segment along the axis, each
  // cap in three rings and a pole) named "phxCapsuleShape" under node.
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;
  // The same mesh for the navmesh builder: vertices (the kit's units) and
  // triangles as three vertex indices and a zero word, outward anticlockwise;
  // both arrays are replaced. Nothing without a kit capsule.
  void GetTriangles(std::vector<hkVector4>& vertices, std::vector<std::array<uint32_t, 4>>& triangles) const;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpCapsuleShape> m_shape;
};
