#pragma once
// phxCylinderShape: a cylinder of the kit between the centres of its end
// caps, counted. The kit cylinder always gets the convex radius 0.05; the
// record's radius is stored and filled back only.
//
// Its record, the whole model-file block (64 bytes): u32 material, f32
// convex radius, 8 reserved bytes, vertices A and B (f32 x4 each, swapped in
// other-order streams), f32 cylinder radius (always stored in the file's own
// little-endian order), 12 reserved bytes. Below studio version 47 the
// vertices, the cylinder radius and the radius are ten times too large.

#include <atomic>
#include <memory>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxBoxShape.h"

struct phxCylinderShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  uint8_t m_reserved[8] = {};
  float m_vertexA[4] = {0, 0, 0, 0};
  float m_vertexB[4] = {1, 0, 0, 0};
  float m_cylinderRadius = 0.0f;
  uint8_t m_reservedEnd[12] = {};
};

class phxCylinderShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxCylinderShape();
  ~phxCylinderShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpCylinderShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  bool ReplaceKitShape(const std::shared_ptr<hkpShape>& shape) override { return ReplaceKitShapeOf(m_shape, shape); }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetCinfoSize() const override { return 64; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpCylinderShape> m_shape;
};
