#pragma once
// phxMultithreadedSystem: the physics kit's job queue and pool of worker
// threads ("iNumThreads:HAVOK" of them, default 1), made at physics
// start-up but built only when a world first steps in multithreaded mode,
// on the thread that steps it (EnsureCreated). Destroyed at physics
// shutdown, after stepping has stopped.
//
// The queue knows the kit's simulation and collision-query jobs, the
// behaviour kit's jobs (type 7) and jobs of type kCallbackJobType, which
// carry a function and its argument (a phxCallbackJob in the job record).
// Any thread may queue jobs; RunQueuedJobs runs them on the workers and the
// calling thread, RunInBatches shares a run of items with them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Havok/hkJobQueue.h"
#include "QXHavok/HavokThreadMemoryRouterPool.h"
#include "QXCore/QXTSingleton.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

struct phxCallbackJob {
  void (*m_function)(void* argument) = nullptr;
  void* m_argument = nullptr;
};

class phxMultithreadedSystem : public QXTSingletonSDMBase<phxMultithreadedSystem> {
 public:
  // The kit's physics job types (simulation, collision queries), the
  // behaviour jobs, and our own callbacks.
  static constexpr int32_t kDynamicsJobType = 0;
  static constexpr int32_t kCollideJobType = 1;
  static constexpr int32_t kBehaviorJobType = 7;
  static constexpr int32_t kCallbackJobType = 8;
  static constexpr int32_t kMaxJobTypes = 20;

  phxMultithreadedSystem();
  ~phxMultithreadedSystem();

  // Builds the queue and the pool on the calling thread unless they exist (any thread).
  void EnsureCreated();
  void Create(uint32_t threadId);
  void Destroy();
  uint32_t GetOwnerThread() const { return m_ownerThread.load(); }
  hkJobQueue* GetJobQueue() const { return m_jobQueue.get(); }
  hkCpuJobThreadPool* GetThreadPool() const { return m_threadPool; }

  // Queues a job of the callback type (false without a queue).
  bool QueueCallback(void (*function)(void*), void* argument);
  // Queues any job record (false without a queue, or for a type it does not know).
  bool QueueJob(const hkJob& job);
  // The system when the queue exists (the physics steps multithreaded), else null.
  static phxMultithreadedSystem* GetIfCreated();
  // Runs every queued job on the workers and the calling thread and waits
  // for all. Within a job it only runs what is queued on the calling thread
  // (the run that started the job waits for the others).
  void RunQueuedJobs();
  // Runs function(argument) as a callback job on a worker while the calling
  // thread only waits (other queued jobs run too). False, nothing run, when
  // there is no worker or the calling thread is itself running a job: the
  // caller then does the work on its own thread.
  bool RunOnWorker(void (*function)(void*), void* argument);
  // True on a thread while it runs a job of this system's queue.
  static bool IsRunningJob();

  // A batch's items [first, end) out of count items split into `batches`
  // contiguous batches of sizes differing by at most one (index < batches).
  static void GetBatch(uint32_t count, uint32_t batches, uint32_t index, uint32_t& first, uint32_t& end);
  // Runs function(argument, first, end) over items [0, count) in contiguous
  // batches (two for each worker and two for the calling thread, no more
  // than there are items), which the calling thread and one job for each
  // worker take in order until none is left; returns once all have run. The calling thread
  // does not wait for a worker that has not started: what no worker has
  // taken runs here. Within a job, without workers or for one item, the
  // calling thread runs all in one call. Answers the number of batches.
  uint32_t RunInBatches(uint32_t count, void (*function)(void* argument, uint32_t first, uint32_t end),
                        void* argument);

 private:
  SettingT<INISettingCollection> m_numThreads;
  std::mutex m_createLock;
  std::atomic<uint32_t> m_ownerThread{0};
  std::unique_ptr<hkJobQueue> m_jobQueue;
  hkCpuJobThreadPool* m_threadPool = nullptr;
  // The workers' memory routers: each worker registers as it starts and unregisters as it ends.
  std::unique_ptr<HavokThreadMemoryRouterPool> m_routers;
  // A thread of RunInBatches sleeping until its last batch has run.
  std::mutex m_batchLock;
  std::condition_variable m_batchDone;

 public:
  HavokThreadMemoryRouterPool* GetRouterPool() const { return m_routers.get(); }
};
