/*
 * Runs a process-wide pool of threads that build distant-terrain chunks. A dispatcher takes the
 * array from GetWorkers, fills an idle worker's fields, makes sure its thread runs and calls Go.
 * Run then builds that one chunk, counts it as progress and turns idle again, which hands the
 * fields back. The idle flag is the whole handshake: its release store and acquire load carry the
 * chunk's fields one way and the issues the other, without a lock.
 */
#include "QRNShared/DistantTerrain/VLTTerrainBuildThread.h"

#include <atomic>

#include "Platform/Win32/Win32Sync.h"
#include "Platform/Win32/Win32Thread.h"
#include "Platform/Win32/Win32Time.h"
#include "QRNShared/DistantTerrain/LODBuildLog.h"
#include "QRNShared/DistantTerrain/TreeTypeList.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunkMeshBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainObjectBlockBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainObjectTextureAtlasBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainTextureBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QXMain/MessageHandler.h"

namespace {

std::vector<VLTTerrainBuildThread*>* g_workers = nullptr;
std::atomic<int> g_workerPriority{-1};
std::atomic<bool> g_priorityRefusalLogged{false};

}  // namespace

// The count matters only on the call that makes the array; later calls get the same workers
// whatever they pass. No thread starts here, that is left to EnsureStarted.
std::vector<VLTTerrainBuildThread*>& VLTTerrainBuildThread::GetWorkers(uint32_t count) {
  if (g_workers == nullptr) {
    g_workers = new std::vector<VLTTerrainBuildThread*>();
    for (uint32_t i = 0; i < count; ++i) {
      VLTTerrainBuildThread* worker = new VLTTerrainBuildThread();
      worker->index = i;
      g_workers->push_back(worker);
    }
  }
  return *g_workers;
}

void VLTTerrainBuildThread::DeleteWorkers() {
  if (g_workers == nullptr) return;
  // All workers are told to stop before the first wait, so they wind down side by side and not one
  // after another.
  for (VLTTerrainBuildThread* worker : *g_workers) worker->m_stop.store(true, std::memory_order_release);
  for (VLTTerrainBuildThread* worker : *g_workers) {
    // A worker still inside a long chunk is left running rather than freed under it.
    if (worker->GetHandle() != nullptr && WaitForSingleObject(worker->GetHandle(), 10000) != WAIT_OBJECT_0) continue;
    delete worker;
  }
  delete g_workers;
  g_workers = nullptr;
}

void VLTTerrainBuildThread::SetWorkerPriority(int priority) { g_workerPriority.store(priority); }

int VLTTerrainBuildThread::GetWorkerPriority() { return g_workerPriority.load(); }

std::recursive_mutex& VLTTerrainBuildThread::GetTextureLock() {
  static std::recursive_mutex lock;
  return lock;
}

void VLTTerrainBuildThread::EnsureStarted() {
  if (GetHandle() == nullptr) Create(kStackSize, "Terrain Mesh Build Worker");
}

void VLTTerrainBuildThread::TakeWorkerPriority() {
  const int priority = g_workerPriority.load();
  if (priority == m_priority) return;
  // Stored before the attempt, so a refused priority is not tried again for every chunk.
  m_priority = priority;
  // The priority is a wish: a system that refuses it leaves the worker at its own.
  if (!SetThreadPriority(GetCurrentThread(), priority) && !g_priorityRefusalLogged.exchange(true)) {
    LogMessage("The LOD build workers could not take priority %i.", priority);
  }
}

uint32_t VLTTerrainBuildThread::Run() {
  SetDebuggerName("Terrain Mesh Build Worker");
  // The stop flag is looked at between chunks only: a started chunk is carried through, and an
  // idle worker leaves after about one 10 ms sleep.
  while (!m_stop.load(std::memory_order_acquire)) {
    if (IsIdle()) {
      Sleep(10);
      continue;
    }
    // The workers outlive a build: each chunk runs at the priority of the build it belongs to.
    TakeWorkerPriority();
    BuildChunk();
    // Progress is counted before the worker turns idle, so a dispatcher that sees it idle also
    // finds its chunk counted. After SetIdle the fields may be overwritten at once.
    AddBuildProgress();
    SetIdle();
  }
  return 0;
}

void VLTTerrainBuildThread::BuildChunk() {
  const DWORD start = GetTickCount();
  const char* name = editorID.c_str();
  const bool scratchDone = !rebuild && VLTTerrainUtils::ScratchTerrainMeshExists(name, x, y, int(level), true);
  const bool finalDone = !rebuild && VLTTerrainUtils::ScratchTerrainMeshExists(name, x, y, int(level), false);
  bool built = false;
  // A final chunk whose scratch mesh exists but whose final mesh does not is still built; with
  // final false an existing scratch mesh is enough to skip. The rebuild flag makes both look
  // missing.
  if ((flags & VLTTerrainBuildJob::kMeshes) != 0 && (!scratchDone || (final && !finalDone))) {
    VLTTerrainChunkMeshBuilder::Request request;
    request.worldspace = worldspace;
    request.x = x;
    request.y = y;
    request.dimension = level;
    request.writeFinal = final;
    request.waterPerHeight = isMinLevel;
    if (!VLTTerrainChunkMeshBuilder::Build(request)) {
      AppendBuildLog("Terrain mesh build for %i,%i to %i,%i FAILED.  See warnings for more information.", x, y,
                     x + int(level) - 1, y + int(level) - 1);
    }
    built = true;
  }
  if (final && (flags & (VLTTerrainBuildJob::kDiffuse | VLTTerrainBuildJob::kNormal)) != 0) {
    // One guard spans both textures, so other workers queue here while their mesh and object steps
    // can go on.
    std::lock_guard<std::recursive_mutex> guard(GetTextureLock());
    VLTTerrainTextureBuilder textures;
    textures.worldspace = worldspace;
    textures.x = x;
    textures.y = y;
    textures.dimension = level;
    textures.publish = (flags & VLTTerrainBuildJob::kPublish) != 0;
    if ((flags & VLTTerrainBuildJob::kDiffuse) != 0) textures.BuildDiffuseTexture();
    if ((flags & VLTTerrainBuildJob::kNormal) != 0) textures.BuildNormalTexture();
    built = true;
  }
  // Object blocks have detail levels for the final chunks of 4 to 16 cells only (not the scratch levels 1 and 2).
  if ((flags & VLTTerrainBuildJob::kObjects) != 0 && final && level >= 4 && level <= 16) {
    VLTTerrainObjectBlockBuilder block(worldspace, x, y, level, level == 4);
    block.Build(atlasBuilder != nullptr ? atlasBuilder->GetDiffuseAtlas() : nullptr);
    if (const char* errors = block.GetErrorReport()) {
      AppendBuildLog("Object block build for cells %i,%i to %i,%i reported errors:", x, y, x + int(level) - 1,
                     y + int(level) - 1);
      AppendBuildLog("%s", errors);
    }
    issues = block.GetWarnings();
    built = built || block.IsBuilt();
  }
  if (level == treeLevel && (flags & VLTTerrainBuildJob::kTrees) != 0 && treeTypes != nullptr) {
    // The call stands left of the || so that the tree block is made even when built is already
    // true.
    built = treeTypes->BuildTreeBlock(x, y, level) || built;
  }
  if (built) {
    // GetTickCount counts milliseconds, and the unsigned difference stays right when the counter
    // wraps once.
    AppendBuildLog("Finished level %i at (%i,%i) on thread %i; took %f seconds.", int(level), x, y, int(index),
                   double(GetTickCount() - start) / 1000.0);
  }
}
