#include "QXHavok/phxMultithreadedSystem.h"

#include <cstring>

#include "Platform/Gamebryo/NiAssert.h"
#include "QXCore/QXSpinLock.h"

namespace {

void RunCallbackJob(hkJobQueue&, const hkJob& job) {
  phxCallbackJob callback;
  std::memcpy(&callback, job.m_data, sizeof(callback));
  if (callback.m_function != nullptr) callback.m_function(callback.m_argument);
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
  // 4-5. The queue, with the physics jobs.
  hkJobQueueCinfo queueInfo;
  queueInfo.m_maxNumJobTypes = kMaxJobTypes;
  m_jobQueue = std::make_unique<hkJobQueue>(queueInfo);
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
  if (m_jobQueue == nullptr) return false;
  hkJob job;
  job.m_jobType = kCallbackJobType;
  const phxCallbackJob callback{function, argument};
  std::memcpy(job.m_data, &callback, sizeof(callback));
  return m_jobQueue->addJob(job);
}

void phxMultithreadedSystem::RunQueuedJobs() {
  if (m_jobQueue == nullptr) return;
  if (m_threadPool != nullptr) m_threadPool->processAllJobs(m_jobQueue.get());
  m_jobQueue->processAllJobs();
  m_jobQueue->waitForCompletion();
}
