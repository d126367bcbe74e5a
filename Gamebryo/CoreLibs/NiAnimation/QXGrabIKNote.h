#pragma once
// QXGrabIKNote: start or stop reaching for the grab target with the left or
// right arm, with a gain. Text form: "GrabIK L|R <gain, four characters>
// Start|Stop", for example "GrabIK R 1.00 Stop". Stream after the note's
// fields: u32 arm, f32 gain, u32 state.

#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"

class QXGrabIKNote : public QXAnimNote {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  enum Arm : uint32_t { ARM_LEFT = 0, ARM_RIGHT = 1 };

  QXGrabIKNote() : QXAnimNote(GRAB_IK) {}

  uint32_t GetArm() const { return m_uiArm; }
  float GetGain() const { return m_fGain; }
  uint32_t GetState() const { return m_uiState; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Parses the text form; a text of another note kind only sets the time.
  bool FromTextKey(const NiTextKey& key) override;

 private:
  uint32_t m_uiArm = ARM_LEFT;
  float m_fGain = 0.0f;
  uint32_t m_uiState = STATE_NONE;
};
