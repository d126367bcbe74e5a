#pragma once
// QXTreadTransfInterpolator: the phase keys of a tread animation (links of a
// chain or a track moving along a cycle) and the pose pair A/B of every node
// it moves. Each update evaluates the phase keys and records how far the
// phase advanced since the previous update (a wrap from 1 back to 0 counts
// forward); it never writes a transform value: the tread controller places
// the nodes from the accumulated phase of its blend interpolators.
//
// Stream after the key-based interpolator's part: u32 pose count N; N times
// (target name, pose A, pose B), a pose being translation 3 f32, rotation
// 4 f32 (w first) and scale f32; then a link to the float data.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiFloatData.h"
#include "Platform/Gamebryo/NiKeyBasedInterpolator.h"

// One moving node: its two poses and its name in the scene.
struct QXTreadPose {
  NiQuatTransform m_kPoseA;
  NiQuatTransform m_kPoseB;
  NiFixedString m_kTargetName;
};

class QXTreadTransfInterpolator : public NiKeyBasedInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXTreadTransfInterpolator() = default;

  uint32_t GetPoseCount() const { return static_cast<uint32_t>(m_kPoses.size()); }
  // The pose at index, or null. Pointers stay valid until SetPoseCount.
  QXTreadPose* GetPose(uint32_t index) { return index < m_kPoses.size() ? &m_kPoses[index] : nullptr; }
  // Replaces the pose array by count new poses (every component absent, no name).
  void SetPoseCount(uint32_t count) { m_kPoses.assign(count, QXTreadPose()); }
  NiFloatData* GetFloatData() const { return m_spFloatData; }
  void SetFloatData(NiFloatData* data) { m_spFloatData = data; }
  float GetLastValue() const { return m_fLastValue; }
  // The phase advance of the last update (the wrap counted forward).
  float GetPhaseDelta() const { return m_fPhaseDelta; }

  using NiInterpolator::Update;
  // Always true; value is not written.
  bool Update(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool IsFloatValueSupported() const override { return false; }
  bool IsTransformValueSupported() const override { return true; }
  void GuaranteeTimeRange(float, float) override {}

  uint16_t GetKeyChannelCount() const override { return 1; }
  uint32_t GetKeyCount(uint16_t channel) const override;
  NiAnimationKey::KeyType GetKeyType(uint16_t channel) const override;
  NiAnimationKey::KeyContent GetKeyContent(uint16_t channel) const override;
  const void* GetKeyArray(uint16_t channel) const override;
  uint8_t GetKeyStride(uint16_t channel) const override;
  bool GetChannelPosed(uint16_t) const override { return false; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

 private:
  std::vector<QXTreadPose> m_kPoses;
  float m_fLastValue = 0.0f;
  float m_fPhaseDelta = 0.0f;
  uint32_t m_uiLastIdx = 0;
  NiFloatDataPtr m_spFloatData;
};

using QXTreadTransfInterpolatorPtr = NiPointer<QXTreadTransfInterpolator>;
