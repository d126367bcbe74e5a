/*
 * Blends floats as a weighted mean, with the entry count choosing between no value, UpdateSingle
 * and BlendEntries.
 */
#include "Platform/Gamebryo/NiBlendFloatInterpolator.h"

const NiRTTI NiBlendFloatInterpolator::ms_RTTI("NiBlendFloatInterpolator", &NiBlendInterpolator::ms_RTTI);

NiObject* NiBlendFloatInterpolator::CreateObject() { return new NiBlendFloatInterpolator; }

bool NiBlendFloatInterpolator::Update(float time, NiObjectNET* target, float& value) {
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) return UpdateSingle(time, target, value);
  float sum = 0.0f;
  const float weights =
      BlendEntries<float>(time, target, [&](float itemValue, float weight) { sum += itemValue * weight; });
  if (!(weights > 0.0f)) return false;
  // Entries that gave no value are left out of the divisor: 2 at weight 0.25 and 6 at weight 0.5
  // give 3.5 / 0.75, about 4.67.
  value = sum / weights;
  m_fLastTime = time;
  return true;
}

NiObject* NiBlendFloatInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendFloatInterpolator;
  CopyMembers(clone, process);
  return clone;
}
