#include "QXHavok/phxMultithreadedSystem.h"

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
