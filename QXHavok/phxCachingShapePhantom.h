#pragma once
// phxCachingShapePhantom ("phxCachingShapePhantom" in model files): the
// wrapper of the kit's caching shape phantom, a shape at a transform that
// keeps the bodies it overlaps. Counted; UI thread.
//
// Block: the world-object block (shape link, the 24-byte record), 8 reserved
// bytes (zero), then the transform: three rotation columns and the
// translation, 4 x f32 each, every word converted in the other byte order
// (96 record bytes).
//
// CastRayThroughPhantom runs a world ray against the phantom's cached bodies
// only, honouring the collision-layer filter, and keeps the nearest hit.

#include <atomic>

#include "Platform/Havok/hkpCachingShapePhantom.h"
#include "QXHavok/phxShapePhantom.h"

struct phxCachingShapePhantomCinfo : phxWorldObjectCinfo {
  phxCachingShapePhantomCinfo() { m_broadphaseType = 2; }
  hkTransform m_transform;
};

// A ray through a phantom: world positions (physics units) and the ray's filter info.
struct phxPhantomRayInput {
  hkVector4 m_from;
  hkVector4 m_to;
  bool m_enableShapeCollectionFilter = false;
  uint32_t m_filterInfo = 0;
};

// Its result; the fraction and the body stay as they were when nothing is hit.
struct phxPhantomRayOutput {
  hkVector4 m_normal;
  float m_hitFraction = 1.0f;
  int32_t m_shapeKey = -1;
  const hkpRigidBody* m_rootCollidable = nullptr;
};

// True when something was hit.
bool CastRayThroughPhantom(hkpCachingShapePhantom& phantom, const phxPhantomRayInput& input, phxPhantomRayOutput& output);

class phxCachingShapePhantom : public phxShapePhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxCachingShapePhantom();
  ~phxCachingShapePhantom() override;
  static NiObject* CreateObject() { return new phxCachingShapePhantom(); }
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  // The kit phantom, or null before the record made it (or without a shape).
  hkpCachingShapePhantom* GetCachingPhantom() const { return static_cast<hkpCachingShapePhantom*>(m_havokObject); }
  void GetRotation(NiQuaternion& out) const override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetCinfoSize() const override { return kPhantomRecordSize + 64; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;

 protected:
  bool GetKitTransform(hkTransform& out) const override;
  void SetKitTransform(const hkTransform& transform) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
};
