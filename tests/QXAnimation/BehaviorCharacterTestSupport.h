#pragma once
// A behaviour kit character for node tests: a chain skeleton (bone i the
// child of bone i - 1) with the given reference pose, its setup and a
// behaviour graph of its own. The caller holds the one reference.

#include <string>
#include <vector>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkxPackfile.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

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

// Writes the kit's behaviour classes, then classes and objects (HkxWriter's
// text form), as a .hkx file and builds its objects into container.
inline bool BuildFromDescription(const std::string& classes, const std::string& objects,
                                 hkRootLevelContainer& container, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!Hkx::HkxWriter::WriteDescription(Hkx::BehaviorClassDescriptions() + classes + objects, bytes, &error))
    return false;
  hkx::Packfile packfile;
  if (!packfile.Read(bytes.data(), bytes.size(), &error)) return false;
  return container.Build(packfile, &error);
}

}  // namespace BehaviorCharacterTest
