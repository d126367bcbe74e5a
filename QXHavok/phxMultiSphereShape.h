#pragma once
// phxMultiSphereShape: up to eight spheres of the kit in one shape, counted.
//
// Its block: the 16-byte record (u32 material, then an empty array header
// written 0, 0, 0x80000000 and ignored when read), then the spheres as a
// vector array (centre x, y, z and radius w each). A block of more than
// eight spheres is refused with a HAVOK warning. Blocks below studio version
// 47 are used as stored (stored files rely on it).

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/phxBoxShape.h"

struct phxMultiSphereShapeCinfo {
  uint32_t m_material = 0;
  std::vector<hkVector4> m_spheres;
};

class phxMultiSphereShape : public phxSphereRepShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static const char* const kTooManySpheresWarning;
  phxMultiSphereShape();
  ~phxMultiSphereShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpMultiSphereShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void FreeCinfo(bool free) override;
  uint32_t GetCinfoSize() const override { return 16; }
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpMultiSphereShape> m_shape;
};

// The empty array header of a record in a block.
void phxReadArrayHeader(NiStream& stream);
void phxWriteArrayHeader(NiStream& stream, bool swapped);
