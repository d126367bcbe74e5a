/*
 * Keeps an ordered list of strings that is replaced as a whole and read by index, with GetCount
 * giving the bound. Comparison and cloning are overridden to include the list; streaming is not.
 */
#pragma once
// NiStringsExtraData: extra data holding a list of strings.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"

class NiStringsExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiStringsExtraData() = default;
  NiStringsExtraData(const NiFixedString& name, std::vector<std::string> strings)
      : NiExtraData(name), m_kStrings(std::move(strings)) {}

  uint32_t GetCount() const { return static_cast<uint32_t>(m_kStrings.size()); }
  // The string at index, or null past the end.
  const char* GetAt(uint32_t index) const { return index < m_kStrings.size() ? m_kStrings[index].c_str() : nullptr; }
  // Pointers obtained from GetAt must not be used after this call, because the strings they point
  // into are replaced.
  void SetStrings(std::vector<std::string> strings) { m_kStrings = std::move(strings); }

  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<std::string> m_kStrings;
};
