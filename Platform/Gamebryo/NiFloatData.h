#pragma once
// NiFloatData: an array of float keys with their key type (shared between
// interpolators by reference).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAnimationKey.h"
#include "Platform/Gamebryo/NiObject.h"

class NiFloatData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiFloatData() = default;

  uint32_t GetNumKeys() const { return static_cast<uint32_t>(m_kKeys.size()); }
  NiAnimationKey::KeyType GetType() const { return m_eType; }
  // The keys, or null when there are none.
  const NiFloatKey* GetAnim() const { return m_kKeys.empty() ? nullptr : m_kKeys.data(); }
  void ReplaceAnim(const NiFloatKey* keys, uint32_t count, NiAnimationKey::KeyType type) {
    m_kKeys.assign(keys, keys + count);
    m_eType = type;
  }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

  // The keys, sorted by time; the editors replace or edit them through these.
  const std::vector<NiFloatKey>& GetKeys() const { return m_kKeys; }
  // The index of the key at exactly time; without one, a key with the
  // value interpolated at time is inserted in time order first.
  uint32_t InsertKey(float time);
  // Removes the key at exactly time; false when there is none.
  bool RemoveKey(float time);
  // Sets the value of the key at index; nothing past the end.
  void SetKeyValue(uint32_t index, float value);

 private:
  std::vector<NiFloatKey> m_kKeys;
  NiAnimationKey::KeyType m_eType = NiAnimationKey::LINKEY;
};

using NiFloatDataPtr = NiPointer<NiFloatData>;
