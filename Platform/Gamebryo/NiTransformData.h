/*
 * Holds the key arrays that NiTransformInterpolator evaluates. A Replace call or LoadBinary fills
 * a channel's array and key type together, and the getters hand out the count, the type and a bare
 * pointer into the vector. Such a pointer holds until that channel is replaced or loaded again, or
 * the object is destroyed.
 */
#pragma once
// NiTransformData: the keys of a transform channel: rotation, position and
// scale keys, each array with its own key type.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAnimationKey.h"
#include "Platform/Gamebryo/NiObject.h"

class NiTransformData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiTransformData() = default;

  uint32_t GetNumRotKeys() const { return static_cast<uint32_t>(m_kRotKeys.size()); }
  uint32_t GetNumPosKeys() const { return static_cast<uint32_t>(m_kPosKeys.size()); }
  uint32_t GetNumScaleKeys() const { return static_cast<uint32_t>(m_kScaleKeys.size()); }
  NiAnimationKey::KeyType GetRotType() const { return m_eRotType; }
  NiAnimationKey::KeyType GetPosType() const { return m_ePosType; }
  NiAnimationKey::KeyType GetScaleType() const { return m_eScaleType; }
  // The keys, or null when there are none.
  const NiRotKey* GetRotAnim() const { return m_kRotKeys.empty() ? nullptr : m_kRotKeys.data(); }
  const NiPosKey* GetPosAnim() const { return m_kPosKeys.empty() ? nullptr : m_kPosKeys.data(); }
  const NiFloatKey* GetScaleAnim() const { return m_kScaleKeys.empty() ? nullptr : m_kScaleKeys.data(); }
  // Copies count keys, so the caller keeps its own array. The keys must not lie in this channel's
  // current array, which assign does not allow. A count of 0 empties the channel but still stores
  // the type.
  void ReplaceRotAnim(const NiRotKey* keys, uint32_t count, NiAnimationKey::KeyType type) {
    m_kRotKeys.assign(keys, keys + count);
    m_eRotType = type;
  }
  void ReplacePosAnim(const NiPosKey* keys, uint32_t count, NiAnimationKey::KeyType type) {
    m_kPosKeys.assign(keys, keys + count);
    m_ePosType = type;
  }
  void ReplaceScaleAnim(const NiFloatKey* keys, uint32_t count, NiAnimationKey::KeyType type) {
    m_kScaleKeys.assign(keys, keys + count);
    m_eScaleType = type;
  }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

 private:
  std::vector<NiRotKey> m_kRotKeys;
  std::vector<NiPosKey> m_kPosKeys;
  std::vector<NiFloatKey> m_kScaleKeys;
  // The types start as LINKEY, which says nothing about keys being present; the counts tell that.
  NiAnimationKey::KeyType m_eRotType = NiAnimationKey::LINKEY;
  NiAnimationKey::KeyType m_ePosType = NiAnimationKey::LINKEY;
  NiAnimationKey::KeyType m_eScaleType = NiAnimationKey::LINKEY;
};

using NiTransformDataPtr = NiPointer<NiTransformData>;
