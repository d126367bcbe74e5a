#pragma once
// NiFogProperty: the fog of a scene: a flag word (bit 0 fog on), the fog depth
// (1.0 by default, a fraction of the view range), the fog colour and a second
// colour (the far colour the shaders blend towards).

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiProperty.h"

class NiFogProperty : public NiProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiFogProperty() = default;

  int Type() const override { return FOG; }
  uint16_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint16_t flags) { m_uFlags = flags; }
  bool GetFog() const { return (m_uFlags & 1) != 0; }
  void SetFog(bool on) { m_uFlags = static_cast<uint16_t>(on ? (m_uFlags | 1) : (m_uFlags & ~1)); }
  float GetDepth() const { return m_fDepth; }
  void SetDepth(float depth) { m_fDepth = depth; }
  const NiColor& GetFogColor() const { return m_kColor; }
  void SetFogColor(const NiColor& colour) { m_kColor = colour; }
  const NiColor& GetFarColor() const { return m_kFarColor; }
  void SetFarColor(const NiColor& colour) { m_kFarColor = colour; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  void CopyMembers(NiFogProperty* clone, NiCloningProcess& process);

 private:
  uint16_t m_uFlags = 0;
  float m_fDepth = 1.0f;
  NiColor m_kColor;
  NiColor m_kFarColor;
};

using NiFogPropertyPtr = NiPointer<NiFogProperty>;
