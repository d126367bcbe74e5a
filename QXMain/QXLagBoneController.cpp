/*
 * Moves a bone part of the way to its rest place under the parent at each update, so that it
 * trails the parent's motion. SetTarget, LinkObject and the first update after a time reset store
 * the bone's local pose as the rest pose; later updates measure the world offset from it, move the
 * bone and convert the result back to a local transform. The time since the last update scales
 * both lags, and a step of zero or less leaves the bone alone.
 */
#include "QXMain/QXLagBoneController.h"

#include <cmath>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXLagBoneController::ms_RTTI("QXLagBoneController", &NiTimeController::ms_RTTI);

namespace {

constexpr int kMemoryContextAnimation = 60;
// Marks that no update has run since the last reset; Update compares for equality, so exactly this
// value must be stored.
constexpr float kNoTime = -3.402823466e38f;

// The inverse of a rotation + uniform scale + translation (the rotation is orthonormal).
NiTransform Invert(const NiTransform& transform) {
  NiTransform inverse;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) inverse.m_Rotate.SetEntry(r, c, transform.m_Rotate.GetEntry(c, r));
  }
  // A point p maps to R * p * scale + t, so the inverse uses the transposed rotation and 1 /
  // scale. With no rotation, scale 2 and t = (4,0,0), it gets scale 0.5 and translation (-2,0,0),
  // which takes (4,0,0) back to the origin. A zero scale gives 0 instead of a division by zero.
  inverse.m_fScale = transform.m_fScale != 0.0f ? 1.0f / transform.m_fScale : 0.0f;
  inverse.m_Translate = (inverse.m_Rotate * transform.m_Translate) * -inverse.m_fScale;
  return inverse;
}

}  // namespace

NiObject* QXLagBoneController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXLagBoneController;
}

void QXLagBoneController::CaptureRestPose() {
  auto* bone = NiDynamicCast<NiAVObject>(GetTarget());
  if (!bone) return;
  m_kLocalPosition = bone->GetTranslate();
  m_kRestRotation.FromRotation(bone->GetRotate());
  m_kRestRotation.Normalize();
}

void QXLagBoneController::SetTarget(NiObjectNET* target) {
  NiTimeController::SetTarget(target);
  CaptureRestPose();
}

void QXLagBoneController::LinkObject(NiStream& stream) {
  NiTimeController::LinkObject(stream);
  CaptureRestPose();
}

void QXLagBoneController::Update(float time) {
  float last = m_fLastTime;
  // Stored before the early returns, so time spent without a parent is not made up later in one
  // large step.
  m_fLastTime = time;
  // The first update after a reset only captures the rest pose.
  if (last == kNoTime) {
    CaptureRestPose();
    return;
  }
  // Nothing to do without time, a target or its parent.
  float step = time - last;
  auto* bone = NiDynamicCast<NiAVObject>(GetTarget());
  // The negated test turns away a NaN step too.
  if (!(step > 0.0f) || !bone || !bone->GetParent()) return;
  // Where the rest position lies under the parent now.
  const NiTransform& parent = bone->GetParent()->GetWorldTransform();
  NiTransform world = bone->GetWorldTransform();
  NiTransform rest = bone->GetLocalTransform();
  rest.m_Translate = m_kLocalPosition;
  NiPoint3 offset = (parent * rest).m_Translate - world.m_Translate;
  // Already there.
  if (offset == NiPoint3::ZERO) return;
  // Position lag.
  bool moved = false;
  if (m_fLinearVelocity > 0.0f) {
    float fraction = m_fLinearVelocity * step;
    float lengthSquared = offset.SqrLength();
    NiPoint3 move;
    if (lengthSquared < fraction * fraction) {
      move = offset;
    } else if (lengthSquared <= m_fMaximumDistance * m_fMaximumDistance) {
      move = offset * fraction;
    } else {
      // The part beyond the maximum distance is closed at once and only the rest lags. With
      // maximum 5, offset length 8 and fraction 0.2, the excess is 3 and the move 3 + 5 * 0.2 = 4.
      float length = std::sqrt(lengthSquared);
      NiPoint3 excess = offset * ((length - m_fMaximumDistance) / length);
      move = excess + (offset - excess) * fraction;
    }
    world.m_Translate += move;
    moved = true;
  }
  // The new local transform.
  NiTransform local = Invert(parent) * world;
  if (moved) bone->SetTranslate(local.m_Translate);
  // Rotation lag.
  if (m_fRotationalVelocity > 0.0f) {
    NiQuaternion current;
    current.FromRotation(local.m_Rotate);
    current.Normalize();
    float t = m_fRotationalVelocity * step;
    // Clamped so that a long step ends at the rest rotation and does not turn past it; a velocity
    // of 1.57 and a step of 0.02 give t = 0.0314.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    NiMatrix3 rotation;
    NiQuaternion::Slerp(t, current, m_kRestRotation).ToRotation(rotation);
    bone->SetRotate(rotation);
  }
}

void QXLagBoneController::LoadBinary(NiStream& stream) {
  NiTimeController::LoadBinary(stream);
  stream.Read(m_fLinearVelocity);
  stream.Read(m_fRotationalVelocity);
  stream.Read(m_fMaximumDistance);
}

void QXLagBoneController::SaveBinary(NiStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.Write(m_fLinearVelocity);
  stream.Write(m_fRotationalVelocity);
  stream.Write(m_fMaximumDistance);
}

bool QXLagBoneController::IsEqual(NiObject* other) {
  if (!NiTimeController::IsEqual(other)) return false;
  // The cast relies on the base comparison having turned away other types. The rest pose takes no
  // part in equality.
  auto* controller = static_cast<QXLagBoneController*>(other);
  return m_fLinearVelocity == controller->m_fLinearVelocity &&
         m_fRotationalVelocity == controller->m_fRotationalVelocity &&
         m_fMaximumDistance == controller->m_fMaximumDistance;
}

void QXLagBoneController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = (%g,%g,%g)", "LocalPosition", m_kLocalPosition.x, m_kLocalPosition.y,
                                          m_kLocalPosition.z));
  strings->push_back(NiFormatViewerString("%s = %g", "LinVelocity", m_fLinearVelocity));
  strings->push_back(NiFormatViewerString("%s = %g", "RotVelocity", m_fRotationalVelocity));
  strings->push_back(NiFormatViewerString("%s = %g", "Maximum Distance", m_fMaximumDistance));
}

NiObject* QXLagBoneController::CreateClone(NiCloningProcess& process) {
  QXLagBoneController* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
    clone = new QXLagBoneController;
  }
  CopyMembers(clone, process);
  clone->m_fLinearVelocity = m_fLinearVelocity;
  clone->m_fRotationalVelocity = m_fRotationalVelocity;
  clone->m_fMaximumDistance = m_fMaximumDistance;
  // Set after CopyMembers, so the source's rest pose replaces any pose the clone may have
  // captured.
  clone->m_kLocalPosition = m_kLocalPosition;
  clone->m_kRestRotation = m_kRestRotation;
  m_fLastTime = kNoTime;
  return clone;
}
