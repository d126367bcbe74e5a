/*
 * Blends translation, rotation and scale separately, since an entry may supply only some of them.
 * Update normalises the weights, gathers a sum and a weight total per component, then sets the
 * components that received any weight.
 */
#include "Platform/Gamebryo/NiBlendTransformInterpolator.h"

const NiRTTI NiBlendTransformInterpolator::ms_RTTI("NiBlendTransformInterpolator", &NiBlendInterpolator::ms_RTTI);

NiObject* NiBlendTransformInterpolator::CreateObject() { return new NiBlendTransformInterpolator; }

bool NiBlendTransformInterpolator::Update(float time, NiObjectNET* target, NiQuatTransform& value) {
  // Cleared first, so components no entry supplies, and early returns, do not leave old data in
  // value.
  value.MakeInvalid();
  if (m_ucInterpCount == 0) return false;
  if (m_ucInterpCount == 1) return UpdateSingle(time, target, value);
  ComputeNormalizedWeights();
  NiPoint3 translate;
  // The sum must start from all zeros; an identity start would pull the result towards no
  // rotation.
  NiQuaternion rotate(0.0f, 0.0f, 0.0f, 0.0f);
  NiQuaternion firstRotate;
  float scale = 0.0f;
  // If entries weigh 0.75 and 0.25 and only the second has a scale, 2, the result is 0.5 / 0.25 =
  // 2, not 0.5.
  float translateWeight = 0.0f, rotateWeight = 0.0f, scaleWeight = 0.0f;
  for (InterpArrayItem& item : m_kInterpArray) {
    if (!item.m_spInterpolator || !(item.m_fNormalizedWeight > 0.0f)) continue;
    float updateTime = GetManagerControlled() ? item.m_fUpdateTime : time;
    if (updateTime == NiQuatTransform::INVALID) continue;
    NiQuatTransform itemValue;
    if (!item.m_spInterpolator->Update(updateTime, target, itemValue)) continue;
    const float weight = item.m_fNormalizedWeight;
    if (itemValue.IsTranslateValid()) {
      translate += itemValue.GetTranslate() * weight;
      translateWeight += weight;
    }
    if (itemValue.IsRotateValid()) {
      NiQuaternion q = itemValue.GetRotate();
      if (rotateWeight == 0.0f) firstRotate = q;
      // q and -q are the same rotation, but summed with opposite signs they would cancel. Each is
      // flipped to the side of the first valid rotation.
      if (NiQuaternion::Dot(q, firstRotate) < 0.0f) q = -q;
      rotate = rotate + q * weight;
      rotateWeight += weight;
    }
    if (itemValue.IsScaleValid()) {
      scale += itemValue.GetScale() * weight;
      scaleWeight += weight;
    }
  }
  if (translateWeight > 0.0f) value.SetTranslate(translate / translateWeight);
  if (rotateWeight > 0.0f) {
    // Normalising removes the overall length, so no division by rotateWeight is needed.
    rotate.Normalize();
    value.SetRotate(rotate);
  }
  if (scaleWeight > 0.0f) value.SetScale(scale / scaleWeight);
  if (value.IsTransformInvalid()) return false;
  m_fLastTime = time;
  return true;
}

NiObject* NiBlendTransformInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBlendTransformInterpolator;
  CopyMembers(clone, process);
  return clone;
}
