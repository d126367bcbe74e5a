#pragma once
// QXRotAccumTransfInterpolator: plays transform keys like the kit's
// transform interpolator, but applies the change of the keyed rotation since
// its previous update on top of the target's current rotation, so that other
// code may turn the same node (a wheel, a turret) and the keyed spin adds to
// it. Its stream, registration and comparison are the transform
// interpolator's.

#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"

class QXRotAccumTransfInterpolator : public NiTransformInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXRotAccumTransfInterpolator() = default;
  explicit QXRotAccumTransfInterpolator(NiTransformData* data);

  // The keyed rotation of the previous update (identity at first).
  const NiQuaternion& GetPreviousKeyRotation() const { return m_kPrevKeyRotation; }

  using NiInterpolator::Update;
  bool Update(float time, NiObjectNET* target, NiQuatTransform& value) override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LinkObject(NiStream& stream) override;

 private:
  void StartAtFirstRotationKey();

  NiQuaternion m_kPrevKeyRotation;
};
