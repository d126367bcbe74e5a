/*
 * Runs typed jobs on worker threads and on any thread that calls processAllJobs. A job is counted
 * in m_unfinished when added, popped under the spin lock, run outside it and then counted off; the
 * last one wakes the threads waiting for completion. The pool starts a round by publishing a queue
 * and raising m_round, and each worker that notices drains that queue.
 */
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
  std::lock_guard<hkJobSpinLock> guard(m_lock);
  // A non-zero function count marks a type as registered, so a second registration cannot replace
  // handlers that jobs already rely on.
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
  std::lock_guard<hkJobSpinLock> guard(m_lock);
  return jobType >= 0 && size_t(jobType) < m_handlers.size() && m_handlers[size_t(jobType)].m_numProcessFunctions != 0;
}

bool hkJobQueue::addJob(const hkJob& job) {
  std::lock_guard<hkJobSpinLock> guard(m_lock);
  if (job.m_jobType < 0 || size_t(job.m_jobType) >= m_handlers.size()) return false;
  const hkJobHandlerFuncs& funcs = m_handlers[size_t(job.m_jobType)];
  // An unregistered type has 0 functions, so even sub-type 0 is refused here.
  if (job.m_jobSubType < 0 || job.m_jobSubType >= funcs.m_numProcessFunctions) return false;
  m_jobs.push_back(job);
  // Counted while the lock is still held, so no thread can pop and finish the job before it is in
  // the count.
  m_unfinished.fetch_add(1);
  return true;
}

bool hkJobQueue::popJob(hkJob& job) {
  int32_t refused = 0;
  bool popped = false;
  {
    std::lock_guard<hkJobSpinLock> guard(m_lock);
    while (!popped && !m_jobs.empty()) {
      const hkJob queued = m_jobs.front();
      m_jobs.pop_front();
      // The pop function runs with the queue locked and must not call back into the queue: the
      // spin lock is not recursive.
      const hkJobPopFunction pop = m_handlers[size_t(queued.m_jobType)].m_popFunction;
      if (pop == nullptr) {
        job = queued;
        popped = true;
      } else if (pop(queued, job) == 0) {
        popped = true;
      } else {
        ++refused;
      }
    }
  }
  // A record its pop refused is dropped as finished.
  for (; refused > 0; --refused) FinishOne();
  return popped;
}

void hkJobQueue::finishJob(const hkJob& job) {
  hkJobHandlerFuncs funcs;
  {
    std::lock_guard<hkJobSpinLock> guard(m_lock);
    // The handlers are copied so that they run without the lock and may add jobs themselves.
    funcs = m_handlers[size_t(job.m_jobType)];
  }
  // A finish function that never answers 1 has the job run 16 times, after which it counts as
  // finished all the same.
  for (int32_t round = 0; round < kMaxFinishRounds; ++round) {
    funcs.m_processFunctions[job.m_jobSubType](*this, job);
    if (funcs.m_finishFunction == nullptr || funcs.m_finishFunction(job) == 1) break;
  }
  // Follow-up jobs added by the handler are counted before this one is taken off, so the count
  // cannot touch zero between them.
  FinishOne();
}

void hkJobQueue::FinishOne() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last job.
  if (m_unfinished.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Taking the lock orders the count before a waiter that checked it and is about to sleep.
  { std::lock_guard<std::mutex> guard(m_doneLock); }
  m_done.notify_all();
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
  const auto finished = [this] { return m_unfinished.load(std::memory_order_acquire) == 0; };
  if (hkJobWatchUntil(finished, kJobWatchMicroseconds)) return;
  std::unique_lock<std::mutex> guard(m_doneLock);
  m_done.wait(guard, finished);
}

hkCpuJobThreadPool::hkCpuJobThreadPool(const hkCpuJobThreadPoolCinfo& info) : m_info(info) {
  const int32_t count = std::max(info.m_numThreads, 0);
  // Workers use the other members as soon as they start, which works because m_threads is declared
  // last and the rest are already built.
  for (int32_t i = 0; i < count; ++i) m_threads.emplace_back([this] { Run(); });
}

hkCpuJobThreadPool::~hkCpuJobThreadPool() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Set under the lock so that a worker between its check and its sleep cannot miss the wake-up.
    m_stop.store(true);
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void hkCpuJobThreadPool::processAllJobs(hkJobQueue* queue) {
  bool sleepers = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.store(queue);
    m_round.fetch_add(1);
    sleepers = m_sleepers != 0;
  }
  // Watching workers see the round themselves; only sleeping ones need the call.
  if (sleepers) m_wake.notify_all();
}

void hkCpuJobThreadPool::waitForCompletion() {
  hkJobQueue* queue = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    queue = m_queue.load();
  }
  // Waits with m_lock released, since workers need it to go to sleep.
  if (queue != nullptr) queue->waitForCompletion();
}

bool hkCpuJobThreadPool::WatchForRound(uint64_t seen) const {
  const auto woken = [&] {
    return m_stop.load(std::memory_order_acquire) || m_round.load(std::memory_order_acquire) != seen;
  };
  return hkJobWatchUntil(woken, m_info.m_watchMicroseconds);
}

void hkCpuJobThreadPool::Run() {
  if (m_info.m_threadStart != nullptr) m_info.m_threadStart(m_info.m_context);
  // A worker that starts late still joins: if m_round is already 1, it differs from 0 and the
  // watch ends at once. Rounds begun while a worker is busy merge into one, as it takes only the
  // latest number.
  uint64_t seen = 0;
  for (;;) {
    if (!WatchForRound(seen)) {
      // Rounds and the stop change under the lock, so a round that begins
      // after the watch has given up is seen before the worker sleeps.
      std::unique_lock<std::mutex> guard(m_lock);
      ++m_sleepers;
      m_wake.wait(guard, [&] { return m_stop.load() || m_round.load() != seen; });
      --m_sleepers;
    }
    if (m_stop.load()) break;
    // The queue is stored before its round is counted.
    seen = m_round.load();
    hkJobQueue* queue = m_queue.load();
    if (queue != nullptr) queue->processAllJobs();
  }
  if (m_info.m_threadEnd != nullptr) m_info.m_threadEnd(m_info.m_context);
}
