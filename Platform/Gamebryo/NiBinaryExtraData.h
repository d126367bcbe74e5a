/*
 * Declares extra data that owns its bytes in a vector and takes part in streaming, comparison and
 * cloning through overrides.
 */
#pragma once
// NiBinaryExtraData: extra data holding a block of bytes.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"

class NiBinaryExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiBinaryExtraData() = default;
  explicit NiBinaryExtraData(const NiFixedString& name) : NiExtraData(name) {}

  // The reference follows the member, so a later SetValue or LoadBinary changes what it shows.
  const std::vector<uint8_t>& GetValue() const { return m_kData; }
  // Copies size bytes and drops the former contents, so the caller keeps ownership of data.
  void SetValue(const void* data, uint32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_kData.assign(bytes, bytes + size);
  }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<uint8_t> m_kData;
};
