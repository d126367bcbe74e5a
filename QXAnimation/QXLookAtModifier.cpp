/*
 * Holds the settings and run-time state for turning bones toward a target; the turning itself is
 * done by QXLookAtModifierUtils::ModifyInternal. Activate must come before Modify, since it checks
 * the bone indexes against the character's skeleton and resets the bone records. Update then
 * supplies the time step, and Modify builds a pose from the generator output and hands it on with
 * the modifier itself. Body bones and eye bones are two lists of the same record, read and checked
 * alike.
 */
#include "QXAnimation/QXLookAtModifier.h"

#include <cmath>

#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXBehaviorNodeClasses.h"
#include "QXAnimation/QXLookAtModifierUtils.h"
#include "QXAnimation/QXModifierRules.h"

namespace {

// The bone entries of an array-of-records member, each field by its name;
// a field the file's record lacks takes the bone record's default.
void ReadLookAtBones(hkxMemberReader& reader, const char* name, std::vector<QXLookAtModifierBoneData>& out) {
  // A member that cannot be fetched leaves the list as it was, because the clear comes after this
  // test.
  const hkx::Value* entries = reader.Get(name, hkx::kArray, hkx::kStruct);
  if (entries == nullptr) return;
  out.clear();
  const hkClass* record = &QXLookAtModifierBoneDataClass;
  for (const hkx::Value& entry : entries->m_elements) {
    QXLookAtModifierBoneData bone;
    if (const hkx::Value* v = reader.Field(entry, record, "index", hkx::kInt16)) bone.m_index = int16_t(v->m_int);
    if (const hkx::Value* v = reader.Field(entry, record, "fwdAxisLS", hkx::kVector4))
      bone.m_fwdAxisLS = {v->m_real[0], v->m_real[1], v->m_real[2], v->m_real[3]};
    if (const hkx::Value* v = reader.Field(entry, record, "limitAngleDegrees", hkx::kReal))
      bone.m_limitAngleDegrees = v->m_real[0];
    if (const hkx::Value* v = reader.Field(entry, record, "onGain", hkx::kReal)) bone.m_onGain = v->m_real[0];
    if (const hkx::Value* v = reader.Field(entry, record, "offGain", hkx::kReal)) bone.m_offGain = v->m_real[0];
    if (const hkx::Value* v = reader.Field(entry, record, "enabled", hkx::kBool)) bone.m_enabled = v->m_int != 0;
    // The entry being read is dropped, while those already appended stay in the list.
    if (reader.Failed()) return;
    // Runs once the file's fields are in place, so records enter the list already reset.
    bone.Reset();
    out.push_back(bone);
  }
}

bool IsLookAtAxisNormalized(const hkVector4& v) {
  return std::fabs(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w - 1.0f) < 0.0001f;
}

}  // namespace

void QXLookAtModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Bool("lookAtTarget", m_lookAtTarget);
  ReadLookAtBones(reader, "bones", m_bones);
  ReadLookAtBones(reader, "eyeBones", m_eyeBones);
  reader.Real("limitAngleDegrees", m_limitAngleDegrees);
  reader.Real("limitAngleThresholdDegrees", m_limitAngleThresholdDegrees);
  reader.Bool("continueLookOutsideOfLimit", m_continueLookOutsideOfLimit);
  reader.Real("onGain", m_onGain);
  reader.Real("offGain", m_offGain);
  reader.Bool("useBoneGains", m_useBoneGains);
  // Passes the address of x, so the reader fills the vector through a float pointer.
  reader.Vector4("targetLocation", &m_targetLocation.x);
  m_targetOutOfLimitEvent.Read(reader, "targetOutOfLimitEvent");
  reader.Bool("lookAtCamera", m_lookAtCamera);
  reader.Real("lookAtCameraX", m_lookAtCameraX);
  reader.Real("lookAtCameraY", m_lookAtCameraY);
  reader.Real("lookAtCameraZ", m_lookAtCameraZ);
  // The members from here on are run-time state and do not come from the file, so reading again
  // puts them back to their start.
  m_targetOutsideLimits = false;
  m_pSkeletonMemory = nullptr;
  m_userData = 0;
}

void QXLookAtModifier::Activate(hkbContext& context) {
  m_timeStep = 0;
  m_targetOutsideLimits = false;
  const hkaSkeleton* skeleton = QXModifierRules::AnimationSkeleton(context);
  // Without a skeleton the count is 0, so a bone with index 0 or higher makes the lists invalid.
  const int bones = skeleton != nullptr ? skeleton->getNumBones() : 0;
  // One flag covers both lists. With 60 bones index 59 passes and 60 fails, and a single failure,
  // even of an eye bone, makes Modify do nothing until an activation finds the indexes in range.
  m_ballBonesValid = true;
  for (const std::vector<QXLookAtModifierBoneData>* list : {&m_bones, &m_eyeBones})
    for (const QXLookAtModifierBoneData& bone : *list)
      if (m_ballBonesValid) m_ballBonesValid = bone.m_index < bones;
  // Each activation starts the bone records anew, so nothing Reset clears carries over from the
  // last one.
  for (QXLookAtModifierBoneData& bone : m_bones) bone.Reset();
  for (QXLookAtModifierBoneData& bone : m_eyeBones) bone.Reset();
}

// Modify gets no time step of its own, so it is stored here.
void QXLookAtModifier::Update(hkbContext& /*context*/, float timestep) { m_timeStep = timestep; }

// Clears the out-of-limits flag, so a variable bound to it does not go on reporting a target once
// the modifier is off.
void QXLookAtModifier::Deactivate(hkbContext& /*context*/) {
  m_pSkeletonMemory = nullptr;
  m_targetOutsideLimits = false;
}

void QXLookAtModifier::Modify(hkbContext& context, hkbGeneratorOutput& output) {
  const hkaSkeleton* skeleton = QXModifierRules::AnimationSkeleton(context);
  // Eye bones alone are not enough: with an empty m_bones the output stays as it is.
  if (skeleton == nullptr || !m_ballBonesValid || m_bones.empty() || QXModifierRules::PoseTrackBones(output) < 1) return;
  // The pose is a local built anew for each call, so what lasts between calls is held in the
  // modifier and its bone records.
  hkaPose pose(skeleton);
  pose.setPoseLocalSpace(output.m_pose);
  QXLookAtModifierUtils::ModifyInternal(*this, pose, output, &context);
}

// Stops at the first problem, so error names one fault even when several bones are wrong.
bool QXLookAtModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_bones.empty()) {
    error = "The QXLookAtModifier requires at least one bone in the m_bones array.";
    return false;
  }
  for (const QXLookAtModifierBoneData& bone : m_bones) {
    if (bone.m_index == -1) {
      error = "The QXLookAtModifier requires that all bones have a valid index.";
      return false;
    }
    // Checked for disabled bones too, since m_enabled is not looked at here.
    if (!IsLookAtAxisNormalized(bone.m_fwdAxisLS)) {
      error = "The QXLookAtModifier requires that the forward axis for all bones are normalized.";
      return false;
    }
  }
  // An empty eye list passes, unlike an empty m_bones.
  for (const QXLookAtModifierBoneData& bone : m_eyeBones) {
    if (bone.m_index == -1) {
      error = "The QXLookAtModifier requires that all eye bones have a valid index.";
      return false;
    }
    if (!IsLookAtAxisNormalized(bone.m_fwdAxisLS)) {
      error = "The QXLookAtModifier requires that the forward axis for all eye bones are normalized.";
      return false;
    }
  }
  return true;
}

hkbNode* QXLookAtModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXLookAtModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  // Zeroed after the base copy, so whatever bits that left in m_userData do not survive; Read ends
  // with the same value.
  copy->m_userData = 0;
  copy->m_lookAtTarget = m_lookAtTarget;
  // Copies the records themselves, so each clone has its own per-bone state and characters do not
  // disturb one another.
  copy->m_bones = m_bones;
  copy->m_eyeBones = m_eyeBones;
  copy->m_limitAngleDegrees = m_limitAngleDegrees;
  copy->m_limitAngleThresholdDegrees = m_limitAngleThresholdDegrees;
  copy->m_continueLookOutsideOfLimit = m_continueLookOutsideOfLimit;
  copy->m_onGain = m_onGain;
  copy->m_offGain = m_offGain;
  copy->m_useBoneGains = m_useBoneGains;
  copy->m_targetLocation = m_targetLocation;
  copy->m_targetOutsideLimits = m_targetOutsideLimits;
  copy->m_targetOutOfLimitEvent = m_targetOutOfLimitEvent;
  copy->m_lookAtCamera = m_lookAtCamera;
  copy->m_lookAtCameraX = m_lookAtCameraX;
  copy->m_lookAtCameraY = m_lookAtCameraY;
  copy->m_lookAtCameraZ = m_lookAtCameraZ;
  copy->m_timeStep = m_timeStep;
  // Carries over the loaded modifier's flag only until Activate works it out for the character's
  // own skeleton.
  copy->m_ballBonesValid = m_ballBonesValid;
  copy->m_pSkeletonMemory = nullptr;
  return copy;
}

// The returned address points into this object, so a binding must not outlive it. The bone lists
// and the event have no entry here and yield an empty BoundMember, as an unknown name does.
hkbNode::BoundMember QXLookAtModifier::FindBoundMember(const std::string& path) {
  if (path == "lookAtTarget") return {&m_lookAtTarget, BoundMember::BOOL, false};
  if (path == "limitAngleDegrees") return {&m_limitAngleDegrees, BoundMember::REAL, false};
  if (path == "limitAngleThresholdDegrees") return {&m_limitAngleThresholdDegrees, BoundMember::REAL, false};
  if (path == "continueLookOutsideOfLimit") return {&m_continueLookOutsideOfLimit, BoundMember::BOOL, false};
  if (path == "onGain") return {&m_onGain, BoundMember::REAL, false};
  if (path == "offGain") return {&m_offGain, BoundMember::REAL, false};
  if (path == "useBoneGains") return {&m_useBoneGains, BoundMember::BOOL, false};
  if (path == "targetLocation") return {&m_targetLocation, BoundMember::VECTOR4, false};
  // The one member marked true, as it is a result for others to read; the rest are inputs.
  if (path == "targetOutsideLimits") return {&m_targetOutsideLimits, BoundMember::BOOL, true};
  if (path == "lookAtCamera") return {&m_lookAtCamera, BoundMember::BOOL, false};
  if (path == "lookAtCameraX") return {&m_lookAtCameraX, BoundMember::REAL, false};
  if (path == "lookAtCameraY") return {&m_lookAtCameraY, BoundMember::REAL, false};
  if (path == "lookAtCameraZ") return {&m_lookAtCameraZ, BoundMember::REAL, false};
  return {};
}
