#pragma once
// QXFogProperty: the fog of a shadow scene, the kit fog property with the
// distances and colours the shaders read: fog start and end (world units),
// two further distances, a four-float record, a colour and two factors.
// A new one starts at (1 - depth * 0.83) * 163840 and ends at 163840.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiFogProperty.h"

class QXFogProperty : public NiFogProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXFogProperty();

  float GetStartDistance() const { return m_fStartDistance; }
  void SetStartDistance(float distance) { m_fStartDistance = distance; }
  float GetEndDistance() const { return m_fEndDistance; }
  void SetEndDistance(float distance) { m_fEndDistance = distance; }
  float GetFurtherDistance(uint32_t index) const { return m_afFurtherDistances[index < 2 ? index : 0]; }
  void SetFurtherDistance(uint32_t index, float distance) {
    if (index < 2) m_afFurtherDistances[index] = distance;
  }
  const float* GetExtraRecord() const { return m_afExtra; }
  const NiColor& GetExtraColor() const { return m_kColor; }
  void SetExtraColor(const NiColor& colour) { m_kColor = colour; }
  float GetFactor(uint32_t index) const { return m_afFactors[index < 2 ? index : 0]; }
  void SetFactor(uint32_t index, float factor) {
    if (index < 2) m_afFactors[index] = factor;
  }

  // A new QXFogProperty with only the kit's members copied.
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The kit's strings, then "fog start distance" and "fog end distance".
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  float m_fStartDistance;
  float m_fEndDistance;
  float m_afFurtherDistances[2] = {0.0f, 0.0f};
  float m_afExtra[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  NiColor m_kColor;
  float m_afFactors[2] = {1.0f, 1.0f};
};

using QXFogPropertyPtr = NiPointer<QXFogProperty>;
