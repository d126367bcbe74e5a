#pragma once
// NiAlphaProperty: alpha blending and alpha testing state. The flag word packs
// blending on (bit 0), the source and destination blend modes (bits 1-4, 5-8),
// testing on (bit 9) and the test function (bits 10-12); the reference value
// is the test threshold.

#include <cstdint>

#include "Platform/Gamebryo/NiProperty.h"

class NiAlphaProperty : public NiProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  int Type() const override { return ALPHA; }
  uint16_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint16_t flags) { m_uFlags = flags; }
  bool GetAlphaBlending() const { return (m_uFlags & 1) != 0; }
  void SetAlphaBlending(bool on) { m_uFlags = static_cast<uint16_t>(on ? (m_uFlags | 1) : (m_uFlags & ~1)); }
  uint8_t GetTestRef() const { return m_ucTestRef; }
  void SetTestRef(uint8_t reference) { m_ucTestRef = reference; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  // Blending off, source alpha / inverse source alpha, testing off.
  uint16_t m_uFlags = 0x00EC;
  uint8_t m_ucTestRef = 0;
};
