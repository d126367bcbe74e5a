/*
 * Supplies one animated float, taken from key data or from a single posed value, and presents it
 * to the key-based interpolator interface as one channel. Update hands the value out through its
 * reference parameter beside a bool result, while the key accessors describe the same data by
 * channel index. The pose and the data pointer are set independently, so changing one leaves the
 * other as it was.
 */
#pragma once
// NiFloatInterpolator: a float value from float keys (NiFloatData), or one
// posed value when there is no key data. A posed value of
// NiQuatTransform::INVALID means no value.

#include <cstdint>

#include "Platform/Gamebryo/NiFloatData.h"
#include "Platform/Gamebryo/NiKeyBasedInterpolator.h"

class NiFloatInterpolator : public NiKeyBasedInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiFloatInterpolator() = default;
  explicit NiFloatInterpolator(float poseValue) : m_fFloatValue(poseValue) {}
  // The pose stays at its INVALID default, so null data here leaves an interpolator without a
  // value of either kind.
  explicit NiFloatInterpolator(NiFloatData* data) : m_spFloatData(data) {}

  NiFloatData* GetFloatData() const { return m_spFloatData; }
  void SetFloatData(NiFloatData* data) { m_spFloatData = data; }
  float GetPoseValue() const { return m_fFloatValue; }
  void SetPoseValue(float value) { m_fFloatValue = value; }

  using NiInterpolator::Update;
  // Declaring one Update hides the base's other overloads by name; the using-declaration above
  // keeps them callable on this type.
  bool Update(float time, NiObjectNET* target, float& value) override;
  bool IsFloatValueSupported() const override { return true; }

  uint16_t GetKeyChannelCount() const override { return 1; }
  uint32_t GetKeyCount(uint16_t channel) const override;
  NiAnimationKey::KeyType GetKeyType(uint16_t channel) const override;
  NiAnimationKey::KeyContent GetKeyContent(uint16_t channel) const override;
  const void* GetKeyArray(uint16_t channel) const override;
  uint8_t GetKeyStride(uint16_t channel) const override;
  bool GetChannelPosed(uint16_t channel) const override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiFloatInterpolator* clone, NiCloningProcess& process);

  float m_fFloatValue = NiQuatTransform::INVALID;
  NiFloatDataPtr m_spFloatData;
  uint32_t m_uiLastIdx = 0;
};
