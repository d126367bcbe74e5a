#pragma once
// The kit's job queue and its pool of CPU worker threads. Jobs are records
// of a registered type (at most getMaxJobTypes types), each run once by
// the handler of its type, on a worker or on a thread that processes the
// queue itself. Any thread may add jobs; the queue and the pool are safe to
// share between threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"

class hkJobQueue;

// The pause a watching thread makes between two looks (the processor's spin hint).
inline void hkJobWatchPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A lock for the queue's few-instruction sections: a thread that finds it
// taken watches it rather than sleeping (a sleeping thread's wake-up costs
// far more than the section), giving up its time slice when the holder
// does not let go soon (it may have been preempted).
class hkJobSpinLock {
 public:
  void lock() {
    for (uint32_t look = 0;; ++look) {
      if (!m_taken.exchange(true, std::memory_order_acquire)) return;
      while (m_taken.load(std::memory_order_relaxed)) {
        if (++look < kLooksBeforeYield)
          hkJobWatchPause();
        else
          std::this_thread::yield();
      }
    }
  }
  void unlock() { m_taken.store(false, std::memory_order_release); }

 private:
  static constexpr uint32_t kLooksBeforeYield = 2000;
  std::atomic<bool> m_taken{false};
};

struct hkJob {
  int32_t m_jobType = 0;
  // Which of its type's processing functions runs the job (0 for a type registered with one).
  int32_t m_jobSubType = 0;
  // The job's own data (the kit's 128-byte job record).
  uint8_t m_data[128] = {};
};

// Runs one job; the queue is the one it came from (it may add follow-up jobs).
using hkJobFunction = void (*)(hkJobQueue& queue, const hkJob& job);
// Copies a job taken from the queue into the worker's own record; 0 when the worker may run it.
using hkJobPopFunction = int32_t (*)(const hkJob& queued, hkJob& worker);
// Told that a job has run; 1 when it is finished (any other answer runs it again, at most 16 times).
using hkJobFinishFunction = int32_t (*)(const hkJob& job);

// A job type's handlers: up to three processing functions (the job's
// m_jobSubType picks one), the pop and the finish function (null: the plain
// copy, and finished at once).
struct hkJobHandlerFuncs {
  static constexpr int32_t kMaxProcessFunctions = 3;
  hkJobFunction m_processFunctions[kMaxProcessFunctions] = {};
  int32_t m_numProcessFunctions = 0;
  hkJobPopFunction m_popFunction = nullptr;
  hkJobFinishFunction m_finishFunction = nullptr;
};

struct hkJobQueueCinfo {
  // The hardware's CPU threads (the kit's default) and the room for job types.
  int32_t m_numCpuThreads = int32_t(std::thread::hardware_concurrency());
  int32_t m_maxNumJobTypes = 20;
};

class hkJobQueue {
 public:
  explicit hkJobQueue(const hkJobQueueCinfo& info);
  hkJobQueue(const hkJobQueue&) = delete;
  hkJobQueue& operator=(const hkJobQueue&) = delete;
  // False for a type outside the room or one already registered.
  bool registerJobHandler(int32_t jobType, hkJobFunction function);
  // The same with a whole set of handlers; false also without a processing function.
  bool registerJobFuncs(int32_t jobType, const hkJobHandlerFuncs& funcs);
  bool isJobTypeRegistered(int32_t jobType) const;
  int32_t getMaxJobTypes() const { return int32_t(m_handlers.size()); }
  // False (the job dropped) for a type without handler, or a sub-type it has no function for.
  bool addJob(const hkJob& job);
  // Runs jobs on the calling thread until none waits; returns how many ran.
  int32_t processAllJobs();
  // Blocks until every job added so far has run (watching for a moment
  // before it sleeps: the jobs left are usually running already).
  void waitForCompletion();
  // Takes the next job; false when none waits.
  bool popJob(hkJob& job);
  // Runs a job taken with popJob and marks it finished.
  void finishJob(const hkJob& job);

 private:
  // Counts a job as finished; the last one wakes the threads waiting for completion.
  void FinishOne();

  // The handlers and the jobs.
  mutable hkJobSpinLock m_lock;
  std::vector<hkJobHandlerFuncs> m_handlers;
  std::deque<hkJob> m_jobs;
  // Jobs added and not yet finished.
  std::atomic<int32_t> m_unfinished{0};
  // A thread waiting for completion sleeps here once it has watched long enough.
  std::mutex m_doneLock;
  std::condition_variable m_done;
};

// How long a thread waiting for the end of jobs watches before it sleeps,
// and how long a worker watches for the next round after its last job, in
// microseconds. Waking a sleeping thread costs its waker several
// microseconds (about 8 on a virtual machine), more than many short jobs
// take; the worker's watch bridges the gap between the rounds of
// back-to-back frames (a physics step of a few dozen ragdolls lies between
// two frames' graph updates). Both watches are pause loops that end in a
// sleep, so idle threads take no processor time.
inline constexpr int32_t kJobWatchMicroseconds = 50;
inline constexpr int32_t kWorkerWatchMicroseconds = 300;

// True as soon as done() answers true; false when it still answers false
// after the given time (0 or less: one look), in microseconds.
template <typename Done>
bool hkJobWatchUntil(Done done, int32_t microseconds) {
  if (done()) return true;
  if (microseconds <= 0) return false;
  // Looks between two readings of the clock.
  constexpr int32_t kLooksPerClockReading = 16;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::microseconds(microseconds);
  for (;;) {
    for (int32_t look = 0; look < kLooksPerClockReading; ++look) {
      hkJobWatchPause();
      if (done()) return true;
    }
    if (Clock::now() >= end) return false;
  }
}

struct hkCpuJobThreadPoolCinfo {
  int32_t m_numThreads = 1;
  const char* m_threadName = "HavokWorkerThread";
  // Called on each worker thread as it starts and as it ends (null: nothing), with the context.
  void (*m_threadStart)(void* context) = nullptr;
  void (*m_threadEnd)(void* context) = nullptr;
  void* m_context = nullptr;
  // After its last job a worker watches this long for the next round before
  // it sleeps (0: it sleeps at once), in microseconds.
  int32_t m_watchMicroseconds = kWorkerWatchMicroseconds;
};

class hkCpuJobThreadPool : public hkReferencedObject {
 public:
  explicit hkCpuJobThreadPool(const hkCpuJobThreadPoolCinfo& info);
  // Stops and joins the workers (jobs still waiting stay in their queue).
  ~hkCpuJobThreadPool() override;
  int32_t getNumThreads() const { return int32_t(m_threads.size()); }
  // Wakes the workers to run the queue's jobs until it is empty (a worker
  // still watching after its last round takes it without a wake-up).
  void processAllJobs(hkJobQueue* queue);
  // Blocks until the queue handed to processAllJobs has no job left.
  void waitForCompletion();

 private:
  void Run();

  // True when a round began after `seen` or the pool stops, watching for a while first.
  bool WatchForRound(uint64_t seen) const;

  std::mutex m_lock;
  std::condition_variable m_wake;
  // Changed under m_lock; the watching workers read them without it.
  std::atomic<hkJobQueue*> m_queue{nullptr};
  std::atomic<uint64_t> m_round{0};
  std::atomic<bool> m_stop{false};
  // Workers asleep on m_wake (under m_lock): a round without them wakes nobody.
  int32_t m_sleepers = 0;
  hkCpuJobThreadPoolCinfo m_info;
  std::vector<std::thread> m_threads;
};
