#pragma once
// QXLookIKNote: start or stop aiming the head at the look target, with a
// gain. Text form: "LookIK <gain, four characters> Start|Stop", for example
// "LookIK 0.50 Start". Stream after the note's fields: f32 gain, u32 state.

#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"

class QXLookIKNote : public QXAnimNote {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXLookIKNote() : QXAnimNote(LOOK_IK) {}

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
  float m_fGain = 0.0f;
  uint32_t m_uiState = STATE_NONE;
};
