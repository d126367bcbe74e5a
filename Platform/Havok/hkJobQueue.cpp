#include "Platform/Havok/hkJobQueue.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxFinishRounds = 16;

}  // namespace

hkJobQueue::hkJobQueue(const hkJobQueueCinfo& info) : m_handlers(size_t(std::max(info.m_maxNumJobTypes, 0))) {}

bool hkJobQueue::registerJobHandler(int32_t jobType, hkJobFunction function) {
  hkJobHandlerFuncs funcs;
  funcs.m_processFunctions[0] = function;
  funcs.m_numProcessFunctions = 1;
  return registerJobFuncs(jobType, funcs);
}

bool hkJobQueue::registerJobFuncs(int32_t jobType, const hkJobHandlerFuncs& funcs) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (jobType < 0 || size_t(jobType) >= m_handlers.size() || m_handlers[size_t(jobType)].m_numProcessFunctions != 0)
    return false;
  if (funcs.m_numProcessFunctions <= 0 || funcs.m_numProcessFunctions > hkJobHandlerFuncs::kMaxProcessFunctions)
    return false;
  for (int32_t i = 0; i < funcs.m_numProcessFunctions; ++i)
    if (funcs.m_processFunctions[i] == nullptr) return false;
  m_handlers[size_t(jobType)] = funcs;
  return true;
}

bool hkJobQueue::isJobTypeRegistered(int32_t jobType) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return jobType >= 0 && size_t(jobType) < m_handlers.size() && m_handlers[size_t(jobType)].m_numProcessFunctions != 0;
}

bool hkJobQueue::addJob(const hkJob& job) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (job.m_jobType < 0 || size_t(job.m_jobType) >= m_handlers.size()) return false;
  const hkJobHandlerFuncs& funcs = m_handlers[size_t(job.m_jobType)];
  if (job.m_jobSubType < 0 || job.m_jobSubType >= funcs.m_numProcessFunctions) return false;
  m_jobs.push_back(job);
  ++m_unfinished;
  return true;
}

bool hkJobQueue::popJob(hkJob& job) {
  std::lock_guard<std::mutex> guard(m_lock);
  while (!m_jobs.empty()) {
    const hkJob queued = m_jobs.front();
    m_jobs.pop_front();
    const hkJobPopFunction pop = m_handlers[size_t(queued.m_jobType)].m_popFunction;
    if (pop == nullptr) {
      job = queued;
      return true;
    }
    if (pop(queued, job) == 0) return true;
    // A record its pop refused is dropped as finished.
    if (--m_unfinished == 0) m_done.notify_all();
  }
  return false;
}

void hkJobQueue::finishJob(const hkJob& job) {
  hkJobHandlerFuncs funcs;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    funcs = m_handlers[size_t(job.m_jobType)];
  }
  for (int32_t round = 0; round < kMaxFinishRounds; ++round) {
    funcs.m_processFunctions[job.m_jobSubType](*this, job);
    if (funcs.m_finishFunction == nullptr || funcs.m_finishFunction(job) == 1) break;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  if (--m_unfinished == 0) m_done.notify_all();
}

int32_t hkJobQueue::processAllJobs() {
  int32_t ran = 0;
  hkJob job;
  while (popJob(job)) {
    finishJob(job);
    ++ran;
  }
  return ran;
}

void hkJobQueue::waitForCompletion() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_done.wait(guard, [this] { return m_unfinished == 0; });
}

hkCpuJobThreadPool::hkCpuJobThreadPool(const hkCpuJobThreadPoolCinfo& info) : m_info(info) {
  const int32_t count = std::max(info.m_numThreads, 0);
  for (int32_t i = 0; i < count; ++i) m_threads.emplace_back([this] { Run(); });
}

hkCpuJobThreadPool::~hkCpuJobThreadPool() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void hkCpuJobThreadPool::processAllJobs(hkJobQueue* queue) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue = queue;
    ++m_round;
  }
  m_wake.notify_all();
}

void hkCpuJobThreadPool::waitForCompletion() {
  hkJobQueue* queue = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    queue = m_queue;
  }
  if (queue != nullptr) queue->waitForCompletion();
}

void hkCpuJobThreadPool::Run() {
  if (m_info.m_threadStart != nullptr) m_info.m_threadStart(m_info.m_context);
  uint64_t seen = 0;
  for (;;) {
    hkJobQueue* queue = nullptr;
    {
      std::unique_lock<std::mutex> guard(m_lock);
      m_wake.wait(guard, [&] { return m_stop || m_round != seen; });
      if (m_stop) break;
      seen = m_round;
      queue = m_queue;
    }
    if (queue != nullptr) queue->processAllJobs();
  }
  if (m_info.m_threadEnd != nullptr) m_info.m_threadEnd(m_info.m_context);
}
