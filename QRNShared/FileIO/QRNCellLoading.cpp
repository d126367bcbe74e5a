// Loading cells into the grid, showing interiors, following a position and
// giving references their 3D.

#include "QRNShared/FileIO/QRN.h"

#include "QRNShared/DistantTerrain/VLTTerrainManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QueuedReference.h"
#include "QRNShared/Water/VLTAutoWater.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXCore/QXString.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Writes the file-load log of a cell load when the load started one.
class FileLoadLogScope {
 public:
  FileLoadLogScope(QRN* world, bool started) : m_world(world), m_started(started) {}
  ~FileLoadLogScope() {
    if (m_started) m_world->WriteFileLoadLog();
  }
  FileLoadLogScope(const FileLoadLogScope&) = delete;
  FileLoadLogScope& operator=(const FileLoadLogScope&) = delete;

 private:
  QRN* m_world;
  bool m_started;
};

int32_t ToCell(float world) {
  const float truncated = std::trunc(world);
  if (!(truncated > -2147483648.0f && truncated < 2147483647.0f)) {
    return truncated > 0 ? (INT32_MAX >> 12) : (INT32_MIN >> 12);
  }
  return int32_t(truncated) >> 12;
}

// The landscape queries' exact floor of position / 4096.
int32_t ToCellFloor(float world) {
  const float truncated = std::trunc(world);
  if (!(truncated > -2147483648.0f && truncated < 2147483647.0f)) {
    return truncated > 0 ? (INT32_MAX >> 12) : (INT32_MIN >> 12);
  }
  int32_t value = int32_t(truncated);
  if (value % 4096 == 0 && float(value) > world) {
    value -= 1;
  }
  return value >> 12;
}

// Truncation toward zero to an integer, clamped into the 32-bit range.
int32_t TruncateToInt(float value) {
  const float truncated = std::trunc(value);
  if (!(truncated > -2147483648.0f && truncated < 2147483647.0f)) {
    return truncated > 0 ? INT32_MAX : INT32_MIN;
  }
  return int32_t(truncated);
}

bool SettingIsSet(const char* name) {
  const Setting* setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr && setting->GetBool();
}

QRNDataHandler* Handler() { return QRNDataHandler::GetSingletonOrNull(); }

bool IsBusy() { return FormThreadMarks::Get().m_busy; }

constexpr uint32_t kFormTypeNPC = kFormTypeNPC_;
constexpr uint32_t kFlagReferenceDeleted = QRNForm::kFlagDeleted;

}  // namespace

uint32_t QRN::LoadCellIntoGrid(uint32_t i, uint32_t j, int32_t x, int32_t y) {
  if (m_worldSpace == nullptr || m_grid == nullptr) {
    return 0;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) {
    return 0;
  }
  QRNObjectCELL* cell = handler->GetCellFromCellCoord(int16_t(x), int16_t(y), m_worldSpace, true);
  if (cell == nullptr) {
    return 0;
  }
  QRNObjectCELL* held = m_grid->GetCell(i, j);
  if (held != nullptr && held->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
    if (held->IsInterior()) {
      AddInteriorCell(held);
    } else {
      AddExteriorCell(held);
    }
    return 0;
  }
  char status[256];
  std::snprintf(status, sizeof(status), "读取中单元...%s (%i, %i) (%08X)", cell->GetFormEditorID(), cell->GetGridX(),
                cell->GetGridY(), cell->GetFormID());
  ShowStatus(3, status);
  m_showingLoadStatus = true;
  m_grid->SetCellAt(i, j, cell);
  if (!QRNObjectCELL::IsLoaded(cell, true)) {
    cell->AttachCell(m_objectRoot);
  }
  QRNObjectLAND* land = cell->GetOrCreateLand();
  if (land != nullptr && !land->LoadData(true, true)) {
    land->UpdateGeometry(false, false);
  }
  // Every cell of the grid has water (a cell made for an empty square of
  // the worldspace too: its water at the worldspace's default height lies
  // over its default land far below), and gets its automatic water once:
  // attached again, it keeps the one it has.
  cell->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  if (SettingIsSet("bUseWater:Water") && !cell->HasJoinedAutoWater()) {
    cell->SetJoinedAutoWater(true);
    if (VLTAutoWater* water = VLTAutoWater::GetSingletonOrNull()) water->GenerateCellWater(cell);
  }
  return land != nullptr ? land->Setup3D(m_landDisplayFlag) : 0;
}

void QRN::LoadAndAttachGrid() {
  // Any spread load gives way to this one, which runs to its end now.
  StartGridLoad(false);
  ContinueGridLoad(UINT64_MAX);
}

void QRN::StartGridLoad(bool prefetch) {
  m_gridLoad.m_slot = 0;
  m_gridLoad.m_activating = nullptr;
  m_gridLoad.m_attach = CellAttachProgress();
  m_gridLoad.m_worldSpace = m_worldSpace;
  m_gridLoad.m_centreX = m_centreX;
  m_gridLoad.m_centreY = m_centreY;
  // Without a centre there is no grid to fill (an unset centre would wrap into real coordinates).
  const bool loadable = m_grid != nullptr && m_worldSpace != nullptr && m_centreX != kUnset && m_centreY != kUnset &&
                        QRNDataHandler::GetSingleton() != nullptr;
  m_gridLoad.m_pass = !loadable ? GridLoad::kUnload : prefetch ? GridLoad::kPrefetch : GridLoad::kLoad;
}

bool QRN::ContinueGridLoad(uint64_t deadline) {
  MemoryContextTracker scope(102, true, __FILE__, __LINE__);
  GridLoad& load = m_gridLoad;
  QRNDataHandler* handler = Handler();
  // A load for another centre or worldspace than the current one has only its unloads left.
  if (load.m_pass < GridLoad::kUnload &&
      (handler == nullptr || m_grid == nullptr || load.m_worldSpace != m_worldSpace || load.m_centreX != m_centreX ||
       load.m_centreY != m_centreY)) {
    load.m_pass = GridLoad::kUnload;
  }
  // The origin in 16 bits.
  const int16_t dimension = int16_t(GetGridDimension());
  const uint32_t slots = uint32_t(dimension) * uint32_t(dimension);
  const int16_t originX = int16_t(m_centreX - dimension / 2);
  const int16_t originY = int16_t(m_centreY - dimension / 2);
  auto refreshBuffer = [this](QRNObjectCELL* cell) {
    if (cell->IsInterior()) {
      AddInteriorCell(cell);
    } else {
      AddExteriorCell(cell);
    }
  };
  // The exterior world takes each pass's collision a chunk per frame.
  phxWorld* physics = QRNObjectCELL::GetExteriorPhysicsWorld();
  UpdateCellPhysics(physics, kBeginCellAdds);
  // Cells pushed out of the exterior buffer wait for the unload pass.
  const bool wasDeferring = m_deferringUnloads;
  m_deferringUnloads = true;
  while (load.m_pass != GridLoad::kDone) {
    if (load.m_pass == GridLoad::kUnload) {
      if (m_pendingUnloads.empty()) {
        load.m_pass = GridLoad::kDone;
        break;
      }
      if (!UnloadPushedOutCell(m_pendingUnloads.front(), deadline)) {
        break;
      }
      m_pendingUnloads.erase(m_pendingUnloads.begin());
    } else if (load.m_slot >= slots) {
      // Activation follows once every slot is loaded; its collision joins the world apart.
      if (load.m_pass == GridLoad::kLoad) {
        UpdateCellPhysics(physics, kEndCellAddsPartial);
        UpdateCellPhysics(physics, kBeginCellAdds);
      } else if (load.m_pass == GridLoad::kActivate) {
        AttachWorldSpaceMultiBounds();
        // The grid is loaded: the loading text ends.
        if (m_showingLoadStatus) ShowStatus(3, "");
        m_showingLoadStatus = false;
      }
      load.m_pass += 1;
      load.m_slot = 0;
      continue;
    } else {
      const uint32_t i = load.m_slot / uint32_t(dimension);
      const uint32_t j = load.m_slot % uint32_t(dimension);
      const int16_t x = int16_t(originX + int16_t(i));
      const int16_t y = int16_t(originY + int16_t(j));
      if (load.m_pass == GridLoad::kPrefetch) {
        PrefetchGridSlot(i, j, 0);
      } else if (load.m_pass == GridLoad::kLoad) {
        LoadCellIntoGrid(i, j, x, y);
        QRNObjectCELL* cell = handler->GetCellFromCellCoord(x, y, m_worldSpace, false);
        if (cell != nullptr && (IsInInteriorBuffer(cell) || IsInExteriorBuffer(cell))) {
          refreshBuffer(cell);
        }
      } else {
        QRNObjectCELL* cell = handler->GetCellFromCellCoord(x, y, m_worldSpace, false);
        if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateAttached) {
          if (load.m_activating != cell) {
            load.m_activating = cell;
            load.m_attach = CellAttachProgress();
          }
          if (!cell->FinishAttachPart(true, load.m_attach, deadline)) {
            break;
          }
          load.m_activating = nullptr;
          refreshBuffer(cell);
        }
      }
      load.m_slot += 1;
    }
    if (GetPerformanceCounter() >= deadline) {
      break;
    }
  }
  m_deferringUnloads = wasDeferring;
  UpdateCellPhysics(physics, kEndCellAddsPartial);
  return load.m_pass == GridLoad::kDone;
}

void QRN::AttachWorldSpaceMultiBounds() {
  // Only a worldspace that culls through multibounds, once its graph and roots exist.
  if (m_worldSpace == nullptr || (m_worldSpace->GetWorldSpaceFlags() & QRNWorldSpace::kFlagMultiBoundNodes) == 0 ||
      m_worldSpace->GetMultiBoundRoot() == nullptr) {
    return;
  }
  m_worldSpace->AttachMultiBoundNodes();
}

void QRN::CancelGridLoad() {
  if (m_gridLoad.m_pass < GridLoad::kUnload) {
    m_gridLoad.m_pass = GridLoad::kUnload;
  }
  FinishGridLoad();
}

void QRN::FinishGridLoad() {
  if (m_gridLoad.m_pass != GridLoad::kDone || !m_pendingUnloads.empty()) {
    if (m_gridLoad.m_pass == GridLoad::kDone) m_gridLoad.m_pass = GridLoad::kUnload;
    ContinueGridLoad(UINT64_MAX);
  }
}

bool QRN::StepGridLoad(uint64_t deadline) {
  if (!ContinueGridLoad(deadline)) {
    return false;
  }
  m_gridLoadQueued = false;
  return true;
}

namespace {

// The attach-queue task of a spread grid load: each step goes on with the
// world manager's load (there is one load at a time; a later move restarts it).
class GridLoadAttachTask : public AttachQueueTask {
 public:
  bool AttachStep(uint64_t deadline) override {
    QRN* world = QRN::GetSingletonOrNull();
    return world == nullptr || world->StepGridLoad(deadline);
  }
  bool GetDescription(char* buffer, uint32_t size) override {
    if (buffer == nullptr || size == 0) return false;
    std::snprintf(buffer, size, "Grid load");
    return true;
  }
};

}  // namespace

bool QRN::UnloadPushedOutCell(PendingUnload& unload, uint64_t deadline) {
  auto* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(unload.m_formID));
  if (cell == nullptr || cell == m_currentInterior || IsInGrid(cell) || IsInExteriorBuffer(cell) ||
      IsInInteriorBuffer(cell)) {
    return true;
  }
  // The references of a detached cell let go of their 3D a run at a time;
  // the cell's own unload is quick after that.
  if (cell->GetLoadState() == QRNObjectCELL::kLoadStateDetached &&
      !cell->ReleaseReferences3D(unload.m_nextReference, deadline)) {
    return false;
  }
  UnloadThroughHandler(cell);
  return true;
}

bool QRN::IsInGrid(const QRNObjectCELL* cell) const {
  if (cell == nullptr || m_grid == nullptr) {
    return false;
  }
  const uint32_t dimension = GetGridDimension();
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      if (m_grid->GetCell(i, j) == cell) {
        return true;
      }
    }
  }
  return false;
}

void QRN::PrefetchGridSlot(uint32_t i, uint32_t j, uint32_t mode) {
  QRNDataHandler* handler = Handler();
  if (handler == nullptr || m_worldSpace == nullptr || m_grid == nullptr) {
    return;
  }
  QRNObjectCELL* held = m_grid->GetCell(i, j);
  if (mode == 0 && held != nullptr && held->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
    return;
  }
  if (mode == 1 && held != nullptr) {
    return;
  }
  const int64_t half = GetGridDimension() / 2;
  handler->GetCellFromCellCoord(int32_t(m_centreX - half + i), int32_t(m_centreY - half + j), m_worldSpace, true);
}

void QRN::PrefetchGridCells(uint32_t mode) {
  if (m_worldSpace == nullptr || m_grid == nullptr || m_centreX == kUnset || m_centreY == kUnset) {
    return;
  }
  const uint32_t dimension = GetGridDimension();
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      PrefetchGridSlot(i, j, mode);
    }
  }
}

void QRN::LoadExteriorGrid(const float*, bool reset) {
  if (Handler() == nullptr || m_currentInterior != nullptr || m_loadingExteriorGrid || m_grid == nullptr ||
      m_centreX == kUnset || m_centreY == kUnset) {
    return;
  }
  m_loadingExteriorGrid = true;
  // The whole grid loads below: a spread load has nothing left to add.
  CancelGridLoad();
  if (reset && m_worldSpace != nullptr) {
    m_grid->ClearGrid();
    m_grid->SetCenter(m_centreX, m_centreY);
    UnloadExteriorBuffer(false, nullptr);
    if (m_purgeTexturesOnUnload) {
      ReleaseUnusedTextures(false);
    }
    PrefetchGridCells(0);
    LoadAndAttachGrid();
    if (IOManager* manager = IOManager::GetSingleton()) {
      manager->WaitForCompletion(4);
    }
  } else {
    m_grid->SetCenter(m_centreX, m_centreY);
    PrefetchGridCells(1);
    LoadAndAttachGrid();
  }
  if (m_purgeTexturesOnUnload) {
    ReleaseUnusedTextures(false);
  }
  Handler()->CloseAllFiles();
  m_loadingExteriorGrid = false;
}

void QRN::SetExteriorCentre(const float* position, bool reset) {
  if (Handler() == nullptr || m_currentInterior != nullptr || IsBusy()) {
    return;
  }
  if (position != nullptr && position[0] == 0.0f && position[1] == 0.0f) {
    return;
  }
  RemoveGrassAroundCentre();
  if (m_worldSpace == nullptr) {
    SetWorldSpace(dynamic_cast<QRNWorldSpace*>(Handler()->GetFormAt(kFormTypeWRLD, 0)), true);
  }
  if (position != nullptr) {
    m_centreX = ToCell(position[0]);
    m_centreY = ToCell(position[1]);
  }
  m_lastX = m_centreX;
  m_lastY = m_centreY;
  m_currentCentre[0] = (float(m_centreX) + 0.5f) * kCellSize;
  m_currentCentre[1] = (float(m_centreY) + 0.5f) * kCellSize;
  m_previousCentre[0] = m_currentCentre[0];
  m_previousCentre[1] = m_currentCentre[1];
  LoadExteriorGrid(position, reset);
  AddGrassAroundCentre();
}

uint32_t QRN::UpdateCentreFromPosition(const float* position, bool) {
  if (Handler() == nullptr) {
    return 0;
  }
  // The first centring.
  if (m_centreX == kUnset || m_centreY == kUnset) {
    if (position != nullptr) {
      m_centreX = m_lastX = ToCell(position[0]);
      m_centreY = m_lastY = ToCell(position[1]);
    }
    SetExteriorCentre(position, false);
    return 1;
  }
  if (position == nullptr) {
    return 0;
  }
  // The hysteresis square around the middle of the centre cell.
  const float threshold = GetGridDimension() == 3 ? kCellSize * 0.5f + 1024.0f : kCellSize;
  const int32_t px = TruncateToInt(position[0]);
  const int32_t py = TruncateToInt(position[1]);
  const double offsetX = double(px) - double(m_centreX) * kCellSize - 2048.0;
  const double offsetY = double(py) - double(m_centreY) * kCellSize - 2048.0;
  m_slackX = float(threshold - std::fabs(offsetX));
  m_slackY = float(threshold - std::fabs(offsetY));
  if (m_slackX > 0.0f && m_slackY > 0.0f) {
    return 0;
  }
  // Re-centre.
  const int32_t nx = px >> 12;
  const int32_t ny = py >> 12;
  const int64_t dx = int64_t(nx) - m_centreX;
  const int64_t dy = int64_t(ny) - m_centreY;
  const int32_t oldX = m_centreX;
  const int32_t oldY = m_centreY;
  m_lastX = m_centreX = nx;
  m_lastY = m_centreY = ny;
  m_previousCentre[0] = m_currentCentre[0];
  m_previousCentre[1] = m_currentCentre[1];
  m_currentCentre[0] = (float(nx) + 0.5f) * kCellSize;
  m_currentCentre[1] = (float(ny) + 0.5f) * kCellSize;
  const bool jumped = std::llabs(dx) > 1 || std::llabs(dy) > 1;
  if ((m_previousCentre[0] == 0.0f && m_previousCentre[1] == 0.0f) || jumped) {
    m_previousCentre[0] = m_currentCentre[0];
    m_previousCentre[1] = m_currentCentre[1];
  }
  if (m_currentInterior == nullptr && m_grid != nullptr) {
    if (m_worldSpace == nullptr) {
      SetWorldSpace(dynamic_cast<QRNWorldSpace*>(Handler()->GetFormAt(kFormTypeWRLD, 0)), true);
      m_lastX = m_centreX = nx;
      m_lastY = m_centreY = ny;
    }
    // The cells leaving the grid take their collision out at once.
    phxWorld* physics = QRNObjectCELL::GetExteriorPhysicsWorld();
    UpdateCellPhysics(physics, kBeginCellRemovals);
    m_grid->SetCenter(nx, ny);
    UpdateCellPhysics(physics, kEndCellRemovals);
    // The cells coming in load over the next frames (each step brings its
    // collision in at once), after a jump with their data requested first.
    StartGridLoad(jumped);
    ModelLoader* loader = ModelLoader::GetSingletonOrNull();
    if (loader == nullptr) {
      ContinueGridLoad(UINT64_MAX);
    } else if (!m_gridLoadQueued) {
      m_gridLoadQueued = true;
      loader->QueueAttach(NiPointer<AttachQueueTask>(new GridLoadAttachTask()));
    }
    RecentreGrass(oldX, oldY);
  }
  if (m_purgeTexturesOnUnload) {
    ReleaseUnusedTextures(false);
  }
  Handler()->CloseAllFiles();
  return 1;
}

void QRN::LoadCellIfInGrid(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior() || m_centreX == kUnset || m_centreY == kUnset) {
    return;
  }
  const int64_t i = int64_t(GridHalf()) + cell->GetGridX() - m_centreX;
  const int64_t j = int64_t(GridHalf()) + cell->GetGridY() - m_centreY;
  const int64_t dimension = GetGridDimension();
  if (i >= 0 && j >= 0 && i < dimension && j < dimension) {
    LoadCellIntoGrid(uint32_t(i), uint32_t(j), cell->GetGridX(), cell->GetGridY());
  }
}

void QRN::SetExteriorGridSuspended(bool suspend) {
  if (Handler() == nullptr || m_grid == nullptr) {
    return;
  }
  // Every grid cell is in place first (suspending takes the active ones out).
  FinishGridLoad();
  const uint32_t dimension = GetGridDimension();
  // The grid's collision leaves (or comes back to) the exterior world at once.
  phxWorld* physics = QRNObjectCELL::GetExteriorPhysicsWorld();
  if (suspend) {
    UpdateCellPhysics(physics, kBeginCellRemovals);
    RemoveGrassAroundCentre();
    for (uint32_t i = 0; i < dimension; ++i) {
      for (uint32_t j = 0; j < dimension; ++j) {
        QRNObjectCELL* cell = m_grid->GetCell(i, j);
        if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
          cell->DetachCell(false);
        }
      }
    }
    UpdateCellPhysics(physics, kEndCellRemovals);
  } else {
    UpdateCellPhysics(physics, kBeginCellAdds);
    AddGrassAroundCentre();
    for (uint32_t i = 0; i < dimension; ++i) {
      for (uint32_t j = 0; j < dimension; ++j) {
        QRNObjectCELL* cell = m_grid->GetCell(i, j);
        if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateDetached) {
          cell->AttachCell(m_objectRoot);
          cell->FinishAttach(false);
        }
      }
    }
    UpdateCellPhysics(physics, kEndCellAdds);
  }
  if (m_secondaryRoot != nullptr) {
    m_secondaryRoot->Update(0.0f);
  }
}

void QRN::SetInteriorCell(QRNObjectCELL* cell, const float* position) {
  // The exterior world does not step while an interior is shown.
  if (phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld()) {
    exterior->SetEnabled(false);
  }
  if (cell != nullptr && cell == m_currentInterior) {
    return;
  }
  // An interior shows no distant terrain.
  if (cell != nullptr) UnloadDistantTerrain();
  // And 10.
  const FileLoadLogScope fileLog(this, StartCellLoadFileLog());
  // The shadow scene lets go of the rooms it showed; the new interior brings its own.
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) {
    shadow->SetPortalGraph(nullptr);
  }
  QRNObjectCELL* previous = m_currentInterior;
  // The interior shown so far goes into the interior buffer (through its detach).
  if (previous != nullptr) {
    previous->DetachCell(true);
  }
  if (cell != nullptr && !IsInInteriorBuffer(cell) && m_interiorBufferSize > 0 &&
      m_interiorBuffer[m_interiorBufferSize - 1] != nullptr) {
    RemoveInteriorCell(m_interiorBuffer[m_interiorBufferSize - 1]);
  }
  m_currentInterior = cell;
  m_distanceCell = nullptr;
  if (cell == nullptr) {
    if (m_purgeTexturesOnUnload) {
      ReleaseUnusedTextures(false);
    }
    return;
  }
  if (m_savedExteriorX == kUnset && previous == nullptr) {
    m_savedExteriorX = m_centreX;
    m_savedExteriorY = m_centreY;
    SetExteriorGridSuspended(true);
  }
  if (position != nullptr) {
    m_centreX = ToCell(position[0]);
    m_centreY = ToCell(position[1]);
  }
  // The first look-up sets up the cell's encounter zone and location.
  if (cell->GetReferenceCount() > 0 && cell->GetLoadState() != QRNObjectCELL::kLoadStateDetached) {
    cell->GetLocation();
  }
  cell->AttachCell(m_objectRoot);
  // The interior's own world takes the collision of the activation and of
  // the models that finish meanwhile a chunk per frame.
  phxWorld* physics = cell->GetPhysicsWorld();
  NiPointer<phxWorld> holdPhysics(physics);
  UpdateCellPhysics(physics, kBeginCellAdds);
  cell->FinishAttach(true);
  SetSkyModeForCell(cell);
  if (IOManager* manager = IOManager::GetSingleton()) {
    manager->WaitForCompletion(2);
  }
  UpdateCellPhysics(physics, kEndCellAddsPartial);
  if (m_purgeTexturesOnUnload) {
    ReleaseUnusedTextures(false);
  }
  if (QRNDataHandler* handler = Handler()) {
    handler->CloseAllFiles();
  }
  cell->Create3D();
  cell->RefreshLighting(false);
  AddInteriorCell(cell);
  if (m_purgeTexturesOnUnload) {
    ReleaseUnusedTextures(false);
  }
}

void QRN::ReloadWorldAround(const float* position) {
  // And 11.
  const FileLoadLogScope fileLog(this, StartCellLoadFileLog());
  UnloadDistantTerrain();
  if (phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld()) {
    exterior->SetEnabled(true);
  }
  if (m_currentInterior != nullptr) {
    QRNObjectCELL* interior = m_currentInterior;
    ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
    if (shadow != nullptr && shadow->GetPortalGraph() != nullptr && shadow->GetPortalGraph() == interior->GetPortalGraph()) {
      shadow->SetPortalGraph(nullptr);
    }
    interior->DetachCell(true);
    if (!IsInInteriorBuffer(interior)) {
      if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
        handler->UnloadCell(interior);
      }
    }
    m_currentInterior = nullptr;
    m_distanceCell = nullptr;
    if (m_savedExteriorX != kUnset) {
      bool allDetached = m_grid != nullptr;
      const uint32_t dimension = GetGridDimension();
      for (uint32_t i = 0; allDetached && i < dimension; ++i) {
        for (uint32_t j = 0; allDetached && j < dimension; ++j) {
          QRNObjectCELL* cell = m_grid->GetCell(i, j);
          allDetached = cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateDetached;
        }
      }
      if (allDetached) {
        m_centreX = m_savedExteriorX;
        m_centreY = m_savedExteriorY;
        SetExteriorGridSuspended(false);
      } else {
        m_centreX = m_centreY = m_lastX = m_lastY = kUnset;
      }
      m_savedExteriorX = m_savedExteriorY = kUnset;
    } else if (GetLandTextureAt(position) == nullptr) {
      m_centreX = m_centreY = m_lastX = m_lastY = kUnset;
    }
  }
  UpdateCentreFromPosition(position, true);
  // The collision of the models that finish now reaches the exterior world at once.
  phxWorld* physics = QRNObjectCELL::GetExteriorPhysicsWorld();
  UpdateCellPhysics(physics, kBeginCellAdds);
  if (IOManager* manager = IOManager::GetSingleton()) {
    manager->WaitForCompletion(4);
  }
  UpdateCellPhysics(physics, kEndCellAdds);
  RefreshActiveCellLighting();
  if (!SettingIsSet("bNo3D:General")) {
    SetSkyModeForCell(nullptr);
  }
  m_currentCentre[0] = m_previousCentre[0] = (float(m_centreX) + 0.5f) * kCellSize;
  m_currentCentre[1] = m_previousCentre[1] = (float(m_centreY) + 0.5f) * kCellSize;
  VLTTerrainManager::ShowLODRoots();
}

uint32_t QRN::GetSkyModeForCell(const QRNObjectCELL* cell) const {
  uint32_t mode = 3;
  if (cell != nullptr && cell->IsInterior()) {
    const uint16_t flags = cell->GetCellFlags();
    if ((flags & 0x80) == 0) {
      mode = 1;
    } else if ((flags & 0x100) == 0) {
      mode = 2;
    }
  }
  if (mode == 3 && m_worldSpace != nullptr && m_worldSpace->HasSkyReference()) {
    mode = (m_worldSpace->GetWorldSpaceFlags() & QRNWorldSpace::kFlagSkyModeOne) != 0 ? 1 : 2;
  }
  return mode;
}

void QRN::SetSkyModeForCell(QRNObjectCELL* cell) {
  if (SettingIsSet("bNo3D:General") || (m_sky == nullptr && cell == nullptr)) {
    return;
  }
  m_skyMode = GetSkyModeForCell(cell);
  // The sky takes the mode when it exists (it keeps its own 3D and climate).
  if (m_sky == nullptr) return;
  // The worldspace's no-sky test keeps the sky root hidden where it chose the mode.
  const bool cellGivesOutdoors = cell == nullptr || !cell->IsInterior() || (cell->GetCellFlags() & 0x180) == 0x180;
  const bool noSky = cellGivesOutdoors && m_worldSpace != nullptr && m_worldSpace->HasSkyReference() &&
                     (m_worldSpace->GetWorldSpaceFlags() & QRNWorldSpace::kFlagSkyModeOne) != 0;
  m_sky->SetRootHidden(noSky);
  m_sky->SetDefaultLightingTemplate(
      m_worldSpace != nullptr ? dynamic_cast<VLTLightingTemplate*>(m_worldSpace->GetLightingTemplate()) : nullptr);
  m_sky->SetMode(m_skyMode);
  m_sky->Update(0.0f);
  if (!m_sky->IsEnabled()) m_sky->SetMode(0);
}

void QRN::SetSkyPosition(const NiPoint3& point) {
  NiNode* root = m_sky != nullptr ? m_sky->GetRoot() : nullptr;
  if (root == nullptr) return;
  root->SetTranslate(point);
  root->Update(0.0f);
  m_sky->Update(GetFrameSeconds());
}

void QRN::AttachReference(QRNObjectREFR* reference, QRNObjectCELL* cell, QueuedReference* queuedReference,
                          uint32_t, NiAVObject* model) {
  if (reference == nullptr) {
    return;
  }
  DetachReference3D(reference);
  if ((reference->GetFlags() & kFlagReferenceDeleted) != 0) {
    return;
  }
  NiAVObject* used = model;
  if (queuedReference != nullptr && queuedReference->GetLoaded3D() != nullptr) {
    if (reference->Get3D() != nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "Potential double-load. Object already has 3D but queued reference has 3D cloned.");
    } else {
      // The loader's node is stored and finished like one built here, and the
      // base lists the reference as it lists one whose 3D it built (a reload of
      // the base walks that list; dropping the 3D takes the reference off it).
      reference->SetLoaded3D(queuedReference->GetLoaded3D());
      reference->Load3D();
      auto* object = dynamic_cast<QRNObject*>(reference->GetBaseObject());
      if (object != nullptr && reference->Get3D() != nullptr && !object->IsReferenceListed(reference)) {
        object->AddReference(reference);
      }
    }
    used = reference->Get3D();
  } else if (model == nullptr && (queuedReference == nullptr || reference->HasNPCBase())) {
    // An NPC's queued load brings no model; its 3D (the FaceGen head) is built here, on the UI thread.
    used = reference->Load3D();
  } else if (model != nullptr) {
    reference->Set3D(model, false);
  }
  if (queuedReference != nullptr) {
    queuedReference->FinishAttach();
  }
  if (used == nullptr || cell == nullptr) {
    return;
  }
  cell->Create3D();
  if (!reference->IsHeldOutsideCellNodes()) {
    cell->AddReference3D(reference);
    reference->Update3DPosition();
  }
  // A model that arrived through its queued load brings its collision: it
  // joins the cell's world now that its node stands in place (the cell's
  // attach step found no 3D to give collision to).
  if (queuedReference != nullptr) reference->AddCollision();
  if (reference->IsDisabled()) {
    used->SetAppCulled(true);
  }
  QRNForm* base = reference->GetBaseObject();
  if (auto* light = dynamic_cast<QRNObjectLIGH*>(base)) {
    // The light's Create3D built the scene light with the 3D; a 3D given
    // from elsewhere gets it here.
    light->CreateLight(reference, reference->Get3D(), false, false);
    // A flickering or pulsing light is animated with its cell.
    if ((light->GetLightFlagWord() & QRNObjectLIGH::kEffectFlags) != 0) {
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      cell->AddAnimatedReference(handle);
    }
    return;
  }
  if (base == nullptr || base->GetFormType() == kFormTypeNPC) {
    return;
  }
  const uint32_t lights = CountLights(used);
  if (lights > 0) {
    QXString path;
    base->GetModelPath(path);
    ReportWarning(WarningCategory::Models, "Model '%s' for non-light object '%s' contains %i lights.", path.c_str(),
                  base->GetFormEditorID(), int(lights));
  }
}

void QRN::DetachReference3D(QRNObjectREFR* reference) {
  if (reference == nullptr || reference->Get3D() == nullptr) {
    return;
  }
  reference->Set3D(nullptr, false);
}

bool QRN::IsReferenceLoadable(const QRNObjectREFR* reference) {
  return reference != nullptr && (reference->GetFlags() & kFlagReferenceDeleted) == 0;
}

QRNObjectLAND* QRN::GetLoadedLandAt(const float* position) {
  if (position == nullptr) return nullptr;
  QRNObjectCELL* cell = GetExteriorCell(ToCellFloor(position[0]), ToCellFloor(position[1]));
  return QRNObjectCELL::IsLoaded(cell, false) ? cell->GetLand() : nullptr;
}

bool QRN::GetLandHeight(const float* position, float& height) {
  height = QRNObjectLAND::kDefaultHeight;
  QRNObjectLAND* land = GetLoadedLandAt(position);
  return land != nullptr && land->GetHeightAt(position[0], position[1], height);
}

bool QRN::GetLandSurfaceAt(const float* position, QRNPoint3& smooth, QRNPoint3& face) {
  smooth = QRNPoint3{0.0f, 0.0f, 1.0f};
  QRNObjectLAND* land = GetLoadedLandAt(position);
  return land != nullptr && land->GetNormalsAt(QRNPoint3{position[0], position[1], 0.0f}, smooth, face);
}

bool QRN::GetLandNormals(const float* position, QRNPoint3& smooth, QRNPoint3& face) {
  face = QRNPoint3{0.0f, 0.0f, 1.0f};
  return GetLandSurfaceAt(position, smooth, face);
}

bool QRN::GetLandColor(const float* position, LandColour& colour) {
  colour = LandColour();
  QRNObjectLAND* land = GetLoadedLandAt(position);
  return land != nullptr && land->GetColorAt(QRNPoint3{position[0], position[1], 0.0f}, colour);
}

void QRN::GetLandVertexValueAt(const float* position, float* value) {
  if (value == nullptr) {
    return;
  }
  QRNObjectLAND::VertexValue result;
  if (QRNObjectLAND* land = GetLoadedLandAt(position)) result = land->GetVertexValueAt(position[0], position[1]);
  value[0] = result.r;
  value[1] = result.g;
  value[2] = result.b;
  value[3] = result.a;
}

QRNLandTexture* QRN::GetLandTextureAt(const float* position) {
  QRNObjectLAND* land = GetLoadedLandAt(position);
  return land != nullptr ? land->GetTextureAt(position[0], position[1]) : nullptr;
}
