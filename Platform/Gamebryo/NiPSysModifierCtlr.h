#pragma once
// NiPSysModifierCtlr: a single-interpolator controller whose target is a
// particle system and which drives one of its modifiers, found by name.
// The modifier pointer is looked up when the target is set and after loading.
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiSingleInterpController.h"

class NiPSysModifier;
class NiParticleSystem;

class NiPSysModifierCtlr : public NiSingleInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  const NiFixedString& GetModifierName() const { return m_kModifierName; }
  // Sets the name and looks the modifier up in the target system.
  void SetModifierName(const NiFixedString& name);
  NiPSysModifier* GetModifier() const { return m_pkModifier; }
  NiParticleSystem* GetSystem() const;

  void SetTarget(NiObjectNET* target) override;
  // Only particle systems.
  bool TargetIsRequiredType() const override;
  // Float interpolators (and blends of them).
  bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const override;
  NiInterpolator* CreatePoseInterpolator(uint16_t index = 0) override;

  // Block: the single-interpolator controller's, then the modifier name.
  void LoadBinary(NiStream& stream) override;
  void PostLinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // With a target on both sides, the clone's modifier becomes the clone of this one's (else stays it).
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiPSysModifierCtlr() = default;
  void CopyMembers(NiPSysModifierCtlr* clone, NiCloningProcess& process);
  void FindModifier();

  NiFixedString m_kModifierName;
  NiPSysModifier* m_pkModifier = nullptr;
};
