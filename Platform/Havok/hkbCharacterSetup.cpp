/*
 * Keeps the counted parts a character is set up from and picks the mapper that carries a foreign
 * animation onto its skeleton. GetRetargetingSkeletonMapperFor decides whether a binding needs
 * one, and FindRetargetingSkeletonMapper then searches the held mappers by name.
 */
#include "Platform/Havok/hkbCharacterSetup.h"

#include <strings.h>

#include <algorithm>

hkbCharacterSetup::~hkbCharacterSetup() {
  // Gives back the one reference AddRetargetingSkeletonMapper took for each entry.
  for (hkaSkeletonMapper* mapper : m_retargetingSkeletonMappers) mapper->removeReference();
  hkAssignReference<hkbAnimationBindingSet>(m_animationBindingSet, nullptr);
  hkAssignReference<hkbSymbolIdMap>(m_characterPropertyIdMap, nullptr);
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

void hkbCharacterSetup::AddRetargetingSkeletonMapper(hkaSkeletonMapper* mapper) {
  // Refusing duplicates keeps one reference to one entry, which the destructor counts on.
  if (mapper == nullptr || std::find(m_retargetingSkeletonMappers.begin(), m_retargetingSkeletonMappers.end(), mapper) !=
                               m_retargetingSkeletonMappers.end())
    return;
  mapper->addReference();
  m_retargetingSkeletonMappers.push_back(mapper);
}

const hkaSkeletonMapper* hkbCharacterSetup::FindRetargetingSkeletonMapper(const std::string& skeletonName) const {
  // Two mappers from skeletons of the same name are told apart by order alone: the one added first
  // wins.
  for (const hkaSkeletonMapper* mapper : m_retargetingSkeletonMappers) {
    const hkaSkeleton* from = mapper->m_mapping.m_skeletonA;
    if (from != nullptr && strcasecmp(from->m_name.c_str(), skeletonName.c_str()) == 0) return mapper;
  }
  return nullptr;
}

const hkaSkeletonMapper* hkbCharacterSetup::GetRetargetingSkeletonMapperFor(const hkaAnimationBinding& binding) const {
  const std::string& made = binding.m_originalSkeletonName;
  // With an animation skeleton "Dog", a binding made for "dog" returns null here, while one made
  // for "Wolf" goes on to look for a mapper whose skeleton A is "wolf" in any case.
  if (made.empty() || m_animationSkeleton == nullptr || strcasecmp(made.c_str(), m_animationSkeleton->m_name.c_str()) == 0)
    return nullptr;
  return FindRetargetingSkeletonMapper(made);
}
