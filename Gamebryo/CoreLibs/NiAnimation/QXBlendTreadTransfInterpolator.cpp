/*
 * Collects the phase advance of the active sources and adds it to a running phase instead of
 * blending their transforms. Update takes the advance of a lone source whole and weights the
 * advances of several; both ways go through AdvancePhase, which keeps the phase in range. Each
 * source is updated before its advance is read.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.h"

#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

const NiRTTI QXBlendTreadTransfInterpolator::ms_RTTI("QXBlendTreadTransfInterpolator", &NiBlendInterpolator::ms_RTTI);

namespace {

constexpr int kMemoryContextAnimation = 60;

// The phase advance of a source that is a tread interpolator (0 for any other).
float PhaseDeltaOf(NiInterpolator* interpolator) {
  auto* tread = NiDynamicCast<QXTreadTransfInterpolator>(interpolator);
  return tread ? tread->GetPhaseDelta() : 0.0f;
}

}  // namespace

NiObject* QXBlendTreadTransfInterpolator::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXBlendTreadTransfInterpolator;
}

void QXBlendTreadTransfInterpolator::AdvancePhase(float delta) {
  fCurrLerp += delta;
  // A phase of 0.9 advanced by 0.3 becomes 0.2, and 0.1 advanced by -0.3 becomes 0.8; exactly 1
  // stays 1. A single step suffices as long as delta lies between -1 and 1.
  if (fCurrLerp > 1.0f) {
    fCurrLerp -= 1.0f;
  } else if (fCurrLerp < 0.0f) {
    fCurrLerp += 1.0f;
  }
}

bool QXBlendTreadTransfInterpolator::Update(float time, NiObjectNET* target, NiQuatTransform& value) {
  // With no source at all, value is left as it came in and the answer is false.
  bool result = false;
  if (m_ucInterpCount == 1) {
    float updateTime = GetManagerControlled() ? m_fSingleTime : time;
    if (updateTime == NiQuatTransform::INVALID) {
      value.MakeInvalid();
    } else {
      QX_ASSERT(m_pkSingleInterpolator, "Single Interpolator is NULL.");
      if (m_pkSingleInterpolator && m_pkSingleInterpolator->Update(updateTime, target, value)) {
        AdvancePhase(PhaseDeltaOf(m_pkSingleInterpolator));
        if (value.IsRotateValid()) {
          NiQuaternion rotate = value.GetRotate();
          rotate.Normalize();
          value.SetRotate(rotate);
        }
        result = true;
      } else {
        value.MakeInvalid();
      }
    }
  } else if (m_ucInterpCount > 1) {
    // The loop reads m_fNormalizedWeight, so the weights must be brought up to date first.
    ComputeNormalizedWeights();
    float sum = 0.0f;
    for (InterpArrayItem& item : m_kInterpArray) {
      // Written as a negated comparison, the test also skips a weight that is not a number.
      if (!item.m_spInterpolator || !(item.m_fNormalizedWeight > 0.0f)) continue;
      float updateTime = GetManagerControlled() ? item.m_fUpdateTime : time;
      if (updateTime == NiQuatTransform::INVALID) continue;
      NiQuatTransform itemValue;
      if (item.m_spInterpolator->Update(updateTime, target, itemValue)) {
        // Advances of 0.2 and 0.1 with weights 0.75 and 0.25 add up to 0.175. The transform in
        // itemValue is dropped.
        sum += PhaseDeltaOf(item.m_spInterpolator) * item.m_fNormalizedWeight;
      }
    }
    AdvancePhase(sum);
    // The outcome is the phase, so the call succeeds although value carries no transform.
    value.MakeInvalid();
    result = true;
  }
  QX_ASSERT(fCurrLerp >= 0.0f && fCurrLerp <= 1.0f, "fCurrLerp out of range");
  m_fLastTime = time;
  return result;
}

NiObject* QXBlendTreadTransfInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXBlendTreadTransfInterpolator;
  NiBlendInterpolator::CopyMembers(clone, process);
  clone->fCurrLerp = fCurrLerp;
  return clone;
}
