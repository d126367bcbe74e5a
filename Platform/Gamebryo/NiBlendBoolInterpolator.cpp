/*
 * Blends bools by adding up the weight of the true entries. Update goes by the entry count: none
 * gives no value, one takes UpdateSingle, more go through BlendEntries.
 */
#include "Platform/Gamebryo/NiBlendBoolInterpolator.h"

const NiRTTI NiBlendBoolInterpolator::ms_RTTI("NiBlendBoolInterpolator", &NiBlendInterpolator::ms_RTTI);

NiObject* NiBlendBoolInterpolator::CreateObject() { return new NiBlendBoolInterpolator; }

bool NiBlendBoolInterpolator::Update(float time, NiObjectNET* target, bool& value) {
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) return UpdateSingle(time, target, value);
  float trueWeight = 0.0f;
  const float weights = BlendEntries<bool>(time, target, [&](bool itemValue, float weight) {
    if (itemValue) trueWeight += weight;
  });
  if (!(weights > 0.0f)) return false;
  // A tie counts as true. Half of weights is used because entries without a value may leave the
  // sum below 1.
  value = trueWeight >= 0.5f * weights;
  m_fLastTime = time;
  return true;
}

NiObject* NiBlendBoolInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendBoolInterpolator;
  CopyMembers(clone, process);
  return clone;
}
