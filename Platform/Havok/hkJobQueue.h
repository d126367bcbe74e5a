#pragma once
// The kit's job queue and its pool of CPU worker threads. Jobs are records
// of a registered type (at most getMaxJobTypes types), each run once by
// the handler of its type, on a worker or on a thread that processes the
// queue itself. Any thread may add jobs; the queue and the pool are safe to
// share between threads.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"

class hkJobQueue;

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
  // Blocks until every job added so far has run.
  void waitForCompletion();
  // Takes the next job; false when none waits.
  bool popJob(hkJob& job);
  // Runs a job taken with popJob and marks it finished.
  void finishJob(const hkJob& job);

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_done;
  std::vector<hkJobHandlerFuncs> m_handlers;
  std::deque<hkJob> m_jobs;
  int32_t m_unfinished = 0;
};

struct hkCpuJobThreadPoolCinfo {
  int32_t m_numThreads = 1;
  const char* m_threadName = "HavokWorkerThread";
  // Called on each worker thread as it starts and as it ends (null: nothing), with the context.
  void (*m_threadStart)(void* context) = nullptr;
  void (*m_threadEnd)(void* context) = nullptr;
  void* m_context = nullptr;
};

class hkCpuJobThreadPool : public hkReferencedObject {
 public:
  explicit hkCpuJobThreadPool(const hkCpuJobThreadPoolCinfo& info);
  // Stops and joins the workers (jobs still waiting stay in their queue).
  ~hkCpuJobThreadPool() override;
  int32_t getNumThreads() const { return int32_t(m_threads.size()); }
  // Wakes the workers to run the queue's jobs until it is empty.
  void processAllJobs(hkJobQueue* queue);
  // Blocks until the queue handed to processAllJobs has no job left.
  void waitForCompletion();

 private:
  void Run();

  std::mutex m_lock;
  std::condition_variable m_wake;
  hkJobQueue* m_queue = nullptr;
  uint64_t m_round = 0;
  bool m_stop = false;
  hkCpuJobThreadPoolCinfo m_info;
  std::vector<std::thread> m_threads;
};
