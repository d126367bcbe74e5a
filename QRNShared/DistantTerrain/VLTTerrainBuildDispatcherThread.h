#pragma once
// VLTTerrainBuildDispatcherThread ("Terrain Build Dispatcher"): the one
// process-wide thread that runs LOD build jobs. It waits until a job is given
// to it, runs it and waits again.

#include <atomic>
#include <cstdint>

#include "QXCore/QXThread.h"

class VLTTerrainBuildJob;

class VLTTerrainBuildDispatcherThread : public QXThread {
 public:
  static constexpr uint32_t kStackSize = 16 * 1024;

  // The dispatcher, made and started on first use.
  static VLTTerrainBuildDispatcherThread& Get();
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
