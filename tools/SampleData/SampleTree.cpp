#include "tools/SampleData/SampleTree.h"

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SampleBox.h"
#include "tools/SampleData/SamplePhysics.h"

namespace SampleData {

namespace {

NiPointer<QXLightingShaderProperty> TreeProperty(const char* texture, bool skinned) {
  QXShaderSDM::Startup();
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, texture);
  set->SetTexturePath(1, "textures\\landscape\\dirt02_n.dds");
  material.SetTextureSet(set);
  property->SetMaterial(&material, true);
  if (skinned) property->SetFlag(1, true);
  return property;
}

// A block from centre - halfExtents to centre + halfExtents whose every
// vertex follows one bone: bottomBone below the centre, topBone above it.
// bonePositions are the bones' rest positions in the tree's space (their
// rotations at rest are kept out of the skin: the skin transform is the
// inverse of each bone's rest world transform).
NiPointer<NiTriShape> SkinnedBlock(const char* name, const NiPoint3& centre, const NiPoint3& halfExtents,
                                   const std::vector<NiNode*>& bones, uint16_t bottomBone, uint16_t topBone,
                                   NiNode* root) {
  NiPointer<NiTriShapeData> data = BuildBlockData(centre, halfExtents);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName(name);
  shape->SetShaderProperty(TreeProperty(kSampleTreeSkinnedTexture, true));
  root->Update(0.0f);
  std::vector<NiSkinData::BoneData> boneData(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    const NiTransform& world = bones[i]->GetWorldTransform();
    NiTransform inverse;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) inverse.m_Rotate.SetEntry(r, c, world.m_Rotate.GetEntry(c, r));
    }
    inverse.m_fScale = 1.0f;
    inverse.m_Translate = (inverse.m_Rotate * world.m_Translate) * -1.0f;
    boneData[i].m_kSkinToBone = inverse;
  }
  NiSkinPartition::Partition partition;
  for (uint16_t bone = 0; bone < bones.size(); ++bone) partition.m_pusBones.push_back(bone);
  partition.m_usBonesPerVertex = 1;
  const NiPoint3* vertices = data->GetVertices();
  for (uint16_t v = 0; v < data->GetVertexCount(); ++v) {
    const uint16_t bone = vertices[v].z > centre.z ? topBone : bottomBone;
    boneData[bone].m_kVerts.push_back({v, 1.0f});
    partition.m_pusVertexMap.push_back(v);
    partition.m_pfWeights.push_back(1.0f);
    partition.m_pucBonePalette.push_back(static_cast<uint8_t>(bone));
  }
  partition.m_pusTriList.assign(data->GetTriList(), data->GetTriList() + data->GetTriListLength());
  NiPointer<NiSkinData> skinData = new NiSkinData;
  skinData->SetBones(std::move(boneData));
  skinData->ComputeBoneBounds(data->GetVertexCount(), vertices);
  NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
  partitions->SetPartitions({partition});
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinData(skinData);
  skin->SetSkinPartition(partitions);
  skin->SetBones(std::vector<NiAVObject*>(bones.begin(), bones.end()));
  skin->SetRootParent(root);
  shape->SetSkinInstance(skin);
  return shape;
}

}  // namespace

std::string SampleTreeModel() {
  const float h = kSampleTreeHeight;
  const float w = kSampleTreeTrunkHalfWidth;
  NiPointer<QXTreeNode> tree = new QXTreeNode;
  tree->SetName("SampleTree");
  NiPointer<QXMultiBoundNode> bound = new QXMultiBoundNode;
  bound->SetName("SampleTreeBound");
  NiPointer<QXMultiBound> multiBound = new QXMultiBound;
  multiBound->SetShape(new QXMultiBoundAABB(NiPoint3(0.0f, 0.0f, 0.5f * h), NiPoint3(4.0f * w, 4.0f * w, 0.5f * h)));
  bound->SetMultiBound(multiBound);
  NiPointer<NiSwitchNode> switchNode = new NiSwitchNode;
  switchNode->SetName("SampleTreeSwitch");
  switchNode->SetIndex(0);
  NiPointer<NiNode> skinned = new NiNode;
  skinned->SetName("SampleTreeSkinned");
  NiPointer<NiNode> plain = new NiNode;
  plain->SetName("SampleTreePlain");
  switchNode->AttachChild(skinned);
  switchNode->AttachChild(plain);
  bound->AttachChild(switchNode);
  tree->AttachChild(bound);

  // The bones: trunk 0 at the foot, trunk 1 at a third of the height, the
  // four branch bones at two thirds, turned 0, 90, 180 and 270 degrees
  // about z (trunk 1 by 45).
  std::vector<NiNode*> bones;
  const auto bone = [&bones](NiNode* parent, const NiPoint3& at, float turn) {
    NiNode* node = new NiNode;
    node->SetName(("SampleTreeBone" + std::to_string(bones.size())).c_str());
    node->SetTranslate(at);
    NiMatrix3 rotation;
    rotation.FromEulerAnglesXYZ(0.0f, 0.0f, turn);
    node->SetRotate(rotation);
    parent->AttachChild(node);
    bones.push_back(node);
    return node;
  };
  NiNode* trunk0 = bone(skinned, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f);
  NiNode* trunk1 = bone(trunk0, NiPoint3(0.0f, 0.0f, h / 3.0f), 0.785398f);
  for (int i = 0; i < 4; ++i) bone(trunk1, NiPoint3(0.0f, 0.0f, h / 3.0f), 1.570796f * float(i));
  tree->GetTrunkBones().Add(trunk0);
  tree->GetTrunkBones().Add(trunk1);
  for (size_t i = 2; i < bones.size(); ++i) tree->GetBranchBones().Add(bones[i]);
  tree->RebuildBoneList();

  // The trunk up to the branch bones follows trunk bones 0 and 1; each
  // branch reaches out from the upper trunk and follows its branch bone.
  skinned->AttachChild(SkinnedBlock("SampleTreeTrunk", NiPoint3(0.0f, 0.0f, h / 3.0f),
                                    NiPoint3(w, w, h / 3.0f), bones, 0, 1, tree));
  const NiPoint3 reach[4] = {{2.5f * w, 0.0f, 0.0f}, {0.0f, 2.5f * w, 0.0f}, {-2.5f * w, 0.0f, 0.0f},
                             {0.0f, -2.5f * w, 0.0f}};
  for (uint16_t i = 0; i < 4; ++i) {
    const NiPoint3 centre(reach[i].x, reach[i].y, 5.0f * h / 6.0f);
    const NiPoint3 half(reach[i].x != 0.0f ? 1.5f * w : 0.75f * w, reach[i].y != 0.0f ? 1.5f * w : 0.75f * w, h / 6.0f);
    skinned->AttachChild(SkinnedBlock(("SampleTreeBranch" + std::to_string(i)).c_str(), centre, half, bones, 1,
                                      static_cast<uint16_t>(2 + i), tree));
  }

  NiPointer<NiTriShape> block = new NiTriShape(BuildBlockData(NiPoint3(0.0f, 0.0f, 0.5f * h), NiPoint3(2.0f * w, 2.0f * w, 0.5f * h)));
  block->SetName("SampleTreePlainBlock");
  block->SetShaderProperty(TreeProperty(kSampleTreePlainTexture, false));
  plain->AttachChild(block);
  // The trunk's body, reaching from below the foot to the trunk's top, so
  // that a decal cast down onto the trunk finds the tree.
  tree->SetCollisionObject(SampleTreeCollision({w / QXMath::kGameUnitsPerMetre, w / QXMath::kGameUnitsPerMetre, 2.0f * h / 3.0f / QXMath::kGameUnitsPerMetre, 0.0f}));
  tree->Update(0.0f);
  return StreamModelBytes(tree);
}

}  // namespace SampleData
