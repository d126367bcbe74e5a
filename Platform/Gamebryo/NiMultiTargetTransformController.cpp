/*
 * Animates a list of scene objects through two parallel arrays, where place i pairs a blend
 * interpolator with the object it moves. Resize gives both the same length, which Update relies on
 * when it indexes one by the size of the other. AddInterpolatorTarget fills the places, and each
 * Update writes the blended values to the targets. Targets are plain pointers, restored from links
 * after loading and redirected to the cloned objects in ProcessClone.
 */
#include "Platform/Gamebryo/NiMultiTargetTransformController.h"

#include <cstring>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"

const NiRTTI NiMultiTargetTransformController::ms_RTTI("NiMultiTargetTransformController",
                                                       &NiInterpController::ms_RTTI);

NiObject* NiMultiTargetTransformController::CreateObject() { return new NiMultiTargetTransformController; }

NiMultiTargetTransformController::NiMultiTargetTransformController(uint16_t size) { Resize(size); }

// Replaces the interpolators with new ones and empties every target place, so earlier pairs are
// lost.
void NiMultiTargetTransformController::Resize(uint16_t size) {
  m_kBlendInterps.clear();
  for (uint16_t i = 0; i < size; ++i) m_kBlendInterps.emplace_back(new NiBlendTransformInterpolator(true, 0.0f));
  m_kTargets.assign(size, nullptr);
}

uint16_t NiMultiTargetTransformController::AddInterpolatorTarget(NiAVObject* object) {
  if (!object) return INVALID_INDEX;
  for (size_t i = 0; i < m_kTargets.size(); ++i) {
    // The lowest free place is taken: with targets A, null, null the object gets index 1. The
    // arrays do not grow here, so a full list ends in INVALID_INDEX.
    if (m_kTargets[i]) continue;
    m_kTargets[i] = object;
    return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

NiBlendTransformInterpolator* NiMultiTargetTransformController::GetBlendInterpolator(uint16_t index) const {
  return index < m_kBlendInterps.size() ? static_cast<NiBlendTransformInterpolator*>(m_kBlendInterps[index])
                                        : nullptr;
}

// A place is identified by the name of its target, so an empty place has no ID.
const char* NiMultiTargetTransformController::GetInterpolatorID(uint16_t index) {
  NiAVObject* target = GetInterpolatorTarget(index);
  return target ? target->GetName().c_str() : nullptr;
}

uint16_t NiMultiTargetTransformController::GetInterpolatorIndex(const char* id) const {
  if (!id) return INVALID_INDEX;
  for (size_t i = 0; i < m_kTargets.size(); ++i) {
    const char* name = m_kTargets[i] ? m_kTargets[i]->GetName().c_str() : nullptr;
    // When several targets share a name, the lowest index wins.
    if (name && std::strcmp(name, id) == 0) return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

uint16_t NiMultiTargetTransformController::GetInterpolatorIndex(const NiFixedString& id) const {
  if (!id.Exists()) return INVALID_INDEX;
  for (size_t i = 0; i < m_kTargets.size(); ++i) {
    if (m_kTargets[i] && m_kTargets[i]->GetName() == id) return static_cast<uint16_t>(i);
  }
  return INVALID_INDEX;
}

bool NiMultiTargetTransformController::InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->IsTransformValueSupported();
}

NiInterpolator* NiMultiTargetTransformController::CreatePoseInterpolator(uint16_t index) {
  NiAVObject* target = GetInterpolatorTarget(index);
  if (!target) return nullptr;
  // The target holds its rotation as a matrix while the pose takes a quaternion, hence the
  // conversion. No reference to the new interpolator is kept here; it passes to the caller.
  NiQuaternion rotate;
  rotate.FromRotation(target->GetRotate());
  return new NiTransformInterpolator(NiQuatTransform(target->GetTranslate(), rotate, target->GetScale()));
}

void NiMultiTargetTransformController::Update(float time) {
  if (!GetActive()) return;
  for (size_t i = 0; i < m_kBlendInterps.size(); ++i) {
    NiAVObject* target = m_kTargets[i];
    if (!target) continue;
    NiQuatTransform value;
    // An interpolator that yields no value leaves its target as it was.
    if (!m_kBlendInterps[i]->Update(time, target, value)) continue;
    // Each part is applied on its own: a value with only a valid rotation leaves translation and
    // scale untouched.
    if (value.IsTranslateValid()) target->SetTranslate(value.GetTranslate());
    if (value.IsRotateValid()) {
      NiMatrix3 rotate;
      value.GetRotate().ToRotation(rotate);
      target->SetRotate(rotate);
    }
    if (value.IsScaleValid()) target->SetScale(value.GetScale());
  }
}

void NiMultiTargetTransformController::LoadBinary(NiStream& stream) {
  NiInterpController::LoadBinary(stream);
  uint16_t count = 0;
  stream.Read(count);
  // Each link takes 4 bytes, so the count is checked against the rest of the block before anything
  // is allocated for it. With 40 bytes left a count of 10 passes and 11 fails the read, and the
  // arrays then keep their former length.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  Resize(count);
  // The links are weak because the targets are not owned. LinkObject resolves them in this same
  // order, one per place.
  for (uint16_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
}

void NiMultiTargetTransformController::LinkObject(NiStream& stream) {
  NiInterpController::LinkObject(stream);
  for (NiAVObject*& target : m_kTargets) target = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

void NiMultiTargetTransformController::SaveBinary(NiStream& stream) {
  NiInterpController::SaveBinary(stream);
  stream.Write(static_cast<uint16_t>(m_kTargets.size()));
  // Empty places are written too, so each target has the same index after loading.
  for (NiAVObject* target : m_kTargets) stream.SaveLinkID(target);
}

bool NiMultiTargetTransformController::IsEqual(NiObject* other) {
  if (!NiInterpController::IsEqual(other)) return false;
  auto* controller = static_cast<NiMultiTargetTransformController*>(other);
  if (m_kTargets.size() != controller->m_kTargets.size()) return false;
  for (size_t i = 0; i < m_kTargets.size(); ++i) {
    // Only the pattern of filled and empty places is compared; which objects the targets are does
    // not count.
    if ((m_kTargets[i] == nullptr) != (controller->m_kTargets[i] == nullptr)) return false;
  }
  return true;
}

NiObject* NiMultiTargetTransformController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiMultiTargetTransformController(GetSize());
  CopyMembers(clone, process);
  // The clone points at the source's targets only for the time being. ProcessClone swaps them for
  // their clones, which has to wait until those have been made.
  clone->m_kTargets = m_kTargets;
  return clone;
}

void NiMultiTargetTransformController::ProcessClone(NiCloningProcess& process) {
  NiInterpController::ProcessClone(process);
  auto* clone = static_cast<NiMultiTargetTransformController*>(process.FindClone(this));
  // Without a separate clone there is nothing to redirect, and the loop below must not rewrite the
  // source's own targets.
  if (!clone || clone == this) return;
  // Targets outside the cloned tree are dropped: the clone must not move the source's objects.
  for (NiAVObject*& target : clone->m_kTargets) {
    NiObject* found = target ? process.FindClone(target) : nullptr;
    target = found ? found->IsAVObject() : nullptr;
  }
}
