#pragma once
// VLTTerrainBuildDispatcherThread ("Terrain Build Dispatcher"): the one
// process-wide thread that runs LOD build jobs. The object is made at
// start-up; its thread only when the first build begins. The thread waits
// until a job is given to it, runs it and waits again.

#include <atomic>
#include <cstdint>

#include "QXCore/QXThread.h"

class VLTTerrainBuildJob;

class VLTTerrainBuildDispatcherThread : public QXThread {
 public:
  static constexpr uint32_t kStackSize = 16 * 1024;

  // Makes the dispatcher object without its thread and logs "Terrain build
  // dispatcher created." (start-up, once message output exists); later calls do nothing.
  static void Initialize();
  // The dispatcher with its thread running, both made when missing.
  static VLTTerrainBuildDispatcherThread& Get();
  // The dispatcher object, null before Initialize or Get and after Delete.
  static VLTTerrainBuildDispatcherThread* Find();
  // Tells the dispatcher (when made) to stop after its job, waits and deletes it (program shutdown).
  static void Delete();
  // Runs the job on the dispatcher thread.
  void Go(VLTTerrainBuildJob* job, uint32_t workerCount);

 protected:
  uint32_t Run() override;

 private:
  std::atomic<VLTTerrainBuildJob*> m_job{nullptr};
  std::atomic<uint32_t> m_workerCount{1};
  std::atomic<bool> m_go{false};
  std::atomic<bool> m_stop{false};
};
