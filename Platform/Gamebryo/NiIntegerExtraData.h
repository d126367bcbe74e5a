/*
 * Declares a named extra data object whose single integer can be set directly or filled from a
 * stream.
 */
#pragma once
// NiIntegerExtraData: extra data holding one 32-bit integer.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"

class NiIntegerExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The library's block table lists this under the class name; the new object holds 0 until
  // LoadBinary or SetValue changes it.
  static NiObject* CreateObject();

  NiIntegerExtraData() = default;
  explicit NiIntegerExtraData(const NiFixedString& name) : NiExtraData(name) {}

  int32_t GetValue() const { return m_iValue; }
  void SetValue(int32_t value) { m_iValue = value; }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  int32_t m_iValue = 0;
};
