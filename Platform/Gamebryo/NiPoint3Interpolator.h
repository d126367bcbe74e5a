#pragma once
// NiPoint3Interpolator: a three-component value (a position or a colour)
// posed as one value. Position keys (the kit's position data) are not read by
// this layer: a block's data link must be null. A posed value of
// NiQuatTransform::INVALID in x means no value.
// Stream: the interpolator's fields, the posed value (3 floats), the data link.

#include "Platform/Gamebryo/NiInterpolator.h"

class NiPoint3Interpolator : public NiInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPoint3Interpolator() = default;
  explicit NiPoint3Interpolator(const NiPoint3& poseValue) : m_kPoint3Value(poseValue) {}

  const NiPoint3& GetPoseValue() const { return m_kPoint3Value; }
  void SetPoseValue(const NiPoint3& value) { m_kPoint3Value = value; }

  using NiInterpolator::Update;
  bool Update(float time, NiObjectNET* target, NiPoint3& value) override;
  bool IsPoint3ValueSupported() const override { return true; }

  // A non-null data link is refused (position keys are not supported).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiPoint3 m_kPoint3Value = NiPoint3(NiQuatTransform::INVALID, NiQuatTransform::INVALID, NiQuatTransform::INVALID);
};
