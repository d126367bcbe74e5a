#pragma once
// NiLight: the base of the kit's lights, a scene object with ambient, diffuse
// and specular colours, a dimmer (1.0 by default) and a fourth colour, the
// effect-lighting colour that the sky gives the sun (black by default, kept
// in memory only: model files do not hold it). The renderer reads the
// red component of the specular colour as the light's radius (world units).

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiColor.h"

class NiLight : public NiAVObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  const NiColor& GetAmbientColor() const { return m_kAmb; }
  void SetAmbientColor(const NiColor& colour) { m_kAmb = colour; }
  const NiColor& GetDiffuseColor() const { return m_kDiff; }
  void SetDiffuseColor(const NiColor& colour) { m_kDiff = colour; }
  const NiColor& GetSpecularColor() const { return m_kSpec; }
  void SetSpecularColor(const NiColor& colour) { m_kSpec = colour; }
  const NiColor& GetEffectLightingColor() const { return m_kEffect; }
  void SetEffectLightingColor(const NiColor& colour) { m_kEffect = colour; }
  float GetDimmer() const { return m_fDimmer; }
  void SetDimmer(float dimmer) { m_fDimmer = dimmer; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  NiLight() = default;
  void CopyMembers(NiLight* clone, NiCloningProcess& process);

 private:
  float m_fDimmer = 1.0f;
  NiColor m_kAmb;
  NiColor m_kDiff;
  NiColor m_kSpec;
  NiColor m_kEffect;
};

using NiLightPtr = NiPointer<NiLight>;
