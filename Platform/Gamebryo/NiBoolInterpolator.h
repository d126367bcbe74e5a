/*
 * Yields an on/off value for a time through Update and describes its keys through the
 * single-channel key queries. The state is a byte rather than a bool, so that "no value" fits
 * beside false and true. Key data is held through a counted pointer, so several interpolators can
 * share one NiBoolData.
 */
#pragma once
// NiBoolInterpolator: an on/off value from bool keys (NiBoolData), or one
// posed value when there is no key data.

#include <cstdint>

#include "Platform/Gamebryo/NiBoolData.h"
#include "Platform/Gamebryo/NiKeyBasedInterpolator.h"

class NiBoolInterpolator : public NiKeyBasedInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // The posed value byte: 0 false, 1 true, INVALID_BOOL no value.
  static constexpr uint8_t INVALID_BOOL = 2;

  NiBoolInterpolator() = default;
  // Stores exactly 1 or 0, so an interpolator built this way never starts out as INVALID_BOOL.
  explicit NiBoolInterpolator(bool poseValue) : m_bBoolValue(poseValue ? 1 : 0) {}
  explicit NiBoolInterpolator(NiBoolData* data) : m_spBoolData(data) {}

  NiBoolData* GetBoolData() const { return m_spBoolData; }
  void SetBoolData(NiBoolData* data) { m_spBoolData = data; }

  using NiInterpolator::Update;
  // Declaring this overload would hide the base class's other Update overloads by name; the using
  // line above keeps them callable.
  bool Update(float time, NiObjectNET* target, bool& value) override;
  bool IsBoolValueSupported() const override { return true; }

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
  // Starts without a value, which also holds after construction from key data.
  uint8_t m_bBoolValue = INVALID_BOOL;
  NiBoolDataPtr m_spBoolData;
  uint32_t m_uiLastIdx = 0;
};
