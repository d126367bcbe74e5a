#pragma once
// phxOrientHingedBodyAction: the model-file wrapper of the engine's
// hkOrientHingedBodyAction (phxUnaryAction). Its record (64 bytes): the
// 16-byte header, the hinge axis and the forward axis (body space, 4 x f32
// each; zero), strength (0.5), damping (0.1), then 8 zero bytes. The 10
// float words are in the stream's byte order. The kit action starts
// inactive with a zero target: an action from a file does nothing until its
// owner sets both. Clones scale nothing.

#include "QXHavok/phxUnaryAction.h"

class hkOrientHingedBodyAction;

struct phxOrientHingedBodyActionCinfo : phxActionCinfo {
  float m_hingeAxis[4] = {0, 0, 0, 0};
  float m_forwardAxis[4] = {0, 0, 0, 0};
  float m_strength = 0.5f;
  float m_damping = 0.1f;
};

class phxOrientHingedBodyAction : public phxUnaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 64;
  phxOrientHingedBodyAction() = default;
  static NiObject* CreateObject() { return new phxOrientHingedBodyAction(); }

  hkOrientHingedBodyAction* GetOrientAction() const;
  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxOrientHingedBodyActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  uint32_t GetHeaderWords() const override { return 4; }
  phxAction* NewWrapper() const override { return new phxOrientHingedBodyAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxOrientHingedBodyActionCinfo>(from, to);
  }
};
