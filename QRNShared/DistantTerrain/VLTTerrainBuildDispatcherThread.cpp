/*
 * Keeps one dispatcher object and the loop in which its thread runs build jobs. Go leaves a job in
 * a single slot and raises a flag; Run polls the flag, takes the job and runs it to its end.
 */
#include "QRNShared/DistantTerrain/VLTTerrainBuildDispatcherThread.h"

#include "Platform/Win32/Win32Sync.h"
#include "Platform/Win32/Win32Thread.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"
#include "QXMain/MessageHandler.h"

namespace {

VLTTerrainBuildDispatcherThread* g_dispatcher = nullptr;

}  // namespace

void VLTTerrainBuildDispatcherThread::Initialize() {
  static bool initialized = false;
  // The flag outlives Delete, so a later Initialize makes no new dispatcher, though Get still
  // does.
  if (initialized) return;
  initialized = true;
  if (g_dispatcher == nullptr) g_dispatcher = new VLTTerrainBuildDispatcherThread();
  LogMessage("Terrain build dispatcher created.");
}

VLTTerrainBuildDispatcherThread* VLTTerrainBuildDispatcherThread::Find() { return g_dispatcher; }

VLTTerrainBuildDispatcherThread& VLTTerrainBuildDispatcherThread::Get() {
  if (g_dispatcher == nullptr) g_dispatcher = new VLTTerrainBuildDispatcherThread();
  if (g_dispatcher->GetHandle() == nullptr) g_dispatcher->Create(kStackSize, "Terrain Build Dispatcher");
  return *g_dispatcher;
}

void VLTTerrainBuildDispatcherThread::Delete() {
  if (g_dispatcher == nullptr) return;
  g_dispatcher->m_stop.store(true, std::memory_order_release);
  // A dispatcher still inside a run is left running rather than freed under it.
  if (g_dispatcher->GetHandle() != nullptr && WaitForSingleObject(g_dispatcher->GetHandle(), 10000) != WAIT_OBJECT_0) {
    // g_dispatcher stays set here, so Find still returns the object.
    return;
  }
  delete g_dispatcher;
  g_dispatcher = nullptr;
}

void VLTTerrainBuildDispatcherThread::Go(VLTTerrainBuildJob* job, uint32_t workerCount) {
  // The job is stored before the flag is raised, so a thread that sees the flag also sees the job.
  m_job.store(job, std::memory_order_release);
  m_workerCount.store(workerCount);
  m_go.store(true, std::memory_order_release);
}

uint32_t VLTTerrainBuildDispatcherThread::Run() {
  SetDebuggerName("Terrain Build Dispatcher");
  while (!m_stop.load(std::memory_order_acquire)) {
    if (!m_go.load(std::memory_order_acquire)) {
      // An idle thread notices a new job or a stop after about 10 ms.
      Sleep(10);
      continue;
    }
    // Emptying the slot keeps a job from being run twice.
    VLTTerrainBuildJob* job = m_job.exchange(nullptr);
    m_go.store(false, std::memory_order_release);
    if (job != nullptr) job->Run();
  }
  return 0;
}
