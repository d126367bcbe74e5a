#include "Platform/Havok/hkbCharacterSetup.h"

hkbCharacterSetup::~hkbCharacterSetup() {
  hkAssignReference<hkbAnimationBindingSet>(m_animationBindingSet, nullptr);
  hkAssignReference<hkaSkeletonMapper>(m_animationToRagdollSkeletonMapper, nullptr);
  hkAssignReference<hkaSkeletonMapper>(m_ragdollToAnimationSkeletonMapper, nullptr);
  hkAssignReference<hkaSkeleton>(m_animationSkeleton, nullptr);
  hkAssignReference<hkbCharacterData>(m_data, nullptr);
}

void hkbCharacterSetup::SetData(hkbCharacterData* data) { hkAssignReference(m_data, data); }
void hkbCharacterSetup::SetAnimationSkeleton(hkaSkeleton* skeleton) { hkAssignReference(m_animationSkeleton, skeleton); }
void hkbCharacterSetup::SetRagdollToAnimationSkeletonMapper(hkaSkeletonMapper* mapper) {
  hkAssignReference(m_ragdollToAnimationSkeletonMapper, mapper);
}
void hkbCharacterSetup::SetAnimationToRagdollSkeletonMapper(hkaSkeletonMapper* mapper) {
  hkAssignReference(m_animationToRagdollSkeletonMapper, mapper);
}
