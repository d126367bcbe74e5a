#pragma once
// QXPSysSubTexModifier: steps each particle through the frames of a
// sub-texture (flip-book) sheet. A particle gets a frame count when it is
// new; each time its life fraction times that count reaches a new step it
// moves to the next frame, wrapping from "End Frame" to "Loop Start Frame".
// The current step and the frame count live in the particle's two info words
// (step 0xFFFF for a new particle).
#include "Platform/Gamebryo/NiPSysModifier.h"

class QXPSysSubTexModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysSubTexModifier() = default;

  bool Update(float time, NiParticlesData* data) override;

  // Block: the modifier's, then the seven floats in the order below.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

  float m_fStartFrame = 0.0f;
  float m_fStartFrameFudge = 0.0f;
  float m_fEndFrame = 0.0f;
  float m_fLoopStartFrame = 0.0f;
  float m_fLoopStartFrameFudge = 0.0f;
  float m_fFrameCount = 0.0f;
  float m_fFrameCountFudge = 0.0f;
};
