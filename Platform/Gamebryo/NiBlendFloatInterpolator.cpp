#include "Platform/Gamebryo/NiBlendFloatInterpolator.h"

const NiRTTI NiBlendFloatInterpolator::ms_RTTI("NiBlendFloatInterpolator", &NiBlendInterpolator::ms_RTTI);

NiObject* NiBlendFloatInterpolator::CreateObject() { return new NiBlendFloatInterpolator; }

bool NiBlendFloatInterpolator::Update(float time, NiObjectNET* target, float& value) {
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float updateTime = GetManagerControlled() ? m_fSingleTime : time;
    if (updateTime == NiQuatTransform::INVALID || !m_pkSingleInterpolator) return false;
    const bool result = m_pkSingleInterpolator->Update(updateTime, target, value);
    if (result) m_fLastTime = time;
    return result;
  }
  ComputeNormalizedWeights();
  float sum = 0.0f;
  float weights = 0.0f;
  for (InterpArrayItem& item : m_kInterpArray) {
    if (!item.m_spInterpolator || !(item.m_fNormalizedWeight > 0.0f)) continue;
    const float updateTime = GetManagerControlled() ? item.m_fUpdateTime : time;
    if (updateTime == NiQuatTransform::INVALID) continue;
    float itemValue = 0.0f;
    if (!item.m_spInterpolator->Update(updateTime, target, itemValue)) continue;
    sum += itemValue * item.m_fNormalizedWeight;
    weights += item.m_fNormalizedWeight;
  }
  if (!(weights > 0.0f)) return false;
  value = sum / weights;
  m_fLastTime = time;
  return true;
}

NiObject* NiBlendFloatInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendFloatInterpolator;
  CopyMembers(clone, process);
  return clone;
}
