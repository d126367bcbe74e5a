#pragma once
// phxSphereShape: a sphere of the kit, counted; its convex radius is the
// sphere's radius.
//
// Its record, the whole model-file block (8 bytes): u32 material, f32
// radius (ten times too large below studio version 47).

#include <atomic>
#include <memory>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxBoxShape.h"

class NiColorA;
class NiNode;

struct phxSphereShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
};

class phxSphereShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Empty, for the model stream.
  phxSphereShape();
  // Built at once from a record.
  explicit phxSphereShape(const phxSphereShapeCinfo& cinfo);
  // Built at once with material 0; sceneUnits: radius is in world units (converted), else in the kit's.
  phxSphereShape(float radius, bool sceneUnits);
  ~phxSphereShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpSphereShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  uint32_t GetCinfoSize() const override { return 8; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpSphereShape> m_shape;
};
