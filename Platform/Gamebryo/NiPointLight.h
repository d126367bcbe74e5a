/*
 * Holds three attenuation factors beside the inherited light state. The setters store what they
 * are given, with no range check. A further factor would also have to be handled in load, save,
 * IsEqual and CopyMembers.
 */
#pragma once
// NiPointLight: a light at the object's world position with constant, linear
// and quadratic attenuation (1, 0, 0 by default).

#include "Platform/Gamebryo/NiLight.h"

class NiPointLight : public NiLight {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPointLight() = default;

  float GetConstantAttenuation() const { return m_fAtten0; }
  void SetConstantAttenuation(float value) { m_fAtten0 = value; }
  float GetLinearAttenuation() const { return m_fAtten1; }
  void SetLinearAttenuation(float value) { m_fAtten1 = value; }
  float GetQuadraticAttenuation() const { return m_fAtten2; }
  void SetQuadraticAttenuation(float value) { m_fAtten2 = value; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  // Hides the NiLight function of this name, so the implementation calls that one explicitly to
  // copy the inherited state.
  void CopyMembers(NiPointLight* clone, NiCloningProcess& process);

 private:
  float m_fAtten0 = 1.0f;
  float m_fAtten1 = 0.0f;
  float m_fAtten2 = 0.0f;
};

using NiPointLightPtr = NiPointer<NiPointLight>;
