/*
 * Shows the distant terrain of one worldspace at a time. A manager builds a quadtree in its
 * constructor; an update with LOD shown caches the settings, takes the shared lock, makes its
 * manager the current one (unloading the previous one) and passes the camera position down from
 * the root node, then flushes the chunk, block and tree databases. The current manager, the
 * settings cache and the scene roots are file-level state shared by all managers. Unloading must
 * run while the nodes are still alive, and the queries find nodes by descending the same tree.
 */
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/DistantTerrain/VLTTreeTypeTable.h"
#include "QRNShared/DistantTerrain/VLTZtoDB.h"
#include "QRNShared/DistantTerrain/VLTZtrDB.h"
#include "QRNShared/DistantTerrain/VLTZttDB.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;

INI bUseNewTerrainSystem(true, "bUseNewTerrainSystem:TerrainManager");
// False by default, so until the preference or SetShowLOD turns it on, Update refreshes the
// settings and returns before any manager becomes current.
Pref bShowLODInEditor(false, "bShowLODInEditor:TerrainManager");
Pref fSplitDistanceMult(0.75f, "fSplitDistanceMult:TerrainManager");
Pref fBlockLevel0Distance(20480.0f, "fBlockLevel0Distance:TerrainManager");
Pref fBlockLevel1Distance(32768.0f, "fBlockLevel1Distance:TerrainManager");
Pref fBlockMaximumDistance(100000.0f, "fBlockMaximumDistance:TerrainManager");
Pref fTreeLoadDistance(25000.0f, "fTreeLoadDistance:TerrainManager");
// Registered for the settings files; the editor reads none of them.
INI bDisplayCloudLOD(true, "bDisplayCloudLOD:TerrainManager");
INI fCameraAboveMaxHeightThreshold(2048.0f, "fCameraAboveMaxHeightThreshold:TerrainManager");
INI bKeepLowDetailTerrain(true, "bKeepLowDetailTerrain:TerrainManager");
// The world map's fixed levels; the editor has no world map.
INI uLockedTerrainLOD(uint32_t(32), "uLockedTerrainLOD:MapMenu");
INI uLockedObjectMapLOD(uint32_t(16), "uLockedObjectMapLOD:MapMenu");


// Stands in when the settings collection has no uGridsToLoad entry.
constexpr uint32_t kDefaultGridsToLoad = 5;

// The program-wide state: the switch beside the preference, the current
// manager, the update lock and the settings of the running update.
bool g_lodEnabled = true;
// Not owned. The destructor clears it when the manager that dies is the current one, so it does
// not dangle.
VLTTerrainManager* g_current = nullptr;
QXSpinLock g_updateLock;
VLTTerrainManager::UpdateSettings g_settings;

// The shared roots.
NiPointer<NiNode> g_lodRoot;
// Also the mark that the shared roots exist: CreateSharedRoots and HaveSharedRoots test this
// pointer alone, so it must be set and cleared together with the others.
NiPointer<NiNode> g_landRoot;
NiPointer<NiNode> g_levelRoots[4];
NiPointer<NiNode> g_objectRoot;
constexpr const char* kLevelNames[4] = {"4", "8", "16", "32"};

// 1 + 4 + 16 + ... one term per level from rootLevel down to minLevel.
uint32_t PoolSizeFor(uint32_t rootLevel, uint32_t minLevel) {
  // Levels 32 down to 4 give 1 + 4 + 16 + 64 = 85 nodes, a full quadtree. A root level below
  // minLevel gives 0.
  uint32_t count = 0;
  uint32_t term = 1;
  // The test for level > 0 ends the loop when minLevel is 0; halving would otherwise stay at 0 and
  // never stop.
  for (uint32_t level = rootLevel; level >= minLevel && level > 0; level /= 2) {
    count += term;
    term *= 4;
  }
  return count;
}

// Returns a node that nothing references yet; the caller has to put it in an NiPointer or attach
// it to a parent.
NiNode* NamedNode(const char* name) {
  auto* node = new NiNode();
  node->SetName(name);
  return node;
}

// The world manager's current worldspace takes precedence over the manager's own, which serves
// only when there is no world manager or it has no worldspace. The result can still be null.
const QRNWorldSpace* UpdateWorldSpace(const QRNWorldSpace* own) {
  QRN* world = QRN::GetSingletonOrNull();
  const QRNWorldSpace* current = world != nullptr ? world->GetWorldSpace() : nullptr;
  return current != nullptr ? current : own;
}

}  // namespace

VLTTerrainManager::VLTTerrainManager(QRNWorldSpace* worldSpace) : m_worldSpace(worldSpace) {
  const VLTTerrainUtils::LODSettings settings =
      VLTTerrainUtils::ReadLODSettings(worldSpace != nullptr ? worldSpace->GetFormEditorID() : "");
  m_originX = settings.originX;
  m_originY = settings.originY;
  m_rootLevel = settings.rootLevel;
  m_minLevel = settings.minLevel;
  m_maxLevel = settings.maxLevel;
  if (settings.valid) {
    m_poolCount = PoolSizeFor(m_rootLevel, m_minLevel);
    // Raw memory for the whole tree; no node is constructed here. Each slot gets its constructor
    // call only when it is used, and the nothrow form turns a failed allocation into null, handled
    // below.
    m_poolBegin = static_cast<VLTTerrainNode*>(::operator new(sizeof(VLTTerrainNode) * m_poolCount, std::nothrow));
    if (m_poolBegin != nullptr) {
      // Slot 0 is the root's, so children are handed out from slot 1. The levels and pool bounds
      // are set before the root is constructed because its constructor receives this manager.
      m_poolNext = m_poolBegin + 1;
      m_poolEnd = m_poolBegin + m_poolCount;
      m_root = new (m_poolBegin) VLTTerrainNode(this, nullptr, m_originX, m_originY, m_rootLevel);
    } else {
      m_poolCount = 0;
      // Without a pool the root lives on the heap and m_poolNext stays null, so AllotChildNodes
      // gives it no children. The destructor tells the two cases apart by comparing the root with
      // m_poolBegin.
      m_root = new VLTTerrainNode(this, nullptr, m_originX, m_originY, m_rootLevel);
    }
    m_hasTree = true;
  }
  CreateSharedRoots();
}

VLTTerrainManager::~VLTTerrainManager() {
  // Comes first because it walks the tree from the root, which the steps below destroy.
  UnloadAll(true, true);
  if (g_current == this) g_current = nullptr;
  const bool rootInPool = m_poolBegin != nullptr && m_root == m_poolBegin;
  // Only a heap root may be deleted; a pooled root is destroyed by the loop below, and its memory
  // goes with the pool.
  if (m_root != nullptr && !rootInPool) delete m_root;
  // Pooled nodes need explicit destructor calls because they were built in raw memory. The loop
  // takes every slot before m_poolNext as constructed, so whoever takes four slots from
  // AllotChildNodes must construct all four.
  for (VLTTerrainNode* node = m_poolBegin; node != nullptr && node < m_poolNext; ++node) node->~VLTTerrainNode();
  ::operator delete(m_poolBegin);
  m_root = nullptr;
  m_poolBegin = m_poolNext = m_poolEnd = nullptr;
}

void VLTTerrainManager::CreateSharedRoots() {
  // Later managers reuse the first one's roots. If there was no LOD root to hang them on, nothing
  // was set, and the next manager constructed tries again.
  if (g_landRoot != nullptr) return;
  QRN* world = QRN::GetSingletonOrNull();
  NiNode* lodRoot = world != nullptr ? world->GetLODRoot() : nullptr;
  if (lodRoot == nullptr) return;
  g_lodRoot = lodRoot;
  lodRoot->SetAlwaysDraw(true);
  if (NiNode* parent = lodRoot->GetParent()) parent->SetAlwaysDraw(true);
  g_landRoot = NamedNode("LODLandRoot");
  lodRoot->AttachChild(g_landRoot);
  for (uint32_t i = 0; i < 4; ++i) {
    g_levelRoots[i] = NamedNode(kLevelNames[i]);
    g_landRoot->AttachChild(g_levelRoots[i]);
  }
  g_objectRoot = NamedNode("LODObjectRoot");
  lodRoot->AttachChild(g_objectRoot);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODLand, g_landRoot);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODObjects, g_objectRoot);
  lodRoot->Update(0.0f);
}

// ---- Settings ----

const VLTTerrainManager::UpdateSettings& VLTTerrainManager::GetUpdateSettings() { return g_settings; }

namespace {

uint32_t GridsToLoad() {
  const Setting* grids = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General");
  return grids != nullptr ? grids->GetUnsigned() : kDefaultGridsToLoad;
}

}  // namespace

void VLTTerrainManager::RefreshSettings() {
  // Squares let distance tests compare squared lengths without a square root: the 20480 default is
  // cached as 419430400.
  auto squared = [](float value) { return value * value; };
  g_settings.splitDistanceMult = fSplitDistanceMult.GetFloat();
  g_settings.blockLevel0DistanceSquared = squared(fBlockLevel0Distance.GetFloat());
  g_settings.blockLevel1DistanceSquared = squared(fBlockLevel1Distance.GetFloat());
  g_settings.blockMaximumDistanceSquared = squared(fBlockMaximumDistance.GetFloat());
  g_settings.treeLoadDistanceSquared = squared(fTreeLoadDistance.GetFloat());
  const QRNWorldSpace* worldSpace = UpdateWorldSpace(m_worldSpace);
  g_settings.distantLODMultiplier = worldSpace != nullptr ? worldSpace->GetDistantLODMultiplier() : 1.0f;
  g_settings.gridsToLoad = GridsToLoad();
  QRN* world = QRN::GetSingletonOrNull();
  // kUnset marks a missing grid centre; Update then leaves the loaded area, land blend and
  // high-detail range as they were.
  g_settings.gridCentreX = world != nullptr ? world->GetCentreX() : QRN::kUnset;
  g_settings.gridCentreY = world != nullptr ? world->GetCentreY() : QRN::kUnset;
}

// ---- The update ----

void VLTTerrainManager::Update(const NiPoint3& cameraPosition, uint32_t) {
  const bool fixedDimensions =
      m_worldSpace != nullptr && (m_worldSpace->GetDataFlags() & QRNWorldSpace::kDataFixedDimensions) != 0;
  // A manager that is not current yet passes this test even without a quadtree, so that with LOD
  // on it can take over below and unload the previous one. From its next update on it stops here
  // with the roots hidden.
  if ((!m_hasTree || fixedDimensions) && g_current == this) {
    HideLODRoots();
    return;
  }
  RefreshSettings();
  QXSpinLockGuard guard(&g_updateLock);
  // All three switches must be on. This return comes before the takeover, so with LOD off the
  // current manager does not change.
  if (!g_lodEnabled || !bUseNewTerrainSystem.GetBool() || !bShowLODInEditor.GetBool()) return;
  if (g_current != this) {
    if (VLTTerrainManager* previous = g_current) {
      previous->UnloadAll(true, false);
      // Makes the previous manager load its tree types again if it becomes current later, since
      // the type table is shared and the new manager may fill it for its own worldspace.
      previous->m_treesInitialised = false;
    }
    g_current = this;
    // Roots hidden for a worldspace without distant terrain show again for one with it.
    if (m_hasTree && !fixedDimensions) ShowLODRoots();
  }
  // Runs once per takeover, not per frame: LoadTreeTypes sets the flag, and a takeover or a
  // release of the tree data clears it.
  if (!m_treesInitialised) {
    VLTTerrainChunk::LoadNoiseTexture();
    LoadTreeTypes();
  }
  if (g_settings.gridCentreX != QRN::kUnset && g_settings.gridCentreY != QRN::kUnset) {
    // Signed 64-bit because gridsToLoad is unsigned: subtracting an unsigned half from a centre
    // cell near or below zero would wrap to a huge number.
    const int64_t half = g_settings.gridsToLoad / 2;
    const float left = float(g_settings.gridCentreX - half) * QRN::kCellSize;
    const float bottom = float(g_settings.gridCentreY - half) * QRN::kCellSize;
    // The extra cell takes in the centre cell's own width. With 5 grids around cell 0, half is 2
    // and the square runs from -2 to 3 cells, so its middle is at 0.5.
    const float right = float(g_settings.gridCentreX + half + 1) * QRN::kCellSize;
    const float top = float(g_settings.gridCentreY + half + 1) * QRN::kCellSize;
    // Takes the square as its centre and half-widths, not as its corners.
    QXRenderer::SetLoadedArea((left + right) / 2.0f, (bottom + top) / 2.0f, (right - left) / 2.0f, (top - bottom) / 2.0f);
    // The land blends into the distant land around the same centre, whatever the camera's height.
    if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) {
      NiDX9Renderer::LandBlend blend;
      blend.m_afNearCentre[0] = blend.m_afFarCentre[0] = (left + right) / 2.0f;
      blend.m_afNearCentre[1] = blend.m_afFarCentre[1] = (bottom + top) / 2.0f;
      renderer->SetLandBlend(blend);
    }
    // The distant land leaves the loaded square to the full land.
    const int32_t loaded[4] = {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
    QXShaderManager::SetHighDetailRange(loaded);
  }
  if (m_root == nullptr) return;
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* cell = world != nullptr ? world->GetCurrentCell() : nullptr;
  m_root->Update(cameraPosition, cell, VLTTerrainNode::kAllParts);
  FlushDatabases();
  // Repeated on each full update, so cells that were loaded since the last one take the blend too.
  UpdateLoadedLandBlends(ShowsDistantTerrain());
  // The bounds of the LOD root take in what attached or left (a node's update passes only downward).
  if (g_lodRoot != nullptr) g_lodRoot->Update(0.0f);
}

void VLTTerrainManager::FlushDatabases() {
  // A database that does not exist is skipped; none is created here. In each one the queues are
  // processed before the release pass.
  if (VLTZtrDB* chunks = VLTZtrDB::GetSingletonOrNull()) {
    chunks->ProcessQueues(nullptr);
    chunks->ReleasePass();
  }
  if (VLTZtoDB* blocks = VLTZtoDB::GetSingletonOrNull()) {
    blocks->ProcessQueues(nullptr);
    blocks->ReleasePass();
  }
  if (VLTZttDB* trees = VLTZttDB::GetSingletonOrNull()) {
    trees->ProcessQueues(nullptr);
    trees->ReleasePass();
  }
}

void VLTTerrainManager::FinishRequestedLoads() {
  FlushDatabases();
  // Waits only after the flush, so that what is left to wait for is what the flush could not
  // finish itself.
  if (m_root != nullptr) m_root->WaitForRequestedData();
}

void VLTTerrainManager::UnloadAll(bool everything, bool releaseTreeData) {
  if (!m_hasTree || m_root == nullptr) return;
  // The two masks differ in bit 0x10 alone. The checks for leftover blocks and chunks below run
  // only when that bit is set, since otherwise some data is meant to stay.
  const uint32_t parts = everything ? 0x3F : 0x2F;
  m_root->UnloadDataRecursive(parts);
  if (VLTZtrDB* chunks = VLTZtrDB::GetSingletonOrNull()) {
    chunks->ProcessQueues(nullptr);
    chunks->ReleasePass();
    chunks->ReleasePass();
  }
  if (VLTZtoDB* blocks = VLTZtoDB::GetSingletonOrNull()) {
    blocks->ProcessQueues(nullptr);
    VLTZtoDB::DrainReleases();
  }
  if (VLTZttDB* trees = VLTZttDB::GetSingletonOrNull()) {
    trees->ProcessQueues(nullptr);
    VLTZttDB::DrainReleases();
  }
  if ((parts & 0x10) != 0 && VLTZtoDB::DumpBlocks(this)) {
    QX_REPORT("VLTTerrainManager::UnloadAll(): blocks still exist after recursive unload.");
  }
  if ((parts & 0x10) != 0 && VLTZtrDB::CountChunksOf(this) != 0) {
    QX_REPORT("VLTTerrainManager::UnloadAll(): chunks still exist after recursive unload.");
  }
  // A takeover or switching LOD off passes false and keeps the shared type table; the destructor
  // passes true.
  if (releaseTreeData) {
    UnloadTreeTypes();
    m_treesInitialised = false;
  }
  if (NiNode* trees = DistantTerrainRoots::Get(DistantTerrainRoots::kLODTrees)) {
    // Detaching empties the slot without moving later children down, so counting upwards reaches
    // each child.
    for (uint32_t i = 0; i < trees->GetArrayCount(); ++i) trees->DetachChildAt(i);
  }
}

void VLTTerrainManager::SetShowLOD(bool show) {
  // Sets the program switch and the preference together, as Update needs both. Turning LOD on
  // loads nothing here; the next update does.
  g_lodEnabled = show;
  bShowLODInEditor.SetBool(show);
  if (show) return;
  // Ends the blends before the unload, so the loaded land no longer fades towards distant land
  // that is about to go.
  UpdateLoadedLandBlends(false);
  if (g_current != nullptr) g_current->UnloadAll(true, false);
}

// Reports the preference alone, not the program switch or bUseNewTerrainSystem;
// ShowsDistantTerrain combines them all.
bool VLTTerrainManager::GetShowLOD() { return bShowLODInEditor.GetBool(); }

VLTTerrainManager* VLTTerrainManager::GetCurrent() { return g_current; }

bool VLTTerrainManager::ShowsDistantTerrain() const {
  const bool fixedDimensions =
      m_worldSpace != nullptr && (m_worldSpace->GetDataFlags() & QRNWorldSpace::kDataFixedDimensions) != 0;
  return m_hasTree && !fixedDimensions && g_lodEnabled && bUseNewTerrainSystem.GetBool() &&
         bShowLODInEditor.GetBool();
}

void VLTTerrainManager::GetLandBlendRange(float* start, float* length) {
  // The loaded square reaches half the grid and half the centre cell out from its centre.
  const float edge = (float(GridsToLoad() / 2) + 0.5f) * QRN::kCellSize;
  const float cell = QRN::kCellSize;
  // With 5 grids the edge is 2.5 cells out, so the blend starts at 1.5 cells and is 1 cell long.
  // With 1 grid the edge is 0.5 cells, and the clamps give a start of 0 and a length of 0.5 cells,
  // still ending at the edge.
  if (start != nullptr) *start = std::max(edge - cell, 0.0f);
  if (length != nullptr) *length = std::min(cell, edge);
}

void VLTTerrainManager::UpdateLoadedLandBlends(bool on) {
  QRN* world = QRN::GetSingletonOrNull();
  // Does nothing in an interior or without a world manager, as there is no exterior grid to walk.
  if (world == nullptr || world->GetCurrentInterior() != nullptr) return;
  const int32_t centreX = world->GetCentreX(), centreY = world->GetCentreY();
  if (centreX == QRN::kUnset || centreY == QRN::kUnset) return;
  const int32_t half = int32_t(GridsToLoad() / 2);
  for (int32_t x = centreX - half; x <= centreX + half; ++x) {
    for (int32_t y = centreY - half; y <= centreY + half; ++y) {
      // Looks each cell up by its middle, so that the point cannot fall on a border between two
      // cells.
      const float middle = QRN::kCellSize / 2.0f;
      QRNObjectCELL* cell =
          world->GetLoadedCellAtPosition(float(x) * QRN::kCellSize + middle, float(y) * QRN::kCellSize + middle);
      if (QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr) land->UpdateLodBlend(on);
    }
  }
}

void VLTTerrainManager::LoadTreeTypes() {
  VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
  m_treesInitialised = true;
}

void VLTTerrainManager::UnloadTreeTypes() { VLTTreeTypeTable::UnloadTreeTypes(); }

// ---- Queries ----

VLTTerrainNode* VLTTerrainManager::AllotChildNodes() {
  // The null test covers a failed pool allocation and a manager without a quadtree. A pool of 85
  // serves the root and 21 groups of four, then is used up exactly.
  if (m_poolNext == nullptr || m_poolNext + 4 > m_poolEnd) return nullptr;
  // The four slots are adjacent, so the first pointer stands for all of them. They are still
  // unconstructed memory.
  VLTTerrainNode* children = m_poolNext;
  m_poolNext += 4;
  return children;
}

VLTTerrainNode* VLTTerrainManager::FindNode(const NiPoint3& point, uint32_t level) const {
  VLTTerrainNode* node = m_root;
  if (node == nullptr || !node->Contains(point)) return nullptr;
  while (node != nullptr && node->GetLevel() > level) {
    VLTTerrainNode* next = nullptr;
    // The first child that contains the point wins, so a point claimed by two children goes to the
    // lower index. If none contains it, next stays null and the search ends.
    for (uint32_t i = 0; i < 4 && next == nullptr; ++i) {
      VLTTerrainNode* child = node->QChild(i);
      if (child != nullptr && child->Contains(point)) next = child;
    }
    node = next;
  }
  // The descent can end at a level other than the one asked for: in a tree of 32, 16, 8 and 4,
  // level 5 ends at a node of 4 and level 64 at the root, and both give null.
  return node != nullptr && node->GetLevel() == level ? node : nullptr;
}

namespace {

VLTTerrainChunk* FindLoadedBelow(const VLTTerrainNode* node, const NiPoint3& point, bool useOtherChunk) {
  if (node == nullptr || !node->Contains(point)) return nullptr;
  // A split chunk is passed over because its node's children cover the square; the search goes on
  // below it.
  if (VLTTerrainChunk* chunk = node->GetChunk(); chunk != nullptr && node->GetChunkState() != VLTTerrainNode::kChunkSplit)
    return chunk;
  // Tried before the children, so a coarser second chunk wins over finer chunks further down.
  if (useOtherChunk) {
    if (VLTTerrainChunk* other = node->GetOtherChunk()) return other;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    if (VLTTerrainChunk* chunk = FindLoadedBelow(node->QChild(i), point, useOtherChunk)) return chunk;
  }
  return nullptr;
}

}  // namespace

VLTTerrainChunk* VLTTerrainManager::FindLoadedGeometry(const NiPoint3& point, bool useOtherChunk) const {
  if (m_root == nullptr) return nullptr;
  return FindLoadedBelow(m_root, point, useOtherChunk);
}

void VLTTerrainManager::MarkCellForTreeRefresh(const QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return;
  // 2048 is half a cell, which puts the point in the cell's middle, away from node borders. The
  // height is 0 because nodes are matched by x and y only.
  const NiPoint3 centre(cell->GetGridX() * QRN::kCellSize + 2048.0f, cell->GetGridY() * QRN::kCellSize + 2048.0f, 0.0f);
  if (VLTTerrainNode* node = FindNode(centre, m_treeLevel)) node->SetTreeRefresh();
}

void VLTTerrainManager::MarkReferenceForTreeRefresh(const QRNObjectREFR* reference) {
  if (reference != nullptr) MarkCellForTreeRefresh(reference->GetParentCell());
}

namespace {

void AddDebugNamesBelow(const VLTTerrainNode* node, ShadowSceneNode* culler) {
  if (node == nullptr) return;
  char name[64];
  const uint32_t level = node->GetLevel();
  if (VLTTerrainChunk* chunk = node->GetChunk(); chunk != nullptr && chunk->GetRoot() != nullptr) {
    std::snprintf(name, sizeof(name), "lod_land_%i,%i:%i", int(node->GetX()), int(node->GetY()), int(level));
    culler->AddNamedDebugGeometry(chunk->GetRoot(), name);
  }
  if (VLTDistantObjectBlock* block = node->GetBlock()) {
    std::snprintf(name, sizeof(name), "lod_obj_%i,%i:%i", int(node->GetX()), int(node->GetY()), int(level));
    // All shapes of a block are added under the same name; empty shape slots are skipped.
    for (uint32_t i = 0; i < block->GetShapeCount(); ++i) {
      if (QXSegmentedTriShape* shape = block->GetShape(i)) culler->AddNamedDebugGeometry(shape, name);
    }
  }
  if (node->GetChildren() == nullptr) return;
  for (uint32_t i = 0; i < 4; ++i) AddDebugNamesBelow(node->QChild(i), culler);
}

}  // namespace

void VLTTerrainManager::AddDebugGeometryNames(ShadowSceneNode* culler) const {
  if (culler != nullptr) AddDebugNamesBelow(m_root, culler);
}

// ---- Shared roots ----

NiNode* VLTTerrainManager::GetLevelRoot(uint32_t level) {
  for (uint32_t i = 0; i < 4; ++i) {
    // 4u << i gives 4, 8, 16 and 32, the same order as kLevelNames. Other levels give null.
    if (level == (4u << i)) return g_levelRoots[i];
  }
  return nullptr;
}

bool VLTTerrainManager::HaveSharedRoots() { return g_landRoot != nullptr; }

void VLTTerrainManager::HideLODRoots() { DistantTerrainRoots::SetHidden(true); }

void VLTTerrainManager::ShowLODRoots() { DistantTerrainRoots::SetHidden(false); }

void VLTTerrainManager::ReleaseSharedRoots() {
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODTrees, nullptr);
  // Each root is detached from its parent before the pointer to it is dropped; otherwise the
  // parent would keep it in the scene.
  if (g_objectRoot != nullptr && g_objectRoot->GetParent() != nullptr) g_objectRoot->GetParent()->DetachChild(g_objectRoot);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODObjects, nullptr);
  g_objectRoot = nullptr;
  if (g_landRoot != nullptr && g_landRoot->GetParent() != nullptr) g_landRoot->GetParent()->DetachChild(g_landRoot);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODLand, nullptr);
  for (NiPointer<NiNode>& level : g_levelRoots) level = nullptr;
  g_landRoot = nullptr;
  // Only the reference is dropped: the LOD root belongs to the world manager and stays in its
  // scene.
  g_lodRoot = nullptr;
  VLTTreeTypeTable::UnloadTreeTypes();
  VLTTerrainChunk::ReleaseNoiseTexture(true);
}

void VLTTerrainManager::SetSegmentedShapePassFilter(bool on) { QXSegmentedTriShape::SetPassFilter(on); }
