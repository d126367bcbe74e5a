#pragma once
// A behaviour kit character for node tests: a chain skeleton (bone i the
// child of bone i - 1) with the given reference pose, its setup and a
// behaviour graph of its own. The caller holds the one reference.

#include <string>
#include <vector>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"

namespace BehaviorCharacterTest {

inline hkbCharacter* MakeChainCharacter(const std::vector<hkQsTransform>& referencePose, bool withBindingSet) {
  auto* character = new hkbCharacter();
  auto* setup = new hkbCharacterSetup();
  auto* skeleton = new hkaSkeleton();
  for (size_t i = 0; i < referencePose.size(); ++i) {
    skeleton->m_bones.push_back("Bone" + std::to_string(i));
    skeleton->m_parentIndices.push_back(int16_t(int(i) - 1));
    skeleton->m_referencePose.push_back(referencePose[i]);
  }
  setup->SetAnimationSkeleton(skeleton);
  skeleton->removeReference();
  if (withBindingSet) {
    auto* set = new hkbAnimationBindingSet();
    setup->SetAnimationBindingSet(set);
    set->removeReference();
  }
  character->SetSetup(setup);
  setup->removeReference();
  auto* graph = new hkbBehaviorGraph();
  character->SetBehavior(graph);
  graph->removeReference();
  return character;
}

}  // namespace BehaviorCharacterTest
