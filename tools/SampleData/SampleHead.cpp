/*
 * Builds the sample head as a single block and streams it with a face material and, on request, a
 * skin. HeadVertices and HeadModel both start from HeadData, which keeps the vertex order of the
 * morph files equal to that of the model. Changing the block in only one of them would make morphs
 * move the wrong vertices.
 */
#include "tools/SampleData/SampleHead.h"

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SampleBox.h"

namespace SampleData {

namespace {

// With the header's sizes the block spans -12 to 12 in x and y, and 16 - 12 = 4 to 28 in z.
NiPointer<NiTriShapeData> HeadData() {
  return BuildBlockData(NiPoint3(0.0f, 0.0f, kHeadHeight), NiPoint3(kHeadHalfWidth, kHeadHalfWidth, kHeadHalfWidth));
}

}  // namespace

std::vector<NiPoint3> HeadVertices() {
  NiPointer<NiTriShapeData> data = HeadData();
  // Copies the points out, since the block data is released on return.
  return std::vector<NiPoint3>(data->GetVertices(), data->GetVertices() + data->GetVertexCount());
}

std::string HeadModel(const char* shapeName, const char* diffuse, bool skinned, const char* subSurface,
                      const char* detail, const char* tint) {
  NiPointer<NiTriShapeData> data = HeadData();
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName(shapeName);
  QXShaderSDM::Startup();
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  QXLightingShaderMaterialFace material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, diffuse);
  set->SetTexturePath(1, "textures\\landscape\\dirt02_n.dds");
  // A null path leaves its slot unset: 2 for the sub-surface map, 3 for the detail map and 6 for
  // the tint map.
  if (subSurface != nullptr) set->SetTexturePath(2, subSurface);
  if (detail != nullptr) set->SetTexturePath(3, detail);
  if (tint != nullptr) set->SetTexturePath(6, tint);
  material.SetTextureSet(set);
  property->SetMaterial(&material, true);
  property->SetFlag(10, true);  // FaceGen
  // Goes together with the skin instance made below; both depend on skinned.
  if (skinned) property->SetFlag(1, true);
  shape->SetShaderProperty(property);
  NiPointer<NiNode> root = new NiNode;
  root->SetName("SampleHead");
  NiPointer<NiNode> bone = new NiNode;
  bone->SetName("NPC Head [Head]");
  root->AttachChild(bone);
  root->AttachChild(shape);
  if (skinned) {
    // Every vertex on the one bone, which stands where the skin does.
    NiPointer<NiSkinData> skinData = new NiSkinData;
    // One default entry, matching the single bone given to the skin instance; the two lists must
    // stay the same length.
    skinData->SetBones(std::vector<NiSkinData::BoneData>(1));
    NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
    NiSkinPartition::Partition partition;
    // The palette entries below index this list, and this list indexes the skin instance's bones,
    // so both zeros lead to the head bone.
    partition.m_pusBones = {0};
    partition.m_usBonesPerVertex = 1;
    for (uint16_t i = 0; i < data->GetVertexCount(); ++i) {
      // The map is the identity, which is why the shape's triangle list can be copied unchanged.
      // With one bone per vertex, each vertex has exactly one weight and one palette entry.
      partition.m_pusVertexMap.push_back(i);
      partition.m_pfWeights.push_back(1.0f);
      partition.m_pucBonePalette.push_back(0);
    }
    partition.m_pusTriList.assign(data->GetTriList(), data->GetTriList() + data->GetTriListLength());
    partitions->SetPartitions({partition});
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    skin->SetSkinData(skinData);
    skin->SetSkinPartition(partitions);
    skin->SetBones({bone});
    skin->SetRootParent(root);
    shape->SetSkinInstance(skin);
  }
  return StreamModelBytes(root);
}

}  // namespace SampleData
