#pragma once
// NiSpotLight: a point light limited to a cone along the object's x axis:
// the outer spot angle (degrees, half the cone) and the fall-off exponent.

#include "Platform/Gamebryo/NiPointLight.h"

class NiSpotLight : public NiPointLight {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiSpotLight() = default;

  float GetSpotAngle() const { return m_fOuterSpotAngle; }
  void SetSpotAngle(float degrees) { m_fOuterSpotAngle = degrees; }
  float GetSpotExponent() const { return m_fSpotExponent; }
  void SetSpotExponent(float exponent) { m_fSpotExponent = exponent; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  float m_fOuterSpotAngle = 0.0f;
  float m_fSpotExponent = 1.0f;
};

using NiSpotLightPtr = NiPointer<NiSpotLight>;
