#include "QXHavok/phxMultithreadedSystem.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Havok/hkbBehaviorJobs.h"
#include "Platform/Havok/hkpPhysicsJobs.h"
#include "QXCore/QXSpinLock.h"

namespace {

// Jobs the thread is running now (a job may run a nested one).
thread_local int32_t t_jobDepth = 0;

void RunCallbackJob(hkJobQueue&, const hkJob& job) {
  phxCallbackJob callback;
  std::memcpy(&callback, job.m_data, sizeof(callback));
  ++t_jobDepth;
  if (callback.m_function != nullptr) callback.m_function(callback.m_argument);
  --t_jobDepth;
}

// A behaviour job's record is copied whole into the worker's job.
int32_t PopBehaviorJob(const hkJob& queued, hkJob& worker) {
  worker.m_jobType = queued.m_jobType;
  worker.m_jobSubType = queued.m_jobSubType;
  std::memcpy(worker.m_data, queued.m_data, sizeof(worker.m_data));
  return 0;
}

int32_t FinishBehaviorJob(const hkJob&) { return 1; }

// Batches of RunInBatches for each thread that shares them: a worker's
// batch runs about twice as long as the same batch on the calling thread,
// whose caches hold the items, so the threads share smaller batches.
constexpr uint32_t kBatchesPerThread = 2;

// One call of RunInBatches: the calling thread and the workers' jobs take
// its batches in order until none is left.
struct BatchRun {
  void (*m_function)(void* argument, uint32_t first, uint32_t end) = nullptr;
  void* m_argument = nullptr;
  uint32_t m_count = 0;
  uint32_t m_batches = 0;
  // The next batch to take.
  std::atomic<uint32_t> m_next{0};
  // Queued jobs still to finish.
  std::atomic<uint32_t> m_jobsLeft{0};
  std::mutex* m_lock = nullptr;
  std::condition_variable* m_done = nullptr;
};

// Runs the run's batches not yet taken, as a job.
void TakeBatches(BatchRun& run) {
  ++t_jobDepth;
  for (uint32_t index = run.m_next.fetch_add(1); index < run.m_batches; index = run.m_next.fetch_add(1)) {
    uint32_t first = 0, end = 0;
    phxMultithreadedSystem::GetBatch(run.m_count, run.m_batches, index, first, end);
    if (first < end) run.m_function(run.m_argument, first, end);
  }
  --t_jobDepth;
}

// A worker's share of a run, queued as a callback job.
void RunBatchJob(void* argument) {
  BatchRun& run = *static_cast<BatchRun*>(argument);
  TakeBatches(run);
  std::mutex& lock = *run.m_lock;
  std::condition_variable& done = *run.m_done;
  // The count is the last this job reads of the run: the caller returns,
  // ending the run, as soon as it sees the count reach 0.
  if (run.m_jobsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Taking the lock orders the count before a caller that checked it and is about to sleep.
    { std::lock_guard<std::mutex> guard(lock); }
    done.notify_all();
  }
}

}  // namespace

phxMultithreadedSystem::phxMultithreadedSystem() : m_numThreads(int32_t(1), "iNumThreads:HAVOK") {}

phxMultithreadedSystem::~phxMultithreadedSystem() { Destroy(); }

void phxMultithreadedSystem::EnsureCreated() {
  if (m_ownerThread.load() != 0) return;
  std::lock_guard<std::mutex> guard(m_createLock);
  if (m_ownerThread.load() == 0) Create(uint32_t(QXCurrentThreadId()));
}

void phxMultithreadedSystem::Create(uint32_t threadId) {
  // 1-2.
  if (m_ownerThread.load() != 0 || m_jobQueue != nullptr || m_threadPool != nullptr)
    NiAssert::Report(__FILE__, __LINE__, "Precondition: Everything should be deleted and set to NULL by now.");
  m_ownerThread.store(threadId);
  if (threadId == 0) NiAssert::Report(__FILE__, __LINE__, "Algorithm assumes that thread ID can never be zero.");
  // 3. The workers, each with a memory router of the pool's while it runs.
  if (m_routers == nullptr) m_routers = std::make_unique<HavokThreadMemoryRouterPool>();
  hkCpuJobThreadPoolCinfo poolInfo;
  poolInfo.m_numThreads = m_numThreads.GetInt();
  poolInfo.m_context = m_routers.get();
  poolInfo.m_threadStart = [](void* pool) { static_cast<HavokThreadMemoryRouterPool*>(pool)->Register(); };
  poolInfo.m_threadEnd = [](void* pool) { static_cast<HavokThreadMemoryRouterPool*>(pool)->Unregister(); };
  if (m_threadPool != nullptr) m_threadPool->removeReference();
  m_threadPool = new hkCpuJobThreadPool(poolInfo);
  // 4. The queue.
  hkJobQueueCinfo queueInfo;
  queueInfo.m_maxNumJobTypes = kMaxJobTypes;
  m_jobQueue = std::make_unique<hkJobQueue>(queueInfo);
  // 5. The simulation and collision-query jobs.
  hkpPhysicsJobs::registerWithJobQueue(*m_jobQueue);
  // 6. The behaviour jobs.
  hkJobHandlerFuncs behavior;
  behavior.m_processFunctions[hkbBehaviorJobs::kUpdate] = &hkbBehaviorJobs::processUpdateJob;
  behavior.m_processFunctions[hkbBehaviorJobs::kGenerate] = &hkbBehaviorJobs::processGenerateJob;
  behavior.m_processFunctions[hkbBehaviorJobs::kUpdateAndGenerate] = &hkbBehaviorJobs::processUpdateAndGenerateJob;
  behavior.m_numProcessFunctions = hkbBehaviorJobs::kNumSubTypes;
  behavior.m_popFunction = &PopBehaviorJob;
  behavior.m_finishFunction = &FinishBehaviorJob;
  m_jobQueue->registerJobFuncs(kBehaviorJobType, behavior);
  m_jobQueue->registerJobHandler(kCallbackJobType, &RunCallbackJob);
  // 7.
  if (m_ownerThread.load() == 0 || m_jobQueue == nullptr || m_threadPool == nullptr)
    NiAssert::Report(__FILE__, __LINE__, "Postcondition: Everything should be properly set and allocated by now.");
}

void phxMultithreadedSystem::Destroy() {
  if (m_ownerThread.load() != 0) {
    if (m_jobQueue == nullptr || m_threadPool == nullptr)
      NiAssert::Report(__FILE__, __LINE__,
                       "Precondition: If a thread is listed as owner, there should be resources allocated.");
    // The workers stop before the queue they read goes.
    if (m_threadPool != nullptr) m_threadPool->removeReference();
    m_threadPool = nullptr;
    m_jobQueue.reset();
  }
  // The workers have unregistered (joined above): their routers are shut down.
  m_routers.reset();
  m_ownerThread.store(0);
  if (m_jobQueue != nullptr || m_threadPool != nullptr)
    NiAssert::Report(__FILE__, __LINE__, "Postcondition: No thread is listed and there are are no resources.");
}

bool phxMultithreadedSystem::QueueCallback(void (*function)(void*), void* argument) {
  hkJob job;
  job.m_jobType = kCallbackJobType;
  const phxCallbackJob callback{function, argument};
  std::memcpy(job.m_data, &callback, sizeof(callback));
  return QueueJob(job);
}

bool phxMultithreadedSystem::QueueJob(const hkJob& job) { return m_jobQueue != nullptr && m_jobQueue->addJob(job); }

phxMultithreadedSystem* phxMultithreadedSystem::GetIfCreated() {
  phxMultithreadedSystem* system = GetSingletonOrNull();
  return system != nullptr && system->m_ownerThread.load() != 0 && system->m_jobQueue != nullptr ? system : nullptr;
}

void phxMultithreadedSystem::RunQueuedJobs() {
  if (m_jobQueue == nullptr) return;
  // Within a job the queue's completion would count this job too: what is
  // queued runs here, and the run that started the job waits for the rest.
  if (IsRunningJob()) {
    m_jobQueue->processAllJobs();
    return;
  }
  if (m_threadPool != nullptr) m_threadPool->processAllJobs(m_jobQueue.get());
  m_jobQueue->processAllJobs();
  m_jobQueue->waitForCompletion();
}

bool phxMultithreadedSystem::IsRunningJob() { return t_jobDepth > 0; }

bool phxMultithreadedSystem::RunOnWorker(void (*function)(void*), void* argument) {
  // A job waiting here for another would hold its worker, and the queue's
  // completion counts the waiting job itself.
  if (m_jobQueue == nullptr || m_threadPool == nullptr || m_threadPool->getNumThreads() == 0 || IsRunningJob())
    return false;
  if (!QueueCallback(function, argument)) return false;
  m_threadPool->processAllJobs(m_jobQueue.get());
  m_jobQueue->waitForCompletion();
  return true;
}

void phxMultithreadedSystem::GetBatch(uint32_t count, uint32_t batches, uint32_t index, uint32_t& first,
                                      uint32_t& end) {
  if (batches == 0 || index >= batches) {
    first = end = count;
    return;
  }
  // The first count % batches batches hold one item more.
  const uint32_t size = count / batches;
  const uint32_t larger = count % batches;
  first = index * size + std::min(index, larger);
  end = first + size + (index < larger ? 1u : 0u);
}

uint32_t phxMultithreadedSystem::RunInBatches(uint32_t count,
                                              void (*function)(void* argument, uint32_t first, uint32_t end),
                                              void* argument) {
  if (count == 0 || function == nullptr) return 0;
  const int32_t workers = m_threadPool != nullptr ? m_threadPool->getNumThreads() : 0;
  BatchRun run;
  run.m_function = function;
  run.m_argument = argument;
  run.m_count = count;
  run.m_lock = &m_batchLock;
  run.m_done = &m_batchDone;
  // Within a job a wait would hold a worker: everything runs here.
  if (m_jobQueue == nullptr || workers <= 0 || IsRunningJob() || count == 1) {
    run.m_batches = 1;
    TakeBatches(run);
    return 1;
  }
  run.m_batches = std::min(count, (uint32_t(workers) + 1u) * kBatchesPerThread);
  // One job for each worker that can take a batch.
  const uint32_t jobs = std::min(run.m_batches - 1u, uint32_t(workers));
  run.m_jobsLeft.store(jobs);
  for (uint32_t queued = 0; queued < jobs; ++queued)
    if (!QueueCallback(&RunBatchJob, &run)) run.m_jobsLeft.fetch_sub(1u);
  m_threadPool->processAllJobs(m_jobQueue.get());
  TakeBatches(run);
  // Jobs no worker has taken yet find nothing left; then the batches still
  // running on workers are short, watched for before sleeping.
  m_jobQueue->processAllJobs();
  const auto finished = [&run] { return run.m_jobsLeft.load(std::memory_order_acquire) == 0; };
  if (!hkJobWatchUntil(finished, kJobWatchMicroseconds)) {
    std::unique_lock<std::mutex> guard(m_batchLock);
    m_batchDone.wait(guard, finished);
  }
  return run.m_batches;
}
