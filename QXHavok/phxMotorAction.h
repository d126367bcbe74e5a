#pragma once
// phxMotorAction: the wrapper of the kit's motor, which spins one body
// about an axis of its own (phxUnaryAction). Its record (48 bytes): the
// 16-byte header, the axis (4 x f32; zero), spin rate (0.0), gain (2.0),
// the active byte (1) and 7 zero bytes. The 6 float words are in the
// stream's byte order. The kit motor is always built active, and a saved
// motor carries active 1. Clones scale nothing.

#include "QXHavok/phxUnaryAction.h"

struct phxMotorActionCinfo : phxActionCinfo {
  float m_axis[4] = {0, 0, 0, 0};
  float m_spinRate = 0.0f;
  float m_gain = 2.0f;
  uint8_t m_active = 1;
};

class phxMotorAction : public phxUnaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 48;
  phxMotorAction() = default;
  static NiObject* CreateObject() { return new phxMotorAction(); }

  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;
  // Adds "SpinRate" and "Gain" (0 without a kit motor).
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxMotorActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  uint32_t GetHeaderWords() const override { return 4; }
  phxAction* NewWrapper() const override { return new phxMotorAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxMotorActionCinfo>(from, to);
  }
};
