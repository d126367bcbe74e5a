/*
 * Declares a NiExtraData subclass whose one added member is a string, read and replaced through
 * GetValue and SetValue and carried along by the streaming, comparison, viewer and cloning
 * overrides.
 */
#pragma once
// NiStringExtraData: extra data holding one interned string.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"

class NiStringExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiStringExtraData() = default;
  explicit NiStringExtraData(const NiFixedString& name) : NiExtraData(name) {}

  // Refers to the member itself, so a caller that keeps the reference sees later SetValue calls.
  const NiFixedString& GetValue() const { return m_kString; }
  void SetValue(const NiFixedString& value) { m_kString = value; }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiFixedString m_kString;
};
