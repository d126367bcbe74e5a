#pragma once
// phxConvexTranslateShape: one convex child shape wrapper moved by a
// translation (the kit's convex translate shape), counted. It holds its
// child wrapper while it holds its kit shape and takes the child's
// material. Without a child (a link naming nothing, a child without kit
// shape) it has no kit shape.
//
// Its block: the child wrapper's link id, then the 32-byte record: u32
// material, f32 convex radius (unused by the kit), u32 child slot (0 in a
// file), 4 reserved bytes, f32 x4 translation (swapped in other-order
// streams; ten times too large below studio version 47).

#include <atomic>
#include <memory>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxConvexChildShape.h"

struct phxConvexTranslateShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  uint32_t m_childSlot = 0;
  uint8_t m_reserved[4] = {};
  float m_translation[4] = {0, 0, 0, 0};
};

class phxConvexTranslateShape : public phxConvexChildShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxConvexTranslateShape();
  ~phxConvexTranslateShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpConvexTranslateShape>& GetShape() const { return m_shape; }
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
  std::shared_ptr<hkpConvexTranslateShape> m_shape;
};
