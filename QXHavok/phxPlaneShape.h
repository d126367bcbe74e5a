#pragma once
// phxPlaneShape: a bounded plane of the kit, counted.
//
// Its record, the whole model-file block (64 bytes): u32 material, 12
// reserved bytes, the plane (normal x, y, z and the constant w, ignored when
// the kit plane is made: the kit takes -(normal . centre)), the half extents
// and the centre of the box bounding the plane (f32 x4 each; the three
// vectors swapped in other-order streams). Below studio version 47 the half
// extents and centre are ten times too large.

#include <atomic>
#include <memory>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxHeightFieldShape.h"

struct phxPlaneShapeCinfo {
  uint32_t m_material = 0;
  uint8_t m_reserved[12] = {};
  float m_plane[4] = {};
  float m_halfExtents[4] = {};
  float m_centre[4] = {};
};

class phxPlaneShape : public phxHeightFieldShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxPlaneShape();
  ~phxPlaneShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpPlaneShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }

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

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpPlaneShape> m_shape;
};
