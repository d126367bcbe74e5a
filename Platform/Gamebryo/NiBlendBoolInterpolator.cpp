#include "Platform/Gamebryo/NiBlendBoolInterpolator.h"

const NiRTTI NiBlendBoolInterpolator::ms_RTTI("NiBlendBoolInterpolator", &NiBlendInterpolator::ms_RTTI);

NiObject* NiBlendBoolInterpolator::CreateObject() { return new NiBlendBoolInterpolator; }

bool NiBlendBoolInterpolator::Update(float time, NiObjectNET* target, bool& value) {
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) {
    const float updateTime = GetManagerControlled() ? m_fSingleTime : time;
    if (updateTime == NiQuatTransform::INVALID || !m_pkSingleInterpolator) return false;
    const bool result = m_pkSingleInterpolator->Update(updateTime, target, value);
    if (result) m_fLastTime = time;
    return result;
  }
  ComputeNormalizedWeights();
  float trueWeight = 0.0f;
  float weights = 0.0f;
  for (InterpArrayItem& item : m_kInterpArray) {
    if (!item.m_spInterpolator || !(item.m_fNormalizedWeight > 0.0f)) continue;
    const float updateTime = GetManagerControlled() ? item.m_fUpdateTime : time;
    if (updateTime == NiQuatTransform::INVALID) continue;
    bool itemValue = false;
    if (!item.m_spInterpolator->Update(updateTime, target, itemValue)) continue;
    if (itemValue) trueWeight += item.m_fNormalizedWeight;
    weights += item.m_fNormalizedWeight;
  }
  if (!(weights > 0.0f)) return false;
  value = trueWeight >= 0.5f * weights;
  m_fLastTime = time;
  return true;
}

NiObject* NiBlendBoolInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendBoolInterpolator;
  CopyMembers(clone, process);
  return clone;
}
