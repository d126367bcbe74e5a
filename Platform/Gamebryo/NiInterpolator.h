#pragma once
// NiInterpolator: the base of the kit's interpolators. An interpolator
// answers a value (float, bool or transform) for a time; Update answers false
// when it has no value for that time. The last-update time starts as the
// invalid marker (NiQuatTransform::INVALID).

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuatTransform.h"

class NiObjectNET;

class NiInterpolator : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The value at time (seconds) for target (may be null). The base answers false.
  virtual bool Update(float time, NiObjectNET* target, NiQuatTransform& value);
  virtual bool Update(float time, NiObjectNET* target, float& value);
  virtual bool Update(float time, NiObjectNET* target, bool& value);
  virtual bool IsTransformValueSupported() const { return false; }
  virtual bool IsFloatValueSupported() const { return false; }
  virtual bool IsBoolValueSupported() const { return false; }
  // Whether the owner must update it even when its own time did not change.
  virtual bool AlwaysUpdate() const { return false; }
  // Prepares the interpolator to be played between start and end (seconds).
  virtual void GuaranteeTimeRange(float start, float end);

  float GetLastTime() const { return m_fLastTime; }

  // Three-component values (positions, colours). The base answers false.
  virtual bool Update(float time, NiObjectNET* target, NiPoint3& value);
  virtual bool IsPoint3ValueSupported() const { return false; }
  void SetLastTime(float time) { m_fLastTime = time; }

 protected:
  NiInterpolator() = default;
  void CopyMembers(NiInterpolator* clone, NiCloningProcess& process);

  float m_fLastTime = NiQuatTransform::INVALID;
};

using NiInterpolatorPtr = NiPointer<NiInterpolator>;
