/*
 * Wraps the node tree of a loaded object block file and hangs it into or takes it out of the
 * object LOD scene. The constructor keeps a usable root or none, and the other methods treat a
 * missing root as a block without shapes. Attach puts the root under the shared scene node and
 * runs Prepare the first time, which walks the root's children and gives their shapes culling,
 * alpha test, snow and shader state. Detach undoes only the scene link, so a later Attach reuses
 * the prepared shapes.
 */
#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// Both angles are in degrees; SnowParameters turns them into cosines, so the default 100 becomes
// about -0.174 and the default 87 about 0.052.
SettingT<INISettingCollection> fLODSnowThresholdAngle(100.0f, "fLODSnowThresholdAngle:Terrain");
SettingT<INISettingCollection> fHDLODSnowThresholdAngle(87.0f, "fHDLODSnowThresholdAngle:Terrain");


// The snow material of a default object, or null. Looked up at each use: a
// material found once may go with the data that held it.
VLTMaterialObject* SnowMaterial(uint32_t index) {
  // The cast gives null for a default object that is no material, and Prepare then leaves the
  // shapes that ask for it without snow.
  VLTDefaultObjectManager* manager = VLTDefaultObjectManager::GetSingleton();
  return manager != nullptr ? dynamic_cast<VLTMaterialObject*>(manager->GetDefaultObject(index)) : nullptr;
}

// Copies the bits instead of converting the number: the word 0x3F800000 gives 1.0, not
// 1065353216.0.
float WordFloat(uint32_t word) {
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

}  // namespace

VLTDistantObjectBlock::VLTDistantObjectBlock(VLTTerrainNode* node, NiObject* top) : m_node(node) {
  auto* root = top != nullptr ? NiDynamicCast<NiNode>(top) : nullptr;
  if (root == nullptr) return;
  // An outdated tree is never stored in m_root, so the block stays empty and Attach does nothing
  // for it.
  if (VLTObjectBlockFile::IsOutOfDate(root)) {
    ReportWarning(WarningCategory::Models,
                  "LOD object block %i,%i (level %i) is out of date.  Delete the file and rebuild it.",
                  node != nullptr ? int(node->GetX()) : 0, node != nullptr ? int(node->GetY()) : 0,
                  node != nullptr ? int(node->GetLevel()) : 0);
    return;
  }
  m_root = root;
}

VLTDistantObjectBlock::~VLTDistantObjectBlock() {
  // Detaching comes first because the parent node holds its own reference; dropping m_root alone
  // would leave the shapes in the scene.
  Detach();
  m_root = nullptr;
}

uint32_t VLTDistantObjectBlock::GetShapeCount() const { return m_root != nullptr ? m_root->GetArrayCount() : 0; }

QXMultiBoundNode* VLTDistantObjectBlock::GetBoundNode(uint32_t index) const {
  if (m_root == nullptr || index >= m_root->GetArrayCount()) return nullptr;
  NiAVObject* child = m_root->GetAt(index);
  return child != nullptr ? NiDynamicCast<QXMultiBoundNode>(static_cast<NiObject*>(child)) : nullptr;
}

// Goes two levels down: the root's child at index must be a multibound node, and the shape is that
// node's first child. Null comes back if either step fails, so callers test each result.
QXSegmentedTriShape* VLTDistantObjectBlock::GetShape(uint32_t index) const {
  QXMultiBoundNode* bound = GetBoundNode(index);
  NiAVObject* child = bound != nullptr && bound->GetArrayCount() > 0 ? bound->GetAt(0) : nullptr;
  return child != nullptr ? NiDynamicCast<QXSegmentedTriShape>(static_cast<NiObject*>(child)) : nullptr;
}

uint32_t VLTDistantObjectBlock::GetVertexCount() const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < GetShapeCount(); ++i) {
    if (QXSegmentedTriShape* shape = GetShape(i); shape != nullptr && shape->GetModelData() != nullptr) {
      count += shape->GetModelData()->GetVertexCount();
    }
  }
  return count;
}

// Reads words 0 to 2 and 8 to 10 as float bits and ignores the rest. The third value is stored as
// its reciprocal: 4.0 in word 2 gives 0.25 in vector[2].
void VLTDistantObjectBlock::SnowParameters(const uint32_t (&words)[12], float angleDegrees, float vector[4],
                                           float colour[4]) {
  vector[0] = WordFloat(words[0]);
  vector[1] = WordFloat(words[1]);
  vector[2] = 1.0f / WordFloat(words[2]);
  vector[3] = std::cos(angleDegrees * QXMath::kPi / 180.0f);
  colour[0] = WordFloat(words[8]);
  colour[1] = WordFloat(words[9]);
  colour[2] = WordFloat(words[10]);
  colour[3] = 1.0f;
}

void VLTDistantObjectBlock::Attach() {
  if (m_attached || m_root == nullptr) return;
  NiNode* objects = DistantTerrainRoots::Get(DistantTerrainRoots::kLODObjects);
  if (objects != nullptr) objects->AttachChild(m_root);
  if (!m_prepared) Prepare();
  // Cell visibility is applied after Prepare has updated the shapes' runs, and only for nodes of
  // the one level that tracks it.
  if (m_node != nullptr && m_node->GetLevel() == VLTTerrainManager::kVisibilityLevel) m_node->UpdateBlockVisibility();
  if (objects != nullptr) objects->Update(0.0f);
  m_attached = true;
}

void VLTDistantObjectBlock::Detach() {
  if (!m_attached) return;
  // Asks the root for its actual parent, so nothing is detached when Attach found no object LOD
  // root to hang it under.
  if (m_root != nullptr && m_root->GetParent() != nullptr) m_root->GetParent()->DetachChild(m_root);
  m_attached = false;
}

// Must run once per block: it picks snow and HD by the shape names from the file, then overwrites
// those names with labels. A second run would no longer find "objsnow" or "objsnowHD".
void VLTDistantObjectBlock::Prepare() {
  const int x = m_node != nullptr ? m_node->GetX() : 0;
  const int y = m_node != nullptr ? m_node->GetY() : 0;
  const int dimension = m_node != nullptr ? int(m_node->GetLevel()) : 0;
  VLTMaterialObject* snow = SnowMaterial(kDefaultSnowMaterial);
  VLTMaterialObject* snowHD = SnowMaterial(kDefaultSnowMaterialHD);
  for (uint32_t i = 0; i < GetShapeCount(); ++i) {
    QXMultiBoundNode* bound = GetBoundNode(i);
    QXSegmentedTriShape* shape = GetShape(i);
    if (bound == nullptr || shape == nullptr) continue;
    // 1. Culling, draw ranges and the alpha test.
    bound->SetCullingMode(1);
    shape->UpdateRuns();
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
    alpha->SetFlags(kAlphaFlags);
    alpha->SetTestRef(kAlphaThreshold);
    shape->AttachProperty(alpha);
    // 2. Snow.
    const char* name = shape->GetName();
    VLTMaterialObject* material = nullptr;
    float angle = 0.0f;
    // Names must match exactly. A shape named "objsnowHD" gets no snow when the HD material is
    // missing; it doesn't fall back to the plain one.
    if (name != nullptr && std::strcmp(name, "objsnowHD") == 0 && snowHD != nullptr) {
      material = snowHD;
      angle = fHDLODSnowThresholdAngle.GetFloat();
    } else if (name != nullptr && std::strcmp(name, "objsnow") == 0 && snow != nullptr) {
      material = snow;
      angle = fLODSnowThresholdAngle.GetFloat();
    }
    if (material != nullptr) {
      uint32_t words[12];
      material->GetDataWords(words);
      float vector[4], colour[4];
      SnowParameters(words, angle, vector, colour);
      QXLightingShaderProperty::SetLODSnowParameters(shape, vector, colour);
    }
    // 3. The shader's set-up for this geometry.
    const bool hd = VLTObjectBlockFile::IsHDName(name);
    if (auto* property = NiDynamicCast<QXShaderProperty>(static_cast<NiObject*>(shape->GetShaderProperty()))) {
      property->UpdateForGeometry(shape);
    }
    shape->Update(0.0f);
    QXShaderManager::PrepareObject(shape, 0, 0);
    QRN::PrepareModelTextures(shape);
    // 4. Names for the debugger views.
    char label[128];
    // For a snow shape of the node at (8, -4), level 4, the label starts "8, -4  level=4  (snow)".
    std::snprintf(label, sizeof label, "%i, %i  level=%i  %s  %s", x, y, dimension,
                  material != nullptr ? "(snow)" : "(no snow)", hd ? "(hd)" : "");
    shape->SetName(label);
    bound->SetName(label);
    std::snprintf(label, sizeof label, "%i, %i  level=%i  %s", x, y, dimension, hd ? "(hd)" : "");
    // The root is renamed on each pass, so it ends up with the label of the last shape prepared.
    m_root->SetName(label);
  }
  m_prepared = true;
  ++m_prepareCount;
}
