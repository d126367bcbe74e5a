#pragma once
// NiColorData: an array of colour keys (red, green, blue, alpha) with their
// key type, kept sorted by time (shared between interpolators by reference).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAnimationKey.h"
#include "Platform/Gamebryo/NiObject.h"

class NiColorData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiColorData() = default;

  uint32_t GetNumKeys() const { return static_cast<uint32_t>(m_kKeys.size()); }
  NiAnimationKey::KeyType GetType() const { return m_eType; }
  // The keys, or null when there are none.
  const NiColorKey* GetAnim() const { return m_kKeys.empty() ? nullptr : m_kKeys.data(); }
  const std::vector<NiColorKey>& GetKeys() const { return m_kKeys; }
  void ReplaceAnim(const NiColorKey* keys, uint32_t count, NiAnimationKey::KeyType type) {
    m_kKeys.assign(keys, keys + count);
    m_eType = type;
  }
  // The index of the key at exactly time; without one, a key with the
  // colour interpolated at time is inserted in time order first.
  uint32_t InsertKey(float time);
  // Removes the key at exactly time; false when there is none.
  bool RemoveKey(float time);
  // Sets the colour of the key at index; nothing past the end.
  void SetKeyValue(uint32_t index, const NiColorA& value);

  bool IsEqual(NiObject* other) override;

 private:
  std::vector<NiColorKey> m_kKeys;
  NiAnimationKey::KeyType m_eType = NiAnimationKey::LINKEY;
};

using NiColorDataPtr = NiPointer<NiColorData>;
