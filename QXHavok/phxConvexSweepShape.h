#pragma once
// phxConvexSweepShape: an old shape kind still accepted in model files. Its
// block (a u32 link id, then a 20-byte record: u32 material, f32 radius, a
// u32 and two f32 nothing reads) is read and dropped: it never gets a kit
// shape and is never written.

#include "QXHavok/phxBoxShape.h"

struct phxConvexSweepShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = phxConvexShape::kDefaultConvexRadius;
  uint32_t m_unused = 0;
  float m_unusedA = 20.0f;
  float m_unusedB = 5.0f;
};

class phxConvexSweepShape : public phxConvexShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxConvexSweepShape() = default;
  ~phxConvexSweepShape() override;
  static NiObject* CreateObject();

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  // Never saved: the object does not register itself.
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  uint32_t GetCinfoSize() const override { return 20; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
};
