#pragma once
// NiTransformInterpolator: a transform value from transform keys
// (NiTransformData), or a posed value when there is no key data. Each of
// translation, rotation and scale comes from its own keys when it has any,
// else keeps the stored value (which may be absent).

#include <cstdint>

#include "Platform/Gamebryo/NiKeyBasedInterpolator.h"
#include "Platform/Gamebryo/NiTransformData.h"

class NiTransformInterpolator : public NiKeyBasedInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // Key channels.
  enum Channel : uint16_t { POSITION = 0, ROTATION = 1, SCALE = 2 };

  NiTransformInterpolator() = default;
  explicit NiTransformInterpolator(const NiQuatTransform& poseValue);
  explicit NiTransformInterpolator(NiTransformData* data) : m_spData(data) {}

  NiTransformData* GetTransformData() const { return m_spData; }
  // Sets the key data; the interpolator is posed when there is none and the value has a component.
  void SetTransformData(NiTransformData* data);
  const NiQuatTransform& GetTransformValue() const { return m_kTransformValue; }
  void SetPoseValue(const NiQuatTransform& value);
  bool GetPose() const { return m_bPose; }

  using NiInterpolator::Update;
  bool Update(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool IsTransformValueSupported() const override { return true; }

  uint16_t GetKeyChannelCount() const override { return 3; }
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
  void CopyMembers(NiTransformInterpolator* clone, NiCloningProcess& process);
  void UpdatePose() { m_bPose = !m_spData && !m_kTransformValue.IsTransformInvalid(); }

  NiQuatTransform m_kTransformValue;
  NiTransformDataPtr m_spData;
  uint32_t m_uiLastTransIdx = 0;
  uint32_t m_uiLastRotIdx = 0;
  uint32_t m_uiLastScaleIdx = 0;
  bool m_bPose = false;
};

// Stream form of a transform value: translation 3 f32, rotation 4 f32 (w first), scale f32.
void NiLoadQuatTransform(NiStream& stream, NiQuatTransform& value);
void NiSaveQuatTransform(NiStream& stream, const NiQuatTransform& value);
