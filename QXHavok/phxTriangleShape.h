#pragma once
// phxTriangleShape: one triangle of the kit with a convex radius, counted.
//
// Its record, the whole model-file block (64 bytes): u32 material, f32
// convex radius, 8 reserved bytes, then vertices A, B and C (f32 x4 each,
// swapped in other-order streams). Below studio version 47 the vertices and
// the radius are ten times too large.

#include <atomic>
#include <memory>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxBoxShape.h"

struct phxTriangleShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  uint8_t m_reserved[8] = {};
  float m_vertices[3][4] = {};
};

class phxTriangleShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxTriangleShape();
  ~phxTriangleShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpTriangleShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  uint32_t GetCinfoSize() const override { return 64; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpTriangleShape> m_shape;
};
