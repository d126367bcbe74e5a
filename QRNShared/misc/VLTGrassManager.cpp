/*
 * Gives exterior cells their grass and takes it away again, sharing one instanced geometry among
 * all cells of a block that grow the same grass form. CreateGrassForCell tries the cell's record
 * data, then its cache file, then generation. GetGrassGeometry finds or builds the shared geometry
 * in a table keyed by form and block, converting the grass model on first use, and
 * FindOrAddCellEntry records in the cell's extra data which geometry it uses. RemoveGrassForCell
 * follows those records back to the table and drops a geometry once its last live group is gone.
 * Creating and removing both work under the cell's grass lock.
 */
#include "QRNShared/misc/VLTGrassManager.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceDirectoryIndex.h"
#include "QXResource/QXResourceID.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

SettingT<INISettingCollection> bDrawShaderGrass(true, "bDrawShaderGrass:Grass");
SettingT<INIPrefSettingCollection> fGrassMinStartFadeDistance(400.0f, "fGrassMinStartFadeDistance:Grass");
SettingT<INISettingCollection> fGrassDefaultStartFadeDistance(3500.0f, "fGrassDefaultStartFadeDistance:Grass");
// 0 until start-up gives it the INI's default start fade distance (the preferences may then hold the user's own).
SettingT<INIPrefSettingCollection> fGrassStartFadeDistance(0.0f, "fGrassStartFadeDistance:Grass");
SettingT<INIPrefSettingCollection> fGrassMaxStartFadeDistance(7000.0f, "fGrassMaxStartFadeDistance:Grass");
SettingT<INISettingCollection> fGrassFadeRange(1000.0f, "fGrassFadeRange:Grass");
SettingT<INISettingCollection> bGrassPointLighting(false, "bGrassPointLighting:Grass");
SettingT<INISettingCollection> iMinGrassSize(20, "iMinGrassSize:Grass");
SettingT<INISettingCollection> fGrassWindMagnitudeMax(125.0f, "fGrassWindMagnitudeMax:Grass");
SettingT<INISettingCollection> fGrassWindMagnitudeMin(5.0f, "fGrassWindMagnitudeMin:Grass");
SettingT<INISettingCollection> iGrassCellRadius(2, "iGrassCellRadius:Grass");
SettingT<INISettingCollection> bGenerateGrassDataFiles(false, "bGenerateGrassDataFiles:Grass");
SettingT<INISettingCollection> bAllowCreateGrass(false, "bAllowCreateGrass:Grass");
SettingT<INISettingCollection> bAllowLoadGrass(true, "bAllowLoadGrass:Grass");
SettingT<INISettingCollection> fWaveOffsetRange(1.75f, "fWaveOffsetRange:Grass");
SettingT<INISettingCollection> iMaxGrassTypesPerTexure(2, "iMaxGrassTypesPerTexure:Grass");
SettingT<INISettingCollection> fTexturePctThreshold(0.0f, "fTexturePctThreshold:Grass");

// Sole owner of the manager, so GetSingleton gives null before Create and again after Destroy.
std::unique_ptr<VLTGrassManager> s_grassManager;

constexpr uint32_t kGrassRootChild = 8;
constexpr uint32_t kRootNodeFlag = 0x800;
// A cell is 4096 units wide, so a block of 12 cells spans 49152 units.
constexpr float kBlockSize = float(VLTGrassManager::kCellsPerBlock) * 4096.0f;
constexpr const char kGrassFolder[] = "meshes\\landscape\\grass\\";
constexpr const char kCellGrassFolder[] = "meshes\\landscape\\cellgrass\\";

// The folder hash of the converted grass models' key, made once.
uint32_t CellGrassFolderHash() {
  // Any file name would do here, since only the folder part of the ID is kept.
  static const uint32_t hash = QXResource::ID("meshes\\landscape\\cellgrass\\x.nif").m_dir;
  return hash;
}

// The file name and extension of a path (after its last backslash).
const char* FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash != nullptr ? slash + 1 : path;
}

}  // namespace

VLTGrassManager* VLTGrassManager::GetSingleton() { return s_grassManager.get(); }

VLTGrassManager* VLTGrassManager::Create() {
  if (s_grassManager == nullptr) s_grassManager = std::make_unique<VLTGrassManager>();
  return s_grassManager.get();
}

void VLTGrassManager::Destroy() { s_grassManager.reset(); }

bool VLTGrassManager::FormatCacheFileName(char* buffer, size_t size, const char* folder, const char* worldEditorID,
                                          int32_t x, int32_t y) {
  if (buffer == nullptr || size == 0) return false;
  const int written = std::snprintf(buffer, size, "%s%sx%04dy%04d.gid", folder != nullptr ? folder : "",
                                    worldEditorID != nullptr ? worldEditorID : "", int(x), int(y));
  // snprintf returns the length the whole name needs, without the terminator, so a result equal to
  // size already means that the name was cut short.
  return written >= 0 && size_t(written) < size;
}

VLTGrassManager::VLTGrassManager() {
  m_table.reserve(64);
  m_geometries.reserve(64);
  // This reads the fade distance settings, so they must hold their values before the manager is
  // made. With the start distance still at 0 and the minimum at 400, grass would stay off until
  // the next SetEnabled call.
  SetEnabled(true);
  m_cellRadius = iGrassCellRadius.GetInt();
  // A spacing of 0 would divide by zero: the smallest spacing is 1.
  const int32_t minSize = iMinGrassSize.GetInt();
  m_minGrassSize = minSize < 1 ? 1u : uint32_t(minSize);
  m_root = new NiNode();
  m_root->SetFlags(m_root->GetFlags() | kRootNodeFlag);
  m_root->SetScale(1.0f);
  // Child 8 of the main scene, unless another node holds that slot: that
  // one stays, and the grass root goes after the last child.
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) {
    if (shadow->GetAt(kGrassRootChild) == nullptr) {
      shadow->SetAt(kGrassRootChild, m_root);
    } else {
      shadow->AttachChild(m_root, false);
    }
  }
  // Grass does not fade with distance: the fade-out starts past any view.
  QXGrassShader::SetAlphaParam(0.0f, 0.0f, 1.0e8f, 2.0e8f);
  if (bAllowCreateGrass.GetBool()) {
    // Room for a full sample block at the closest spacing, with 14 16-bit values per instance: a
    // side of 10 would take 10 * 10 * 14 = 1400 values. The buffer is only made when generation is
    // allowed, and its contents start out uninitialised.
    const size_t side = GetStagingSide(m_minGrassSize);
    m_staging.reset(new uint16_t[side * side * 14]);
  }
  QXGrassShader::SetWindMagnitude(fGrassWindMagnitudeMax.GetFloat(), fGrassWindMagnitudeMin.GetFloat());
  m_writeFiles = bGenerateGrassDataFiles.GetBool();
  RegisterGrassModels();
}

void VLTGrassManager::RegisterGrassModels() {
  const uint32_t folder = CellGrassFolderHash();
  for (const QXResource::DirectoryIndex::Item& item : QXResource::DirectoryIndex::List(kGrassFolder, "nif")) {
    // The file and extension hashes stay and only the folder hash changes, so the same stream can
    // be asked for under the cell grass folder. LoadConvertedModel builds its path to match, and
    // it relies on these entries.
    QXModelDB::AddResourceEntry(QXResource::ID(item.m_id.m_file, item.m_id.m_ext, folder), item.m_stream);
  }
}

VLTGrassManager::~VLTGrassManager() {
  for (uint32_t index = 0; index < m_root->GetArrayCount(); ++index) m_root->DetachChildAt(index);
  // The scene parent holds its own reference to the root, so without this the node would stay in
  // the scene after the manager is gone.
  if (NiNode* parent = m_root->GetParent()) parent->DetachChild(m_root);
  m_table.clear();
  m_geometries.clear();
  QXGrassShader::SetWindMagnitude(30.0f, 0.0f);
}

void VLTGrassManager::TakeDefaultStartFadeDistance() {
  fGrassStartFadeDistance.SetFloat(fGrassDefaultStartFadeDistance.GetFloat());
}

void VLTGrassManager::SetEnabled(bool show) {
  // With the default settings, 400 + 0.5 <= 3500 holds and grass is shown; a start distance equal
  // to the minimum turns it off. Grass that already exists is not touched here, as the flag is
  // only tested when a cell asks for grass.
  m_enabled = show && bDrawShaderGrass.GetBool() &&
              fGrassMinStartFadeDistance.GetFloat() + 0.5f <= fGrassStartFadeDistance.GetFloat();
}

bool VLTGrassManager::HasCellGrass(const QRNObjectCELL* cell) const {
  // True as soon as the cell carries grass data, even when that data has no entries;
  // CreateGrassForCell looks at the entry count instead.
  return cell != nullptr && cell->GetExtraDataList().GetCellGrassData() != nullptr;
}

void VLTGrassManager::CreateGrassForCell(QRNObjectCELL* cell, const bool* cancel) {
  if (cell == nullptr || cell->IsInterior() || (cancel != nullptr && *cancel)) return;
  QXSpinLockGuard guard(&cell->GetGrassLock());
  // Asked again because the flag may have been set while this call waited for the lock.
  if (cancel != nullptr && *cancel) return;
  // Grass made twice would draw twice: a cell with entries keeps what it has.
  const ExtraCellGrassData* existing = cell->GetExtraDataList().GetCellGrassData();
  if (existing != nullptr && existing->GetCount() != 0) return;
  if (!m_enabled) return;
  bool loaded = false;
  // The file is only tried when the record data gave nothing, and generation below only when both
  // failed or loading is switched off.
  if (bAllowLoadGrass.GetBool()) loaded = LoadCellGrassFromBuffer(cell) || LoadCellGrassFromFile(cell);
  if (!loaded && bAllowCreateGrass.GetBool()) GenerateCellGrass(cell, cancel);
}

void VLTGrassManager::RemoveGrassForCell(QRNObjectCELL* cell) {
  if (cell == nullptr) return;
  QXSpinLockGuard guard(&cell->GetGrassLock());
  ExtraCellGrassData* data = cell->GetExtraDataList().GetCellGrassData(false);
  if (data == nullptr) return;
  for (uint32_t index = 0; index < data->GetCount(); ++index) {
    CellGrassEntry* entry = data->GetEntry(index);
    // The geometry is looked up by key rather than taken from the entry, so a key that is no
    // longer in the table simply skips the group removal.
    auto found = m_table.find(entry->m_key);
    QXMultiStreamInstanceTriShape* geometry = found != m_table.end() ? found->second->m_geometry : nullptr;
    if (geometry != nullptr) {
      for (uint32_t group = 0; group < entry->m_groupIndices.GetSize(); ++group) {
        geometry->RemoveGroup(entry->m_groupIndices[group]);
      }
      // Other cells of the block may still have groups in this geometry, so it only goes when no
      // live group is left. The table entry is erased last: its smart pointer keeps the geometry
      // alive while the plain pointer is still used for the steps before.
      if (geometry->GetLiveGroupCount() == 0) {
        m_root->DetachChild(geometry);
        m_geometries.erase(std::remove(m_geometries.begin(), m_geometries.end(), geometry), m_geometries.end());
        QXMultiStreamInstanceTriShape::RemovePendingGroupsOfShape(geometry);
        m_table.erase(found);
      }
    }
    // Pending groups are matched by the address of this entry's index list, so this has to come
    // before RemoveCellGrassData drops the entry.
    QXMultiStreamInstanceTriShape::RemovePendingGroupsForList(&entry->m_groupIndices);
  }
  cell->GetExtraDataList().RemoveCellGrassData();
}

NiNode* VLTGrassManager::LoadConvertedModel(const char* path, QXEntryHandle& handle) {
  char cellGrass[QXModelDB::kMaxPath];
  // Only the file name of the path is used: "meshes\landscape\grass\a.nif" becomes
  // "meshes\landscape\cellgrass\a.nif".
  std::snprintf(cellGrass, sizeof(cellGrass), "%s%s", kCellGrassFolder, FileNameOf(path));
  QXModelDB::Parameters parameters;
  if (QXModelDB::DemandEntry(cellGrass, handle, parameters) != 0) return nullptr;
  NiNode* root = QXModelDB::GetRoot(handle.Get());
  if (root == nullptr) return nullptr;
  // A model converted earlier is returned as it is, so the shape replacement below is not applied
  // a second time.
  if (QXModelDB::GetConversionState(handle) == QXModelDB::kConverted) return root;
  if (!QXModelDB::ClaimConversion(handle)) {
    ReportAssertionFailure(__FILE__, __LINE__, "something went wrong");
    return nullptr;
  }
  // Whatever the model holds, it is converted once: a bad model stays bad
  // and later users find no instanced shape in it.
  struct Done {
    const QXEntryHandle& m_handle;
    ~Done() { QXModelDB::FinishConversion(m_handle); }
  } done{handle};
  auto* shape = NiDynamicCast<NiTriShape>(root->GetAt(0));
  auto* lighting = shape != nullptr ? NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty()) : nullptr;
  if (lighting == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Bad Grass nif. Expected lighting shader property.");
  }
  // The root goes back with no instanced shape at child 0; GetGrassGeometry then fails its cast
  // and marks the slot as failed.
  if (shape == nullptr) return root;
  NiPointer<NiAlphaProperty> alpha = NiDynamicCast<NiAlphaProperty>(shape->GetProperty(NiProperty::ALPHA));
  if (alpha == nullptr) {
    alpha = new NiAlphaProperty();
    alpha->SetTestRef(0);
  }
  // Alpha blending and testing on, test function "greater"; the reference stays.
  alpha->SetFlags(uint16_t((alpha->GetFlags() & 0xF3FF) | 0x1201));
  NiPointer<QXMultiStreamInstanceTriShape> instance = new QXMultiStreamInstanceTriShape(shape);
  instance->SetShaderProperty(new QXGrassShaderProperty(lighting));
  // An alpha property the new shape already has is taken off first, so that the adjusted one is
  // the only one it holds.
  if (NiProperty* old = instance->GetProperty(NiProperty::ALPHA)) instance->DetachProperty(old);
  instance->AttachProperty(alpha);
  // This replaces the plain shape in the shared model, so later users find the instanced one
  // there. The smart pointer to the alpha property keeps it alive even if the old shape goes.
  root->SetAt(0, instance);
  return root;
}

QXMultiStreamInstanceTriShape* VLTGrassManager::GetGrassGeometry(const GrassTypeEntry& entry, int32_t blockX,
                                                                 int32_t blockY, GrassGeometryKey& key,
                                                                 QXFixedString& path) {
  key.m_formID = entry.m_formID;
  // Block (-1, 2) gives 0x0002FFFF: without the mask in MakeBlockKey the sign bits of X would
  // overwrite Y.
  key.m_blocks = MakeBlockKey(blockX, blockY);
  char buffer[QXModelDB::kMaxPath];
  const char* model = entry.m_modelPath != nullptr ? entry.m_modelPath : "";
  path = QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), model, "meshes\\");
  std::unique_ptr<GeometrySlot>& slot = m_table[key];
  if (slot == nullptr) slot = std::make_unique<GeometrySlot>();
  // Only the first request for a form and block builds the geometry. Later calls get it as it
  // stands, so the wave period and flags of their own entry have no effect.
  if (slot->m_geometry == nullptr && !slot->m_failed) {
    QXEntryHandle handle;
    NiNode* root = LoadConvertedModel(path.c_str(), handle);
    auto* instance = root != nullptr ? NiDynamicCast<QXMultiStreamInstanceTriShape>(root->GetAt(0)) : nullptr;
    if (instance != nullptr) {
      // The slot keeps the handle for as long as the geometry is in the table; the local one ends
      // with this block.
      slot->m_model = handle;
      NiCloningProcess process;
      NiPointer<QXMultiStreamInstanceTriShape> clone = NiDynamicCast<QXMultiStreamInstanceTriShape>(instance->Clone(process));
      auto* shader = NiDynamicCast<QXGrassShaderProperty>(instance->GetShaderProperty());
      if (clone != nullptr && shader != nullptr) {
        // The block's own property, so that its wave period and flags are its own.
        NiCloningProcess propertyProcess;
        NiPointer<QXGrassShaderProperty> own = NiDynamicCast<QXGrassShaderProperty>(shader->Clone(propertyProcess));
        own->SetWindSpeedFactor(entry.m_wavePeriod);
        own->SetFlag(42, entry.m_vertexLighting != 0);
        own->SetFlag(43, entry.m_uniformScaling != 0);
        own->SetFlag(44, entry.m_fitToSlope != 0);
        clone->SetShaderProperty(own);
        // Places the geometry at its block's origin: block (1, -1) lies at (49152, -49152, 0).
        clone->SetTranslate(NiPoint3(float(blockX) * kBlockSize, float(blockY) * kBlockSize, 0.0f));
        clone->Update(0.0f);
        QXShaderManager::PrepareObject(clone, 0, 0);
        m_root->AttachChild(clone, false);
        // A plain pointer that owns nothing; RemoveGrassForCell must take it out before the
        // geometry is released.
        m_geometries.push_back(clone);
        slot->m_geometry = clone;
      }
    }
    // A failed slot has no geometry, so RemoveGrassForCell never erases it and the model is not
    // tried again while this manager lives.
    if (slot->m_geometry == nullptr) slot->m_failed = true;
  }
  if (slot->m_geometry == nullptr) {
    // Reported on every call that finds no geometry, including those that meet a slot marked as
    // failed earlier.
    ReportWarning(WarningCategory::Models, "Could not load grass nif %s", model);
    return nullptr;
  }
  return slot->m_geometry;
}

CellGrassEntry* VLTGrassManager::FindOrAddCellEntry(QRNObjectCELL* cell, const GrassGeometryKey& key,
                                                    const QXFixedString& path,
                                                    QXMultiStreamInstanceTriShape* geometry) {
  ExtraCellGrassData* data = cell->GetExtraDataList().GetCellGrassData(true);
  for (uint32_t index = 0; index < data->GetCount(); ++index) {
    CellGrassEntry* entry = data->GetEntry(index);
    // One geometry stands for one form in one block, so comparing the pointer is enough to tell
    // entries apart and a cell gets a single entry per geometry.
    if (entry->m_geometry == geometry) {
      return entry;
    }
  }
  auto entry = std::make_unique<CellGrassEntry>();
  entry->m_key = key;
  entry->m_modelPath = path;
  entry->m_geometry = geometry;
  // Ownership passes to the cell's grass data; the caller gets a plain pointer that is good only
  // until RemoveCellGrassData.
  return data->AddEntry(std::move(entry));
}
