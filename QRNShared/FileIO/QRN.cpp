// The world manager object, its grid and buffers, queries and unloading.

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTZtoDB.h"
#include "QRNShared/DistantTerrain/VLTZtrDB.h"
#include "QRNShared/DistantTerrain/VLTZttDB.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

#include "QRNShared/SpeedTree/QXTreeManager.h"

#include "QRNShared/Actors/IdleTreeManager.h"

#include "QXMain/QXMultiBoundNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/Gamebryo/NiMainLibrary.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/Water/VLTAutoWater.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/SettingT.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"
#include "QRNShared/misc/LipSynchAnimDB.h"

namespace {

SettingT<INISettingCollection> uGridsToLoad(uint32_t(5), "uGridsToLoad:General");
SettingT<INISettingCollection> uInteriorCellBuffer(uint32_t(3), "uInterior Cell Buffer:General");
SettingT<INISettingCollection> uExteriorCellBuffer(uint32_t(0), "uExterior Cell Buffer:General");
SettingT<INISettingCollection> bTrackFileLoading(false, "bTrackFileLoading:Archive");
SettingT<INISettingCollection> bUseWater(true, "bUseWater:Water");
SettingT<INIPrefSettingCollection> bAllowDynamicHavok(true, "bAllowDynamicHavok:General");
SettingT<INISettingCollection> bAddBipedWhenKeyframed(false, "bAddBipedWhenKeyframed:HAVOK");
SettingT<INISettingCollection> fMaxPickTime(0.003f, "fMaxPickTime:HAVOK");
SettingT<INISettingCollection> fMaxPickTimeZELT(0.03f, "fMaxPickTimeZELT:HAVOK");
SettingT<INISettingCollection> iEntityBatchRemoveRate(int32_t(100), "iEntityBatchRemoveRate:HAVOK");

// Cell coordinate of a world coordinate: truncated toward zero, then shifted right by 12.
int32_t ToCell(float world) {
  const float truncated = std::trunc(world);
  if (!(truncated > -2147483648.0f && truncated < 2147483647.0f)) {
    return truncated > 0 ? (INT32_MAX >> 12) : (INT32_MIN >> 12);
  }
  return int32_t(truncated) >> 12;
}

QRNDataHandler* Handler() { return QRNDataHandler::GetSingletonOrNull(); }

// Release passes of the texture database when the world is cleared.
constexpr uint32_t kClearTexturePasses = 32;

// The data handler, with the singleton's assertion when it does not exist.
QRNDataHandler* RequireHandler() { return QRNDataHandler::GetSingleton(); }

// The distant terrain's databases that are missing, where the resource
// system has a root to load their files from.
void CreateDistantTerrainDatabases() {
  QXResource::Location* resourceRoot = nullptr;
  QXResource::GetRootLocation(resourceRoot, false);
  if (resourceRoot == nullptr) return;
  if (VLTZtrDB::GetSingletonOrNull() == nullptr) VLTZtrDB::Create();
  if (VLTZtoDB::GetSingletonOrNull() == nullptr) VLTZtoDB::Create();
  if (VLTZttDB::GetSingletonOrNull() == nullptr) VLTZttDB::Create();
}

}  // namespace

void QRN::SetDebrisSettings() {
  PhysicsGlue::Settings physics = PhysicsGlue::GetSettings();
  physics.m_addBipedWhenKeyframed = bAddBipedWhenKeyframed.GetBool();
  physics.m_maxPickTime = fMaxPickTime.GetFloat();
  physics.m_maxPickTimeZELT = fMaxPickTimeZELT.GetFloat();
  physics.m_entityBatchRemoveRate = iEntityBatchRemoveRate.GetInt();
  // The debris limits are game settings: a data file may change them.
  if (const Setting* extent = GameSettingCollection::GetSingleton()->Find("fDebrisMinExtent")) {
    physics.m_debrisMinExtent = extent->GetFloat();
  }
  if (const Setting* speed = GameSettingCollection::GetSingleton()->Find("fDebrisMaxVelocity")) {
    physics.m_debrisMaxVelocity = speed->GetFloat();
  }
  PhysicsGlue::SetSettings(physics);
  QRNObjectREFR::InstallPhysicsCallbacks();
  // Objects added one by one in the editor are woken as they join.
  phxWorld::SetSleepingEntityFlag(false);
}

void QRN::UpdateCellPhysics(phxWorld* world, CellPhysicsStep step) {
  if (world == nullptr) return;
  // The water volumes rest while cells come and go.
  switch (step) {
    case kBeginCellAdds:
      VLTWaterCollisionManager::SetAllEnabled(false);
      world->BeginAddBatch();
      return;
    case kEndCellAdds:
    case kEndCellAddsPartial:
      world->EndAddBatch(step == kEndCellAddsPartial);
      VLTWaterCollisionManager::SetAllEnabled(true);
      break;
    case kBeginCellRemovals:
      VLTWaterCollisionManager::SetAllEnabled(false);
      world->BeginRemoveBatch();
      return;
    case kEndCellRemovals:
      world->EndRemoveBatch();
      VLTWaterCollisionManager::SetAllEnabled(true);
      break;
  }
  PhysicsGlue::CollectGarbage();
}

QRN* QRNSingletonOp::Create() { return new QRN(nullptr, nullptr, nullptr, nullptr, 0); }

void QRNSingletonOp::Destroy(QRN* instance) { delete instance; }

QRN* QRN::Create(const char* masterPath, NiNode* objectRoot, NiNode* secondaryRoot, Sky* sky, uint32_t userValue) {
  if (!HasSingleton()) {
    new QRN(masterPath, objectRoot, secondaryRoot, sky, userValue);
  }
  return GetSingletonOrNull();
}

QRN::QRN(const char* masterPath, NiNode* objectRoot, NiNode* secondaryRoot, Sky* sky, uint32_t userValue) {
  // The script language's tables first: making the compiler checks them, and
  // a table out of order stops start-up.
  (void)ScriptCompiler::GetSingleton();
  // The event source is a base; the members start zeroed or unset above.
  SetDebrisSettings();
  // The grid fixes D.
  RecreateGrid(true);
  // The I/O manager and the model loader.
  {
    MemoryContextTracker scope(12, true, __FILE__, __LINE__);
    if (IOManager::GetSingleton() == nullptr) {
      IOManager::SetSingleton(new IOManager());
    }
    if (!ModelLoader::HasSingleton()) {
      ModelLoader::Create();
    }
  }
  // The idle tree manager lives with the world manager's static data.
  (void)IdleTreeManager::GetSingleton();
  // The data handler and its file list.
  if (!QRNDataHandler::HasSingleton()) {
    QRNDataHandler::Create();
    m_ownsDataHandler = true;
  }
  if (masterPath != nullptr && RequireHandler() != nullptr) {
    (void)RequireHandler()->BuildFileList(masterPath);
  }
  // The buffers.
  if (uInteriorCellBuffer.GetUnsigned() == 0) {
    uInteriorCellBuffer.SetUnsigned(1);
  }
  m_interiorBufferSize = uInteriorCellBuffer.GetUnsigned();
  m_interiorBuffer = new QRNObjectCELL*[m_interiorBufferSize]();
  AllocateExteriorBuffer();
  // Coordinates unset; the object root.
  ResetGridCoordinates();
  m_objectRoot = objectRoot != nullptr ? objectRoot : new NiNode();
  // The temporary node manager hangs under the object root.
  {
    MemoryContextTracker scope(86, true, __FILE__, __LINE__);
    m_tempNodeManager = new NiNode();
    m_tempNodeManager->SetName("QXTempNodeManager");
    m_objectRoot->AttachChild(m_tempNodeManager);
  }
  m_secondaryRoot = secondaryRoot;
  m_userValue = userValue;
  m_sky = sky;
  // The water system lives as long as the world manager.
  CreateWaterSystem();
  m_worldSpace = nullptr;
  // The physics expects at least a whole grid of cells at once.
  PhysicsGlue::RaiseMaxEntityCount(GetGridDimension() * GetGridDimension());
  m_landDisplayFlag = 0;
  m_purgeTexturesOnUnload = true;
  PhysicsGlue::Settings physics = PhysicsGlue::GetSettings();
  physics.m_allowDynamic = bAllowDynamicHavok.GetBool();
  PhysicsGlue::SetSettings(physics);
  // The distant terrain's chunk, object block and tree block databases, where
  // there are files to load them from.
  CreateDistantTerrainDatabases();
}

void QRN::InitStaticData() {
  MemoryContextTracker scope(85, true, __FILE__, __LINE__);
  QXFaceGenStaticData::Create();
  CreateDistantTerrainDatabases();
}

void QRN::ReleaseStaticData() {
  MemoryContextTracker scope(85, true, __FILE__, __LINE__);
  VLTZttDB::Destroy();
  VLTZtoDB::Destroy();
  VLTZtrDB::Destroy();
  QXFaceGenStaticData::Destroy();
}

void QRN::CreateWaterSystem() {
  MemoryContextTracker scope(36, true, __FILE__, __LINE__);
  QRNWaterSystem::CreateSingleton();
  VLTAutoWater::Create();
}

void QRN::DestroyWaterSystem() {
  MemoryContextTracker scope(36, true, __FILE__, __LINE__);
  QRNWaterSystem::DestroySingleton();
  if (VLTAutoWater::HasSingleton()) VLTAutoWater::Destroy();
}

QRN::~QRN() {
  // No tree of the world that goes stays registered.
  if (QXTreeManager* trees = QXTreeManager::GetSingleton()) trees->RemoveAllTrees();
  CancelGridLoad();
  if (QRNDataHandler* handler = Handler()) {
    handler->SetClearing(true);
  }
  m_sky = nullptr;
  if (m_worldSpace != nullptr) {
    m_worldSpace->ReleaseSceneData();
  }
  if (Handler() != nullptr && m_grid != nullptr) {
    m_grid->ClearGrid();
  }
  UnloadExteriorBuffer(false, nullptr);
  if (m_currentInterior != nullptr && !IsInInteriorBuffer(m_currentInterior)) {
    UnloadThroughHandler(m_currentInterior);
  }
  UnloadInteriorBuffer(false);
  m_currentInterior = nullptr;
  // Nothing is queued any more: the model loader drops what it still holds.
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) {
    loader->CancelAll();
  }
  // The distant terrain lets go of its chunks (and their water) first.
  UnloadDistantTerrain();
  // The data handler's own forms go when it is destroyed below (when it is
  // ours); a borrowed handler keeps its forms for its owner. The water system goes now.
  DestroyWaterSystem();
  if (QRNDataHandler* handler = Handler()) {
    handler->SetClearing(false);
  }
  // No scene keeps a light or a room graph of the world that goes.
  for (uint32_t index = 0; index < ShadowSceneNode::kMaxNodes; ++index) {
    if (ShadowSceneNode* shadow = ShadowSceneNode::Get(index)) {
      shadow->RemoveAllLights();
      shadow->SetPortalGraph(nullptr);
    }
  }
  // The model loader, then the I/O manager.
  {
    MemoryContextTracker scope(12, true, __FILE__, __LINE__);
    if (ModelLoader::HasSingleton()) {
      ModelLoader::Destroy();
    }

    // The keyed tasks are cancelled while the I/O manager still runs them.
    m_keyedTasks->Clear(IOManager::GetSingleton());
    if (IOManager* manager = IOManager::GetSingleton()) {
      IOManager::SetSingleton(nullptr);
      delete manager;
    }
  }
  // The distant terrain's databases once no I/O worker loads for them, in reverse order.
  VLTZttDB::Destroy();
  VLTZtoDB::Destroy();
  VLTZtrDB::Destroy();
  // The grid, the data handler, the buffers.
  delete m_grid;
  m_grid = nullptr;
  if (m_ownsDataHandler && QRNDataHandler::HasSingleton()) {
    QRNDataHandler::GetSingleton()->ClearData();
    QRNDataHandler::Destroy();
  }
  delete[] m_interiorBuffer;
  m_interiorBuffer = nullptr;
  delete[] m_exteriorBuffer;
  m_exteriorBuffer = nullptr;
  if (m_tempNodeManager != nullptr && m_tempNodeManager->GetParent() != nullptr) {
    m_tempNodeManager->GetParent()->DetachChild(m_tempNodeManager);
  }
  // Scene objects whose last release was queued by other threads.
  NiMainLibrary::FlushQueuedReleases(false);
}

void QRN::ShowStatus(int part, const char* text) const {
  if (s_statusText != nullptr) {
    s_statusText(part, text);
  }
}

void QRN::UnloadThroughHandler(QRNObjectCELL* cell) {
  if (cell == nullptr) {
    return;
  }
  if (QRNDataHandler* handler = RequireHandler()) {
    handler->UnloadCell(cell);
  }
}

// ---- Queries ----

uint32_t QRN::GetGridDimension() const { return m_grid != nullptr ? m_grid->GetDimension() : 0; }

QRNObjectCELL* QRN::GetCurrentCell() {
  if (m_currentInterior != nullptr) {
    return m_currentInterior;
  }
  if (m_centreX == kUnset || m_centreY == kUnset) {
    return nullptr;
  }
  return GetExteriorCell(m_centreX, m_centreY);
}

QRNObjectCELL* QRN::GetExteriorCell(int32_t x, int32_t y) {
  if (m_grid != nullptr && m_centreX != kUnset && m_centreY != kUnset) {
    const int64_t i = int64_t(x) - m_centreX + GridHalf();
    const int64_t j = int64_t(y) - m_centreY + GridHalf();
    if (i >= 0 && j >= 0 && i < int64_t(GetGridDimension()) && j < int64_t(GetGridDimension())) {
      if (QRNObjectCELL* cell = m_grid->GetCell(uint32_t(i), uint32_t(j))) {
        return cell;
      }
    }
  }
  if (m_worldSpace != nullptr) {
    if (QRNDataHandler* handler = RequireHandler()) {
      return handler->GetCellFromCellCoord(x, y, m_worldSpace, false);
    }
  }
  return nullptr;
}

QRNObjectCELL* QRN::GetLoadedCellAtPosition(float x, float y) {
  if (m_currentInterior != nullptr) {
    return m_currentInterior;
  }
  QRNObjectCELL* cell = GetExteriorCell(ToCell(x), ToCell(y));
  return QRNObjectCELL::IsLoaded(cell, true) ? cell : nullptr;
}

bool QRN::IsPositionInLoadedArea(const float* position) const {
  if (m_currentInterior != nullptr) {
    return true;
  }
  if (position == nullptr || m_centreX == kUnset || m_centreY == kUnset) {
    return false;
  }
  const int64_t half = GridHalf();
  const int64_t dx = int64_t(ToCell(position[0])) - m_centreX;
  const int64_t dy = int64_t(ToCell(position[1])) - m_centreY;
  return std::llabs(dx) <= half && std::llabs(dy) <= half;
}

void QRN::GetLoadedAreaBounds(int32_t* out, float margin) const {
  if (out == nullptr) {
    return;
  }
  const double half = GridHalf();
  const double cx = m_centreX;
  const double cy = m_centreY;
  out[0] = int32_t(std::trunc((cx - half) * kCellSize + margin));
  out[1] = int32_t(std::trunc((cy + half + 1) * kCellSize - margin));
  out[2] = int32_t(std::trunc((cx + half + 1) * kCellSize - margin));
  out[3] = int32_t(std::trunc((cy - half) * kCellSize + margin));
}

QRNObjectCELL* QRN::GetExteriorBufferEntry(uint32_t index) const {
  return index < m_exteriorBufferSize ? m_exteriorBuffer[index] : nullptr;
}

QRNObjectCELL* QRN::GetInteriorBufferEntry(uint32_t index) const {
  return index < m_interiorBufferSize ? m_interiorBuffer[index] : nullptr;
}

bool QRN::IsInInteriorBuffer(const QRNObjectCELL* cell) const {
  for (uint32_t i = 0; cell != nullptr && i < m_interiorBufferSize; ++i) {
    if (m_interiorBuffer[i] == cell) {
      return true;
    }
  }
  return false;
}

bool QRN::IsInExteriorBuffer(const QRNObjectCELL* cell) const {
  for (uint32_t i = 0; cell != nullptr && i < m_exteriorBufferSize; ++i) {
    if (m_exteriorBuffer[i] == cell) {
      return true;
    }
  }
  return false;
}

uint32_t QRN::GetCellDistanceLevel(QRNObjectCELL* cell, const float* position) {
  if (cell == nullptr) {
    return 5;
  }
  // The cached answer holds only for the same cell, without a position, around the same centre.
  if (cell == m_distanceCell && position == nullptr && m_distanceCentreX == m_centreX &&
      m_distanceCentreY == m_centreY) {
    return m_distanceLevel;
  }
  uint32_t level = 1;
  if (!cell->IsInterior()) {
    const int64_t px = position != nullptr ? ToCell(position[0]) : m_centreX;
    const int64_t py = position != nullptr ? ToCell(position[1]) : m_centreY;
    const int64_t v = std::max(std::llabs(cell->GetGridX() - px), std::llabs(cell->GetGridY() - py));
    level = v <= 1 ? 1 : 3;
  }
  m_distanceCell = position == nullptr ? cell : nullptr;
  m_distanceLevel = level;
  m_distanceCentreX = m_centreX;
  m_distanceCentreY = m_centreY;
  return level;
}

// ---- Changes ----

void QRN::SetWorldSpace(QRNWorldSpace* worldSpace, bool resetCoordinates) {
  if (worldSpace == nullptr || worldSpace == m_worldSpace) {
    return;
  }
  CancelGridLoad();
  worldSpace->PrepareForUse();
  m_worldSpace = worldSpace;
  if (Handler() != nullptr && m_grid != nullptr) {
    m_grid->ClearGrid();
  }
  if (resetCoordinates) {
    ResetGridCoordinates();
  }
}

void QRN::ResetGridCoordinates() {
  m_centreX = m_centreY = kUnset;
  m_lastX = m_lastY = kUnset;
  m_savedExteriorX = m_savedExteriorY = kUnset;
}

void QRN::RecreateGrid(bool initialise) {
  CancelGridLoad();
  delete m_grid;
  m_grid = new GridCellArray();
  m_grid->ResetGrid(initialise);
}

void QRN::AllocateExteriorBuffer() {
  delete[] m_exteriorBuffer;
  const uint32_t dimension = GetGridDimension();
  const uint32_t least = dimension * (dimension + 2) + 1;
  if (uExteriorCellBuffer.GetUnsigned() < least) {
    uExteriorCellBuffer.SetUnsigned(least);
  }
  m_exteriorBufferSize = uExteriorCellBuffer.GetUnsigned();
  m_exteriorBuffer = new QRNObjectCELL*[m_exteriorBufferSize]();
}

void QRN::SortExteriorBuffer() {
  if (m_centreX == m_lastX) {
    return;
  }
  const uint32_t dimension = GetGridDimension();
  const uint32_t area = dimension * dimension;
  const int64_t half = dimension / 2;
  uint32_t position = area;
  while (position + 1 < m_exteriorBufferSize && m_exteriorBuffer[position] != nullptr) {
    QRNObjectCELL* cell = m_exteriorBuffer[position];
    const bool near = std::llabs(int64_t(cell->GetGridX()) - m_lastX) <= half &&
                      std::llabs(int64_t(cell->GetGridY()) - m_lastY) <= half;
    // The predecessor is never inside the loaded area's part, and one just
    // swapped is stepped over (the pass moves on two places after a swap).
    if (near && position - 1 >= area) {
      m_exteriorBuffer[position] = m_exteriorBuffer[position - 1];
      m_exteriorBuffer[position - 1] = cell;
      position += 2;
    } else {
      position += 1;
    }
  }
}

void QRN::AddExteriorCell(QRNObjectCELL* cell) {
  if (cell == nullptr || m_exteriorBufferSize == 0) {
    return;
  }
  SortExteriorBuffer();
  const uint32_t dimension = GetGridDimension();
  const uint32_t area = dimension * dimension;
  uint32_t insertAt = 0;
  const bool loaded = QRNObjectCELL::IsLoaded(cell, true);
  if (!loaded && area >= 1 && area - 1 < m_exteriorBufferSize && m_exteriorBuffer[area - 1] != nullptr) {
    insertAt = m_exteriorBufferSize <= area ? 0 : area;
  }
  // Insert, pushing the following entries toward the end until the cell's
  // own old entry is reached (it is thereby removed) or the end is passed.
  QRNObjectCELL* carried = cell;
  for (uint32_t position = insertAt; position < m_exteriorBufferSize; ++position) {
    QRNObjectCELL* previous = m_exteriorBuffer[position];
    m_exteriorBuffer[position] = carried;
    if (previous == cell) {
      return;
    }
    carried = previous;
  }
  // The entry pushed out of the last position is unloaded (during a grid
  // load by its unload pass, after the slots).
  if (carried != nullptr && carried != cell) {
    if (m_deferringUnloads && carried->GetFormID() != 0) {
      m_pendingUnloads.push_back(PendingUnload{carried->GetFormID(), 0});
    } else {
      UnloadThroughHandler(carried);
    }
  }
}

void QRN::RequeueDetachedExteriorCell(QRNObjectCELL* cell) {
  if (cell == nullptr || m_exteriorBufferSize < 2) {
    return;
  }
  uint32_t found = m_exteriorBufferSize;
  for (uint32_t position = 0; position + 1 < m_exteriorBufferSize; ++position) {
    if (m_exteriorBuffer[position] == nullptr) {
      return;
    }
    if (m_exteriorBuffer[position] == cell) {
      found = position;
      break;
    }
  }
  if (found == m_exteriorBufferSize) {
    return;
  }
  // The run of active cells behind it moves one place forward; the cell follows the run.
  uint32_t position = found;
  while (position + 1 < m_exteriorBufferSize && m_exteriorBuffer[position + 1] != nullptr &&
         m_exteriorBuffer[position + 1]->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
    m_exteriorBuffer[position] = m_exteriorBuffer[position + 1];
    ++position;
  }
  m_exteriorBuffer[position] = cell;
}

uint32_t QRN::UnloadExteriorBuffer(bool keepLoaded, QRNWorldSpace* worldSpaceFilter) {
  uint32_t count = 0;
  for (uint32_t position = 0; position < m_exteriorBufferSize; ++position) {
    QRNObjectCELL* cell = m_exteriorBuffer[position];
    if (cell == nullptr) {
      continue;
    }
    if (keepLoaded && QRNObjectCELL::IsLoaded(cell, true)) {
      continue;
    }
    if (QRNObjectCELL::IsCellRefLockHeld()) {
      continue;
    }
    if (worldSpaceFilter != nullptr && cell->GetWorldSpace() != worldSpaceFilter) {
      continue;
    }
    UnloadThroughHandler(cell);
    m_exteriorBuffer[position] = nullptr;
    ++count;
  }
  return count;
}

void QRN::AddInteriorCell(QRNObjectCELL* cell) {
  if (cell == nullptr || m_interiorBufferSize == 0) {
    return;
  }
  uint32_t position = 0;
  while (position < m_interiorBufferSize && m_interiorBuffer[position] != cell) {
    ++position;
  }
  if (position == m_interiorBufferSize) {
    QRNObjectCELL* oldest = m_interiorBuffer[m_interiorBufferSize - 1];
    m_interiorBuffer[m_interiorBufferSize - 1] = nullptr;
    if (oldest != nullptr) {
      UnloadThroughHandler(oldest);
    }
    position = m_interiorBufferSize - 1;
  }
  for (; position > 0; --position) {
    m_interiorBuffer[position] = m_interiorBuffer[position - 1];
  }
  m_interiorBuffer[0] = cell;
}

void QRN::RemoveInteriorCell(QRNObjectCELL* cell) {
  for (uint32_t position = 0; cell != nullptr && position < m_interiorBufferSize; ++position) {
    if (m_interiorBuffer[position] != cell) {
      continue;
    }
    UnloadThroughHandler(cell);
    for (uint32_t later = position; later + 1 < m_interiorBufferSize; ++later) {
      m_interiorBuffer[later] = m_interiorBuffer[later + 1];
    }
    m_interiorBuffer[m_interiorBufferSize - 1] = nullptr;
    return;
  }
}

uint32_t QRN::UnloadInteriorBuffer(bool keepCurrent) {
  uint32_t count = 0;
  for (uint32_t position = 0; position < m_interiorBufferSize; ++position) {
    QRNObjectCELL* cell = m_interiorBuffer[position];
    if (cell == nullptr || (keepCurrent && cell == m_currentInterior) || QRNObjectCELL::IsCellRefLockHeld()) {
      continue;
    }
    UnloadThroughHandler(cell);
    m_interiorBuffer[position] = nullptr;
    ++count;
  }
  return count;
}

uint32_t QRN::UnloadCells(bool keepLoaded, bool keepInterior) {
  // The cells that stay loaded are the whole grid's; those that go need no more loading.
  if (keepLoaded) {
    FinishGridLoad();
  } else {
    CancelGridLoad();
  }
  if (!keepLoaded && m_worldSpace != nullptr) {
    m_worldSpace->ReleaseSceneData();
  }
  if ((!keepLoaded || m_currentInterior != nullptr) && Handler() != nullptr && m_grid != nullptr) {
    m_grid->ClearGrid();
  }
  UnloadExteriorBuffer(keepLoaded, nullptr);
  if (!keepLoaded && m_currentInterior != nullptr && !IsInInteriorBuffer(m_currentInterior)) {
    UnloadThroughHandler(m_currentInterior);
  }
  const uint32_t count = UnloadInteriorBuffer(keepLoaded);
  if (!keepLoaded && !keepInterior) {
    m_currentInterior = nullptr;
  }
  m_distanceCell = nullptr;
  return count;
}

void QRN::ClearWorld() {
  QRN* world = GetSingletonOrNull();
  if (world == nullptr) {
    return;
  }
  world->CancelGridLoad();
  world->UnloadDistantTerrain();
  world->RemoveGrassAroundCentre();
  // No water volume acts on the bodies of cells that are going.
  VLTWaterCollisionManager::SetAllEnabled(false);
  if (world->m_worldSpace != nullptr) {
    world->m_worldSpace->ReleaseSceneData();
  }
  if (Handler() != nullptr && world->m_grid != nullptr) {
    world->m_grid->ClearGrid();
  }
  world->UnloadExteriorBuffer(false, nullptr);
  if (world->m_currentInterior != nullptr && !world->IsInInteriorBuffer(world->m_currentInterior)) {
    UnloadThroughHandler(world->m_currentInterior);
  }
  world->UnloadInteriorBuffer(false);
  QRNObjectCELL* oldInterior = world->m_currentInterior;
  world->m_currentInterior = nullptr;
  if (oldInterior != nullptr) {
    oldInterior->UnloadSceneData();
  }
  if (world->m_worldSpace != nullptr) {
    world->m_worldSpace->ReleaseSceneData();
  }
  world->m_worldSpace = nullptr;
  world->m_distanceCell = nullptr;
  // The shadow scene shows no room graph of a cell that has gone.
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) {
    shadow->SetPortalGraph(nullptr);
  }
  // Scene objects whose last release was queued by other threads.
  NiMainLibrary::FlushQueuedReleases(false);
  // FaceGen's pending work and its cached head models first, so that the
  // models they held are free for the model loader's pass.
  QXFaceGenManager::Update();
  QXFaceGenManager::ClearModels();
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) {
    loader->ReleaseUnusedModels(false);
  }
  world->ReleaseUnusedTextures(false);
  // The release queues of the entry databases, each drained twice (the
  // second pass frees what the first one's releases let go), in the order:
  // lip-sync animations, FaceGen's morph and face files, behaviour files,
  // distant-terrain chunks, object blocks and tree blocks.
  if (LipSynchAnimDB::DBTraits* lips = LipSynchAnimDB::GetDatabase()) {
    lips->ReleasePass();
    lips->ReleasePass();
  }
  QXFaceGenDB::ProcessReleaseQueues(true);
  if (QXhkbHkxDB::GetSingleton() != nullptr) {
    QXhkbHkxDB::FlushReleasedEntries(true);
  }
  if (VLTZtrDB* chunks = VLTZtrDB::GetSingletonOrNull()) {
    chunks->ReleasePass();
    chunks->ReleasePass();
  }
  VLTZtoDB::DrainReleases();
  VLTZttDB::DrainReleases();
  // The textures the released models held are given back now.
  if (QXTextureDB* textures = QXTextureDB::GetSingleton()) {
    for (uint32_t pass = 0; pass < kClearTexturePasses; ++pass) {
      textures->ReleasePass();
    }
  }
}

void QRN::UnloadDistantTerrain() {
  VLTTerrainManager* current = m_worldSpace != nullptr ? m_worldSpace->GetTerrainManager() : nullptr;
  if (current != nullptr) current->UnloadAll(true, true);
  // The manager that shows its LOD may belong to another worldspace.
  if (VLTTerrainManager* shown = VLTTerrainManager::GetCurrent(); shown != nullptr && shown != current) {
    shown->UnloadAll(true, true);
  }
}

void QRN::ReleaseUnusedTextures(bool force) {
  if (!m_purgeTexturesOnUnload && !force) {
    return;
  }
  if (QXTextureDB* textures = QXTextureDB::GetSingleton()) {
    textures->ReleasePass();
  }
}

void QRN::DropMultiBound(QXMultiBoundNode* node) {
  if (node == nullptr || node->GetParent() == nullptr) return;
  NiPointer<QXMultiBoundNode> hold(node);
  NiNode* parent = node->GetParent();
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObjectPtr child = node->DetachChildAt(i);
    if (child != nullptr) parent->AttachChild(child, true);
  }
  parent->DetachChild(node);
}

namespace {

// The world manager's loading.
constexpr GameSettingTableEntry kWorldManagerGameSettings[] = {
    FloatGameSetting("fCharacterControllerMultipleStepSpeed", 25.0f),
};
static_assert(IsGameSettingTableSound(kWorldManagerGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> WorldManagerGameSettings() { return kWorldManagerGameSettings; }

namespace {

// Loaded cells and threads, weather colours, physics, LOD fading, interface fades and loading.
SettingT<INISettingCollection> bPreemptivelyUnloadCells(false, "bPreemptivelyUnloadCells:General");
SettingT<INISettingCollection> iNumHWThreads(int32_t(4), "iNumHWThreads:General");
SettingT<INISettingCollection> bShowLoadingAreaMessage(false, "bShowLoadingAreaMessage:General");
SettingT<INISettingCollection> sEnvReduceColor("255,255,255,255", "sEnvReduceColor:Weather");
SettingT<INISettingCollection> sLerpCloseColor("255,255,255,255", "sLerpCloseColor:Weather");
SettingT<INISettingCollection> sBumpFadeColor("255,255,255,255", "sBumpFadeColor:Weather");
SettingT<INISettingCollection> fAlphaReduce(1.0f, "fAlphaReduce:Weather");
SettingT<INISettingCollection> fMoveLimitMass(95.0f, "fMoveLimitMass:HAVOK");
SettingT<INISettingCollection> fMaxPickTimeDebug(0.06f, "fMaxPickTimeDebug:HAVOK");
SettingT<INISettingCollection> fMaxPickTimeDebugZELT(0.6f, "fMaxPickTimeDebugZELT:HAVOK");
SettingT<INISettingCollection> fDistanceMultiplier(1.0f, "fDistanceMultiplier:LOD");
SettingT<INISettingCollection> fFadeOutThreshold(0.3f, "fFadeOutThreshold:LOD");
SettingT<INISettingCollection> fFadeInThreshold(0.7f, "fFadeInThreshold:LOD");
SettingT<INISettingCollection> fFadeInTime(1.2f, "fFadeInTime:LOD");
SettingT<INISettingCollection> fFadeOutTime(2.0f, "fFadeOutTime:LOD");
SettingT<INISettingCollection> fFadeToBlackFadeSeconds(1.0f, "fFadeToBlackFadeSeconds:Interface");
SettingT<INISettingCollection> fMinSecondsForLoadFadeIn(1.5f, "fMinSecondsForLoadFadeIn:Interface");
SettingT<INISettingCollection> bCheckPurgedTextureList(false, "bCheckPurgedTextureList:General");
SettingT<INISettingCollection> bQueueWarnings(false, "bQueueWarnings:General");
SettingT<INISettingCollection> bUseMultiThreadedTrees(true, "bUseMultiThreadedTrees:BackgroundLoad");
SettingT<INISettingCollection> bSelectivePurgeUnusedOnFastTravel(false, "bSelectivePurgeUnusedOnFastTravel:BackgroundLoad");

}  // namespace
