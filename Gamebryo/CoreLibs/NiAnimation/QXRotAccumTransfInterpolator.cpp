/*
 * Evaluates transform keys, with translation and scale taken as keyed and rotation added to what
 * the target already has. The state between updates is the last keyed rotation, which must be set
 * from the first key before playing and renewed after each evaluation.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXRotAccumTransfInterpolator.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXRotAccumTransfInterpolator::ms_RTTI("QXRotAccumTransfInterpolator",
                                                   &NiTransformInterpolator::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
}  // namespace

NiObject* QXRotAccumTransfInterpolator::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXRotAccumTransfInterpolator;
}

QXRotAccumTransfInterpolator::QXRotAccumTransfInterpolator(NiTransformData* data) : NiTransformInterpolator(data) {
  StartAtFirstRotationKey();
}

// Without this the first update would measure from the identity and add the whole first key to the
// node as a jump.
void QXRotAccumTransfInterpolator::StartAtFirstRotationKey() {
  if (m_spData && m_spData->GetNumRotKeys() > 0) m_kPrevKeyRotation = m_spData->GetRotAnim()[0].m_kValue;
}

bool QXRotAccumTransfInterpolator::Update(float time, NiObjectNET* target, NiQuatTransform& value) {
  if (m_bPose) {
    m_fLastTime = time;
    value = m_kTransformValue;
    return true;
  }
  // A repeated call at the same time returns the stored result, so the target's rotation is not
  // read and turned again.
  if (time == m_fLastTime) {
    value = m_kTransformValue;
    return !value.IsTransformInvalid();
  }
  if (m_spData) {
    if (m_spData->GetNumPosKeys() > 0) {
      m_kTransformValue.SetTranslate(NiEvaluatePosKeys(time, m_spData->GetPosAnim(), m_spData->GetPosType(),
                                                       m_spData->GetNumPosKeys(), m_uiLastTransIdx));
    }
    if (m_spData->GetNumRotKeys() > 0) {
      NiQuaternion keyed = NiEvaluateRotKeys(time, m_spData->GetRotAnim(), m_spData->GetRotType(),
                                             m_spData->GetNumRotKeys(), m_uiLastRotIdx);
      NiAVObject* object = target ? target->IsAVObject() : nullptr;
      if (object) {
        // The conjugate undoes the previous key, leaving just the change. About one axis, a
        // previous key of 30 degrees, a new key of 40 and a node at 100 give a delta of 10 and a
        // result of 110.
        NiQuaternion delta = keyed * m_kPrevKeyRotation.Conjugate();
        NiQuaternion current;
        current.FromRotation(object->GetRotate());
        NiQuaternion accumulated = current * delta;
        // The result may come back as the target's rotation in the next update, so rounding errors
        // would build up without this.
        accumulated.Normalize();
        m_kTransformValue.SetRotate(accumulated);
      } else {
        m_kTransformValue.SetRotate(keyed);
      }
      m_kPrevKeyRotation = keyed;
    }
    if (m_spData->GetNumScaleKeys() > 0) {
      m_kTransformValue.SetScale(NiEvaluateFloatKeys(time, m_spData->GetScaleAnim(), m_spData->GetScaleType(),
                                                     m_spData->GetNumScaleKeys(), m_uiLastScaleIdx));
    }
  }
  value = m_kTransformValue;
  if (value.IsTransformInvalid()) return false;
  m_fLastTime = time;
  return true;
}

NiObject* QXRotAccumTransfInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXRotAccumTransfInterpolator;
  NiTransformInterpolator::CopyMembers(clone, process);
  clone->m_kPrevKeyRotation = m_kPrevKeyRotation;
  return clone;
}

void QXRotAccumTransfInterpolator::LinkObject(NiStream& stream) {
  NiTransformInterpolator::LinkObject(stream);
  // CreateObject makes the interpolator without data, so the first key can be read only after the
  // base class has resolved its links.
  StartAtFirstRotationKey();
}
