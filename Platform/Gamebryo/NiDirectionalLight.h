#pragma once
// NiDirectionalLight: a light from one direction (the object's x axis) with
// ambient, diffuse and specular colours and a dimmer. Not streamed here.

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiColor.h"

class NiDirectionalLight : public NiAVObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  NiDirectionalLight() = default;

  const NiColor& GetAmbientColor() const { return m_kAmb; }
  void SetAmbientColor(const NiColor& colour) { m_kAmb = colour; }
  const NiColor& GetDiffuseColor() const { return m_kDiff; }
  void SetDiffuseColor(const NiColor& colour) { m_kDiff = colour; }
  const NiColor& GetSpecularColor() const { return m_kSpec; }
  void SetSpecularColor(const NiColor& colour) { m_kSpec = colour; }
  float GetDimmer() const { return m_fDimmer; }
  void SetDimmer(float dimmer) { m_fDimmer = dimmer; }

 private:
  NiColor m_kAmb;
  NiColor m_kDiff;
  NiColor m_kSpec;
  float m_fDimmer = 1.0f;
};

using NiDirectionalLightPtr = NiPointer<NiDirectionalLight>;
