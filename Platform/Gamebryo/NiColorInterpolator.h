#pragma once
// NiColorInterpolator: a colour (NiColorA) from colour keys (NiColorData),
// or one posed colour when there is no key data. Like the float
// interpolator, the last-update time is a cache that callers may reset
// (SetLastTime) to have the value recomputed.

#include <cstdint>

#include "Platform/Gamebryo/NiColorData.h"
#include "Platform/Gamebryo/NiKeyBasedInterpolator.h"

class NiColorInterpolator : public NiKeyBasedInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiColorInterpolator() = default;
  explicit NiColorInterpolator(NiColorData* data) : m_spColorData(data) {}

  NiColorData* GetColorData() const { return m_spColorData; }
  void SetColorData(NiColorData* data) { m_spColorData = data; }
  const NiColorA& GetPoseValue() const { return m_kColorValue; }
  // A posed colour; it is the value while there are no keys.
  void SetPoseValue(const NiColorA& value) {
    m_kColorValue = value;
    m_bPosed = true;
  }

  using NiInterpolator::Update;
  // The colour at time: from the keys, else the posed colour; false when there is neither.
  bool Update(float time, NiObjectNET* target, NiColorA& value);

  uint16_t GetKeyChannelCount() const override { return 1; }
  uint32_t GetKeyCount(uint16_t channel) const override;
  NiAnimationKey::KeyType GetKeyType(uint16_t channel) const override;
  NiAnimationKey::KeyContent GetKeyContent(uint16_t channel) const override;
  const void* GetKeyArray(uint16_t channel) const override;
  uint8_t GetKeyStride(uint16_t channel) const override;
  bool GetChannelPosed(uint16_t channel) const override;

  bool IsEqual(NiObject* other) override;

 private:
  NiColorA m_kColorValue;
  bool m_bPosed = false;
  NiColorDataPtr m_spColorData;
  uint32_t m_uiLastIdx = 0;
};

using NiColorInterpolatorPtr = NiPointer<NiColorInterpolator>;
