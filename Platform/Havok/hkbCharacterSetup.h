#pragma once
// hkbCharacterSetup: what a character is set up from: its character data,
// animation skeleton and the mappers between ragdoll and animation
// skeletons. Every member is a counted reference (null when not set).

#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbCharacterData.h"

class hkbCharacterSetup : public hkReferencedObject {
 public:
  ~hkbCharacterSetup() override;

  void SetData(hkbCharacterData* data);
  void SetAnimationSkeleton(hkaSkeleton* skeleton);
  void SetRagdollToAnimationSkeletonMapper(hkaSkeletonMapper* mapper);
  void SetAnimationToRagdollSkeletonMapper(hkaSkeletonMapper* mapper);
  // The project's animation binding set the character plays from.
  void SetAnimationBindingSet(hkbAnimationBindingSet* set) { hkAssignReference(m_animationBindingSet, set); }
  hkbAnimationBindingSet* GetAnimationBindingSet() const { return m_animationBindingSet; }

  hkbCharacterData* GetData() const { return m_data; }
  hkaSkeleton* GetAnimationSkeleton() const { return m_animationSkeleton; }
  hkaSkeletonMapper* GetRagdollToAnimationSkeletonMapper() const { return m_ragdollToAnimationSkeletonMapper; }
  hkaSkeletonMapper* GetAnimationToRagdollSkeletonMapper() const { return m_animationToRagdollSkeletonMapper; }

 private:
  hkbCharacterData* m_data = nullptr;
  hkaSkeleton* m_animationSkeleton = nullptr;
  hkaSkeletonMapper* m_ragdollToAnimationSkeletonMapper = nullptr;
  hkaSkeletonMapper* m_animationToRagdollSkeletonMapper = nullptr;
  hkbAnimationBindingSet* m_animationBindingSet = nullptr;
};
