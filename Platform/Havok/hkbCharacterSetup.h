#pragma once
// hkbCharacterSetup: what a character is set up from: its character data,
// animation skeleton and the mappers between ragdoll and animation
// skeletons. Every member is a counted reference (null when not set).

#include <string>
#include <vector>

#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbCharacterData.h"
#include "Platform/Havok/hkbSymbolIdMap.h"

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
  // The project's map of the character's property indices to project-wide ones.
  void SetCharacterPropertyIdMap(hkbSymbolIdMap* map) { hkAssignReference(m_characterPropertyIdMap, map); }
  hkbSymbolIdMap* GetCharacterPropertyIdMap() const { return m_characterPropertyIdMap; }

  hkbCharacterData* GetData() const { return m_data; }
  hkaSkeleton* GetAnimationSkeleton() const { return m_animationSkeleton; }
  hkaSkeletonMapper* GetRagdollToAnimationSkeletonMapper() const { return m_ragdollToAnimationSkeletonMapper; }
  hkaSkeletonMapper* GetAnimationToRagdollSkeletonMapper() const { return m_animationToRagdollSkeletonMapper; }

  // Mappers from the skeletons other animations were made for onto the
  // animation skeleton (counted, in the order added; a mapper already held
  // is not added again).
  void AddRetargetingSkeletonMapper(hkaSkeletonMapper* mapper);
  const std::vector<hkaSkeletonMapper*>& GetRetargetingSkeletonMappers() const { return m_retargetingSkeletonMappers; }
  // The first retargeting mapper whose skeleton A has the name (without
  // case), null when none does.
  const hkaSkeletonMapper* FindRetargetingSkeletonMapper(const std::string& skeletonName) const;
  // The mapper that carries an animation of the binding onto the animation
  // skeleton: null when the binding names no skeleton or the animation
  // skeleton's own (without case), or no mapper is held from its skeleton.
  const hkaSkeletonMapper* GetRetargetingSkeletonMapperFor(const hkaAnimationBinding& binding) const;

 private:
  hkbCharacterData* m_data = nullptr;
  hkaSkeleton* m_animationSkeleton = nullptr;
  hkaSkeletonMapper* m_ragdollToAnimationSkeletonMapper = nullptr;
  hkaSkeletonMapper* m_animationToRagdollSkeletonMapper = nullptr;
  hkbAnimationBindingSet* m_animationBindingSet = nullptr;
  hkbSymbolIdMap* m_characterPropertyIdMap = nullptr;
  std::vector<hkaSkeletonMapper*> m_retargetingSkeletonMappers;
};
