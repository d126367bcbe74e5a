#pragma once
// The convex shape wrappers' bases and phxBoxShape, a box of the physics
// kit, counted. A convex shape has a convex radius (the kit's skin around
// the core shape). Sizes are in the kit's units.
//
// The box's record, the exact payload of its model-file block (32 bytes,
// little-endian): u32 material, f32 convex radius, 8 reserved bytes, f32 x4
// half extents.

#include <atomic>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxSerializable.h"

class phxSphereRepShape : public phxShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  phxSphereRepShape() = default;
};

class phxConvexShape : public phxSphereRepShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The radius every convex shape gets when built empty.
  static constexpr float kDefaultConvexRadius = 0.05f;
  // Files older than this studio version give sizes ten times too large.
  static constexpr uint32_t kFirstMetricVersion = 47;
  // A size read from a file of the stream's version, in the kit's units.
  static float ToCurrentScale(float size, uint32_t version) { return version < kFirstMetricVersion ? size * 0.1f : size; }

 protected:
  phxConvexShape() = default;
};

struct phxBoxShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  uint8_t m_reserved[8] = {};
  float m_halfExtents[4] = {1.0f, 1.0f, 1.0f, 0.0f};
};

class phxBoxShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Empty, for the model stream: the block's link creates the box.
  phxBoxShape();
  // Half extents and convex radius in the kit's units.
  phxBoxShape(const hkVector4& halfExtents, float radius);
  // A box of world-unit half extents, converted to the kit's units, with no convex radius.
  explicit phxBoxShape(const NiPoint3& worldHalfExtents);
  ~phxBoxShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpBoxShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  bool ReplaceKitShape(const std::shared_ptr<hkpShape>& shape) override { return ReplaceKitShapeOf(m_shape, shape); }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetCinfoSize() const override { return 32; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpBoxShape> m_shape;
};
