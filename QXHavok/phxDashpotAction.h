#pragma once
// phxDashpotAction: the wrapper of the kit's dashpot, a damped spring that
// pulls a point of body A and a point of body B together (phxBinaryAction).
// Its record (64 bytes): the 16-byte header, point 0 in A's space and
// point 1 in B's space (4 x f32 each), strength (0.1), damping (0.01), then
// 8 zero bytes. The 10 float words are in the stream's byte order.

#include "QXHavok/phxBinaryAction.h"

struct phxDashpotActionCinfo : phxActionCinfo {
  float m_point[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  float m_strength = 0.1f;
  float m_damping = 0.01f;
};

class phxDashpotAction : public phxBinaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 64;
  phxDashpotAction() = default;
  static NiObject* CreateObject() { return new phxDashpotAction(); }

  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxDashpotActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  phxAction* NewWrapper() const override { return new phxDashpotAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxDashpotActionCinfo>(from, to);
  }
  // Both points (all four components) scale.
  void ScaleRecord(phxActionCinfo& info, float scale) const override;
};
