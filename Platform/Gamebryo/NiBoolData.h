/*
 * Holds bool keys and their type in one object that interpolators can share by smart pointer. Keys
 * are replaced as a whole, not edited singly.
 */
#pragma once
// NiBoolData: an array of bool keys (visibility and other on/off channels).
// Bool keys always step.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAnimationKey.h"
#include "Platform/Gamebryo/NiObject.h"

class NiBoolData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiBoolData() = default;

  uint32_t GetNumKeys() const { return static_cast<uint32_t>(m_kKeys.size()); }
  NiAnimationKey::KeyType GetType() const { return m_eType; }
  // The pointer goes stale once ReplaceAnim or LoadBinary refills the vector, so fetch it again
  // after either.
  const NiBoolKey* GetAnim() const { return m_kKeys.empty() ? nullptr : m_kKeys.data(); }
  // Copies count keys; a count of 0 empties the array and GetAnim then gives null.
  void ReplaceAnim(const NiBoolKey* keys, uint32_t count, NiAnimationKey::KeyType type) {
    m_kKeys.assign(keys, keys + count);
    m_eType = type;
  }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

 private:
  std::vector<NiBoolKey> m_kKeys;
  NiAnimationKey::KeyType m_eType = NiAnimationKey::STEPKEY;
};

using NiBoolDataPtr = NiPointer<NiBoolData>;
