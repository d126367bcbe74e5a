/*
 * Declares a named extra data object that owns its integer array and can hand it out, replace it
 * or stream it.
 */
#pragma once
// NiIntegersExtraData: extra data holding an array of 32-bit integers.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"

class NiIntegersExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiIntegersExtraData() = default;
  explicit NiIntegersExtraData(const NiFixedString& name) : NiExtraData(name) {}

  // Refers to the object's own array, so a later SetArray or load shows through it.
  const std::vector<int32_t>& GetArray() const { return m_kValues; }
  // Copies the values; they must not point into this object's own array, whose storage assign may
  // replace.
  void SetArray(const int32_t* values, uint32_t count) { m_kValues.assign(values, values + count); }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<int32_t> m_kValues;
};
