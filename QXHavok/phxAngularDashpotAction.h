#pragma once
// phxAngularDashpotAction: the wrapper of the kit's angular dashpot, a
// damped spring that keeps body B turned by a rotation against body A
// (phxBinaryAction). Its record (48 bytes): the 16-byte header, the
// rotation (quaternion x, y, z, w; identity), strength (0.1), damping
// (0.01), then 8 zero bytes. The 6 float words are in the stream's byte
// order. Clones scale nothing.

#include "QXHavok/phxBinaryAction.h"

struct phxAngularDashpotActionCinfo : phxActionCinfo {
  float m_rotation[4] = {0, 0, 0, 1};
  float m_strength = 0.1f;
  float m_damping = 0.01f;
};

class phxAngularDashpotAction : public phxBinaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 48;
  phxAngularDashpotAction() = default;
  static NiObject* CreateObject() { return new phxAngularDashpotAction(); }

  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxAngularDashpotActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  phxAction* NewWrapper() const override { return new phxAngularDashpotAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxAngularDashpotActionCinfo>(from, to);
  }
};
