#pragma once
// phxConvexVerticesShape: a convex hull of the kit given by its points and
// face planes, counted; draws its hull in the collision display.
//
// Its block: the 32-byte record (u32 material, f32 convex radius, then two
// empty array headers written 0, 0, 0x80000000 and ignored when read), then
// the points and the planes (normal x, y, z, distance w) as vector arrays.
// Below studio version 47 the points, plane distances and radius are ten
// times too large.

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxBoxShape.h"

struct phxConvexVerticesShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  std::vector<hkVector4> m_vertices;
  std::vector<hkVector4> m_planes;
};

class phxConvexVerticesShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxConvexVerticesShape();
  ~phxConvexVerticesShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpConvexVerticesShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  bool ReplaceKitShape(const std::shared_ptr<hkpShape>& shape) override { return ReplaceKitShapeOf(m_shape, shape); }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void FreeCinfo(bool free) override;
  uint32_t GetCinfoSize() const override { return 32; }
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpConvexVerticesShape> m_shape;
};
