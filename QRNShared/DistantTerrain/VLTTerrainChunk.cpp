/*
 * Turns a loaded chunk file into scene content and takes it out again. The constructor finds the
 * land and water below the root, Attach hangs the root under its level root and does the one-time
 * render set-up, and Detach undoes the placement but keeps the set-up. Water leaves the chunk's
 * root on attach and is handed to the water system, so land and water are placed, culled and
 * removed separately. All chunks share one noise texture, which goes when the last chunk is
 * destroyed.
 */
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"

#include <cstdio>
#include <cstring>

#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"

namespace {


// These are bit numbers and not masks: flag 6 is 1 << 6 = 0x40.
constexpr uint32_t kWaterFlagShader = 1;       // 0x2
constexpr uint32_t kWaterFlagReflections = 6;  // 0x40
constexpr uint32_t kWaterFlagCubeMap = 14;     // 0x4000

uint32_t g_liveChunks = 0;
NiPointer<NiTexture> g_noiseTexture;

// Case is ignored, and an object without a name matches nothing.
bool IsNamed(const NiObjectNET* object, const char* name) {
  return object->GetName().Exists() && _stricmp(object->GetName().c_str(), name) == 0;
}

bool SettingOn(Setting* setting, bool fallback) { return setting != nullptr ? setting->GetBool() : fallback; }

// Drops the geometry-morpher controllers of the object.
void RemoveMorpherControllers(NiAVObject* object) {
  for (NiTimeController* controller = object->GetControllers(); controller != nullptr;) {
    // The next link is read first because removing the controller may destroy it. The inner walk
    // up the RTTI chain also catches classes derived from the morpher, and its break keeps a
    // removed controller from being touched again.
    NiTimeController* next = controller->GetNext();
    for (const NiRTTI* rtti = controller->GetRTTI(); rtti != nullptr; rtti = rtti->GetBaseRTTI()) {
      if (std::strcmp(rtti->GetName(), "NiGeomMorpherController") == 0) {
        object->RemoveController(controller);
        break;
      }
    }
    controller = next;
  }
}

template <class Visit>
void ForEachWaterShape(NiNode* water, Visit&& visit) {
  if (water == nullptr) return;
  for (uint32_t i = 0; i < water->GetArrayCount(); ++i) {
    if (NiAVObject* child = water->GetAt(i)) {
      if (NiGeometry* geometry = child->IsGeometry()) visit(geometry);
    }
  }
}

}  // namespace

VLTTerrainChunk::VLTTerrainChunk(VLTTerrainNode* node, int16_t x, int16_t y, uint32_t dimension, NiObject* top)
    : m_node(node), m_x(x), m_y(y), m_dimension(dimension) {
  // Counted before the early returns, since the destructor counts down for a chunk without a
  // usable root too.
  ++g_liveChunks;
  NiNode* root = top != nullptr ? top->IsNode() : nullptr;
  if (root == nullptr) return;
  m_root = root;
  root->SetTranslate(NiPoint3(x * QRN::kCellSize, y * QRN::kCellSize, 0.0f));
  if (auto* multiBound = NiDynamicCast<QXMultiBoundNode>(static_cast<NiObject*>(root))) multiBound->SetCullingMode(1);
  // A root with another name is still placed and kept, but the chunk then has neither land nor
  // water and PrepareGeometry does nothing for it.
  if (!IsNamed(root, "chunk")) return;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    if (child == nullptr) continue;
    if (NiGeometry* geometry = child->IsGeometry(); geometry != nullptr && IsNamed(child, "land")) {
      m_land = geometry;
    } else if (NiNode* water = child->IsNode(); water != nullptr && IsNamed(child, "water")) {
      m_water = water;
    }
  }
}

// Only references and the live count are dropped here; leaving the scene graph and the water
// system is the work of Detach, which has to come first.
VLTTerrainChunk::~VLTTerrainChunk() {
  m_root = nullptr;
  m_land = nullptr;
  m_water = nullptr;
  if (g_liveChunks > 0 && --g_liveChunks == 0) ReleaseNoiseTexture(true);
}

void VLTTerrainChunk::PrepareGeometry() {
  if (m_prepared || (m_land == nullptr && m_water == nullptr)) return;
  m_prepared = true;
  if (m_land != nullptr) {
    char name[64];
    std::snprintf(name, sizeof name, "Terrain %i, %i (dim=%i)", m_x, m_y, static_cast<int>(m_dimension));
    m_land->SetName(name);
    // The root loses the name \"chunk\" here, which is harmless only because the constructor has
    // already used it to find the land and water.
    if (m_root != nullptr) m_root->SetName(name);
    RemoveMorpherControllers(m_land);
    if (auto* lighting = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(m_land->GetShaderProperty()))) {
      auto* material = dynamic_cast<QXLightingShaderMaterialLODLandscape*>(lighting->GetLightingMaterial());
      // The noise texture is taken only if it is held by now. As the set-up runs once,
      // LoadNoiseTexture has to come before a chunk's first Attach for its land to get it.
      if (material != nullptr && GetNoiseTexture() != nullptr) material->m_spNoiseTexture = GetNoiseTexture();
      lighting->UpdateForGeometry(m_land);
    }
    QXShaderManager::PrepareObject(m_land, 0, 0);
    QRN::PrepareModelTextures(m_land);
  }
  // Both settings are read at set-up, so a later change reaches only chunks prepared after it. A
  // setting that is not found counts as on.
  const bool reflections = SettingOn(INIPrefSettingCollection::GetSingleton()->Find("bUseWaterReflections:Water"), true);
  const bool cubeMaps = SettingOn(INISettingCollection::GetSingleton()->Find("bUseCubeMapReflections:Water"), true);
  ForEachWaterShape(m_water, [&](NiGeometry* shape) {
    RemoveMorpherControllers(shape);
    NiPointer<QXWaterShaderProperty> water = new QXWaterShaderProperty();
    water->SetWaterFlag(kWaterFlagShader, true);
    water->SetWaterFlag(kWaterFlagReflections, reflections);
    water->SetWaterFlag(kWaterFlagCubeMap, cubeMaps);
    shape->SetShaderProperty(water);
    water->UpdateForGeometry(shape);
    QXShaderManager::PrepareObject(shape, 0, 0);
    QRN::PrepareModelTextures(shape);
  });
}

void VLTTerrainChunk::Attach() {
  if (!m_loaded || m_attached) return;
  if (m_root == nullptr) {
    if (m_land != nullptr) QX_REPORT("Attempted to attach a chunk with land geometry but no root node.");
    return;
  }
  NiNode* levelRoot = VLTTerrainManager::GetLevelRoot(m_dimension);
  if (levelRoot != nullptr) levelRoot->AttachChild(m_root);
  PrepareGeometry();
  m_root->Update(0.0f);
  if (m_water != nullptr) {
    // Off the root, the water no longer inherits the chunk's position, so it takes over the root's
    // translation. The value is assigned and not added, so attaching again gives the same place.
    // The m_water reference keeps the node alive in between.
    m_root->DetachChild(m_water);
    m_water->SetTranslate(m_root->GetTranslate());
    m_water->Update(0.0f);
    QRNWaterSystem* waterSystem = QRNWaterSystem::GetSingletonOrNull();
    QRNWorldSpace* worldSpace =
        m_node != nullptr && m_node->GetManager() != nullptr ? m_node->GetManager()->GetWorldSpace() : nullptr;
    if (waterSystem != nullptr) {
      // The first shape hangs the water node under the water root.
      NiNode* waterRoot = waterSystem->GetWaterRoot();
      ForEachWaterShape(m_water, [&](NiGeometry* shape) {
        if (auto* segmented = NiDynamicCast<QXSegmentedTriShape>(static_cast<NiObject*>(shape))) segmented->ShowAll();
        waterSystem->AddLODWater(shape, worldSpace, waterRoot, m_water, true);
        waterRoot = nullptr;
      });
      // Set only when a water system was there to register with, so that Detach unregisters
      // exactly what was added.
      m_waterRegistered = true;
    }
  }
  if (levelRoot != nullptr) levelRoot->Update(0.0f);
  m_attached = true;
}

// Works on a chunk that was never attached as well: a root without a parent is left alone and the
// water part is skipped. The prepared flag stays set, so a new Attach reuses the names and
// shaders.
void VLTTerrainChunk::Detach() {
  if ((m_root != nullptr || m_land != nullptr) && VLTTerrainManager::HaveSharedRoots() && m_root != nullptr) {
    if (NiNode* parent = m_root->GetParent()) parent->DetachChild(m_root);
  }
  if (m_waterRegistered) {
    if (QRNWaterSystem* waterSystem = QRNWaterSystem::GetSingletonOrNull()) {
      NiNode* waterRoot = waterSystem->GetWaterRoot();
      // The first removal takes the water node off the water root; the rest only unregister.
      ForEachWaterShape(m_water, [&](NiGeometry* shape) { waterSystem->RemoveLODWater(shape, waterRoot); });
    }
    m_waterRegistered = false;
  }
  m_attached = false;
}

// Land and water are flagged one by one because an attached chunk's water no longer hangs below
// its root.
void VLTTerrainChunk::Show() {
  if (m_land != nullptr) m_land->SetAppCulled(false);
  if (m_water != nullptr) m_water->SetAppCulled(false);
}

void VLTTerrainChunk::Hide() {
  if (m_land != nullptr) m_land->SetAppCulled(true);
  if (m_water != nullptr) m_water->SetAppCulled(true);
}

// One culled part is enough to count as hidden; a chunk with neither part counts as shown.
bool VLTTerrainChunk::IsHidden() const {
  return (m_land != nullptr && m_land->GetAppCulled()) || (m_water != nullptr && m_water->GetAppCulled());
}

NiTexture* VLTTerrainChunk::GetLandTexture(bool normal) const {
  if (m_land == nullptr) return nullptr;
  auto* lighting = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(m_land->GetShaderProperty()));
  QXLightingShaderMaterial* material = lighting != nullptr ? lighting->GetLightingMaterial() : nullptr;
  if (material == nullptr) return nullptr;
  return normal ? material->m_spNormalTexture : material->m_spDiffuseTexture;
}

// A failed demand leaves the pointer null, so the next call tries and warns again; once the
// texture is held, further calls do nothing.
void VLTTerrainChunk::LoadNoiseTexture() {
  if (g_noiseTexture != nullptr) return;
  NiPointer<NiTexture> texture;
  if (QXTextureDB::GetSingleton() == nullptr ||
      QXTextureDB::DemandTexture(VLTTerrainUtils::GetLODNoiseTexturePath(), texture, true, false, 0, false) != 0 ||
      texture == nullptr) {
    ReportWarning(WarningCategory::Textures, "LOD noise texture missing");
    return;
  }
  g_noiseTexture = texture;
}

NiTexture* VLTTerrainChunk::GetNoiseTexture() { return g_noiseTexture; }

void VLTTerrainChunk::ReleaseNoiseTexture(bool give) {
  if (give) g_noiseTexture = nullptr;
}

uint32_t VLTTerrainChunk::GetLiveCount() { return g_liveChunks; }
