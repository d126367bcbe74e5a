/*
 * Builds a pose from a default child, then overwrites chosen bones with those of further children.
 * Activation, updates and events fan out through GetChildren, so the default child comes first and
 * the others follow in m_ChildrenA order. Generate walks m_ChildrenA itself because it needs the
 * weights beside each generator. IsValid holds the rules on weight sizes and overlap, while Clone
 * makes bone data that the copy must release, which m_ownsBoneData records.
 */
#include "QXAnimation/QXBoneSwitchGenerator.h"

#include <algorithm>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbBoneWeightArray.h"
#include "Platform/Havok/hkbCharacter.h"

// Bone data linked from a file are not this node's to release. A clone holds the creation
// reference of its bone data and drops it here; Clone keeps null entries, hence the null test.
QXBoneSwitchGenerator::~QXBoneSwitchGenerator() {
  if (!m_ownsBoneData) return;
  for (QXBoneSwitchGeneratorBoneData* data : m_ChildrenA)
    if (data != nullptr) data->removeReference();
}

void QXBoneSwitchGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_pDefaultGenerator = reader.Link<hkbGenerator>("pDefaultGenerator");
  reader.Links("ChildrenA", m_ChildrenA);
  m_userData |= 1;
}

// An upper bound: bone data that are null or lack a generator count here, but GetChildren leaves
// them out. With a default and three bone data, one without a generator, this gives 4 and
// GetChildren yields 3.
int QXBoneSwitchGenerator::GetMaxNumChildren(uint32_t /*flags*/) const {
  return (m_pDefaultGenerator != nullptr ? 1 : 0) + int(m_ChildrenA.size());
}

void QXBoneSwitchGenerator::GetChildren(uint32_t /*flags*/, std::vector<hkbNode*>& out) const {
  if (m_pDefaultGenerator != nullptr) out.push_back(m_pDefaultGenerator);
  for (const QXBoneSwitchGeneratorBoneData* data : m_ChildrenA)
    if (data != nullptr && data->m_pGenerator != nullptr) out.push_back(data->m_pGenerator);
}

void QXBoneSwitchGenerator::Activate(hkbContext& context) {
  std::vector<hkbNode*> children;
  GetChildren(0, children);
  for (hkbNode* child : children) child->Activate(context);
}

void QXBoneSwitchGenerator::Deactivate(hkbContext& context) {
  std::vector<hkbNode*> children;
  GetChildren(0, children);
  for (hkbNode* child : children) child->Deactivate(context);
}

void QXBoneSwitchGenerator::Update(hkbContext& context, float timestep) {
  std::vector<hkbNode*> children;
  GetChildren(0, children);
  for (hkbNode* child : children) child->Update(context, timestep);
}

void QXBoneSwitchGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  std::vector<hkbNode*> children;
  GetChildren(0, children);
  for (hkbNode* child : children) child->HandleEvent(context, event);
}

float QXBoneSwitchGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  std::vector<hkbNode*> children;
  GetChildren(0, children);
  // The largest float stands for no coming event and is what a switch without children returns.
  float soonest = 3.4028235e38f;
  for (const hkbNode* child : children) soonest = std::min(soonest, child->GetTimeUntilEvent(context));
  return soonest;
}

void QXBoneSwitchGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  // 1. The default child's pose.
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Generate(context, output);
  else output.Clear();
  // 2. Each bone data's selected bones over it.
  const int32_t bones = std::min(output.m_boneCount, output.GetMaxBones());
  // With no default pose there is nothing to lay bones over, so the cleared output stands and no
  // bone data is evaluated.
  if (m_pDefaultGenerator == nullptr || bones <= 0) return;
  hkbBehaviorGraph* values = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  for (const QXBoneSwitchGeneratorBoneData* data : m_ChildrenA) {
    hkbBoneWeightArray* weights = data != nullptr ? data->GetBoneWeight() : nullptr;
    // Weights bound to variables take the character's values first.
    if (weights != nullptr && weights->m_hasVariableBindings && values != nullptr) weights->CopyVariablesToMembers(*values);
    // The bone loop indexes the weights without a further check, so the array must cover the whole
    // pose. 60 weights under an 80-bone pose drop this bone data entirely, not just its last 20
    // bones.
    if (data == nullptr || data->m_pGenerator == nullptr || weights == nullptr ||
        weights->m_boneWeights.size() < size_t(bones))
      continue;
    // The child gets a buffer of its own with the same dimensions; generating straight into output
    // would overwrite bones it was not selected for.
    hkbGeneratorOutput child(output.GetMaxBones(), output.GetRagdollBones(), output.GetAttributeCount(),
                             int32_t(output.m_floatSlots.size()));
    data->m_pGenerator->Generate(context, child);
    if (!child.IsValid()) continue;
    const int32_t childBones = std::min(child.m_boneCount, bones);
    for (int32_t j = 0; j < childBones; ++j) {
      const size_t bone = size_t(j);
      // The weight is a switch, not a blend factor: 0.2 takes the bone as fully as 1.0. The
      // negated test also turns away a NaN weight, and a bone the child left invalid keeps the
      // pose built so far.
      if (!(weights->m_boneWeights[bone] > 0.0f) || child.m_boneValid[bone] == 0) continue;
      // Scale is not copied, so it stays as the default generator left it.
      output.m_pose[bone].m_translation = child.m_pose[bone].m_translation;
      output.m_pose[bone].m_rotation = child.m_pose[bone].m_rotation;
      output.m_boneValid[bone] = 1;
    }
  }
}

bool QXBoneSwitchGenerator::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_pDefaultGenerator == nullptr) {
    error = "A QXBoneSwitchGenerator must have a default generator.";
    return false;
  }
  if (m_ChildrenA.empty()) {
    error = "A QXBoneSwitchGenerator must have at least one child.";
    return false;
  }
  // Marks the bones claimed by earlier children; the first child's weight count sets the size that
  // the others must match.
  std::vector<bool> taken;
  size_t size = 0;
  for (size_t i = 0; i < m_ChildrenA.size(); ++i) {
    const QXBoneSwitchGeneratorBoneData* data = m_ChildrenA[i];
    const hkbBoneWeightArray* weights = data != nullptr ? data->GetBoneWeight() : nullptr;
    if (data == nullptr || data->m_pGenerator == nullptr || weights == nullptr) {
      error = "One of the children is unspecified";
      return false;
    }
    if (i == 0) {
      size = weights->m_boneWeights.size();
      taken.assign(size, false);
    }
    if (weights->m_boneWeights.size() != size) {
      error = "One of the children has a different size of bone weights than the others";
      return false;
    }
    for (size_t bone = 0; bone < size; ++bone) {
      if (!(weights->m_boneWeights[bone] > 0.0f)) continue;
      // Weights {1, 0, 0} followed by {0.5, 1, 0} fail here at bone 0, since any weight above 0
      // claims a bone.
      if (taken[bone]) {
        error = "Two sets of bone weights overlap";
        return false;
      }
      taken[bone] = true;
    }
  }
  return true;
}

hkbNode* QXBoneSwitchGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXBoneSwitchGenerator();
  cloner.Own(copy);
  copy->CopyNodeBase(*this);
  copy->m_userData |= 1;
  // The bone data made below belong to the copy, so its destructor has to release them.
  copy->m_ownsBoneData = true;
  copy->m_pDefaultGenerator = static_cast<hkbGenerator*>(cloner.CloneChild(m_pDefaultGenerator));
  for (const QXBoneSwitchGeneratorBoneData* data : m_ChildrenA) {
    if (data == nullptr) {
      // Null entries are kept so that positions in the copy match those in this node.
      copy->m_ChildrenA.push_back(nullptr);
      continue;
    }
    auto* dataCopy = new QXBoneSwitchGeneratorBoneData();
    dataCopy->m_pGenerator = static_cast<hkbGenerator*>(cloner.CloneChild(data->m_pGenerator));
    hkbBoneWeightArray* weights = data->GetBoneWeight();
    // Weights bound to variables change per character: those get their own array.
    if (weights != nullptr && weights->m_hasVariableBindings) {
      auto* own = new hkbBoneWeightArray();
      own->m_boneWeights = weights->m_boneWeights;
      own->SetVariableBindingSet(weights->GetVariableBindingSet());
      dataCopy->SetBoneWeight(own);
      // SetBoneWeight has taken its own reference, so the creation reference goes; the array then
      // lives as long as the bone data holds it.
      own->removeReference();
    } else {
      // Generate writes only to weights that have bindings, so unbound ones can be shared by
      // count.
      dataCopy->SetBoneWeight(weights);
    }
    copy->m_ChildrenA.push_back(dataCopy);
  }
  return copy;
}
