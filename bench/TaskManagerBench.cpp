// The task manager against a plain std::thread pool with a mutex queue:
// queueing and running 1M trivial tasks, and the latency from queueing to
// running of a most urgent task while the worker is busy with background work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"
#include "QXMain/IOTask.h"
#include "QXMain/QXTaskManager.h"

namespace {

constexpr int kTaskCount = 1000000;
using Clock = std::chrono::steady_clock;

std::atomic<int> g_ran{0};

class TrivialTask : public QXTask {
 public:
  void Run() override { g_ran.fetch_add(1, std::memory_order_relaxed); }
  void Finish() override {}
};

// A fixed pool of std::threads over one mutex-guarded FIFO queue.
class MutexPool {
 public:
  explicit MutexPool(int threads) {
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { Work(); });
  }
  ~MutexPool() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }
  void Push(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
      }
      job();
    }
  }
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  std::vector<std::thread> m_threads;
  bool m_stop = false;
};

void WaitForRuns(int count) {
  while (g_ran.load(std::memory_order_relaxed) < count) std::this_thread::yield();
}

// 1M tasks queued from one thread and run by the manager's single worker
// (the I/O manager's configuration: only worker 0 is woken by AddTask).
void BM_TaskManager1MTrivialTasks(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<TrivialTask*> tasks(kTaskCount);
    for (TrivialTask*& task : tasks) {
      task = new TrivialTask();
      task->IncRefCount();
    }
    g_ran = 0;
    {
      QXTaskManager manager(1, 1, 24);
      const auto start = Clock::now();
      for (int i = 0; i < kTaskCount; ++i) {
        tasks[i]->SetKey(static_cast<uint64_t>(i));
        manager.AddTask(tasks[i]);
      }
      WaitForRuns(kTaskCount);
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    for (TrivialTask* task : tasks) task->DecRefCount();
  }
  state.SetItemsProcessed(state.iterations() * kTaskCount);
}
BENCHMARK(BM_TaskManager1MTrivialTasks)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MutexPool1MTrivialTasks(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    g_ran = 0;
    MutexPool pool(threads);
    const auto start = Clock::now();
    for (int i = 0; i < kTaskCount; ++i) pool.Push([] { g_ran.fetch_add(1, std::memory_order_relaxed); });
    WaitForRuns(kTaskCount);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kTaskCount);
}
BENCHMARK(BM_MutexPool1MTrivialTasks)->Arg(1)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Background work: each task busies the worker for about 50 µs.
void Spin(std::chrono::microseconds duration) {
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
  }
}

class BackgroundTask : public IOTask {
 public:
  BackgroundTask() : IOTask(5) {}
  void Run() override { Spin(std::chrono::microseconds(50)); }
  void Finish() override {}
};

class ProbeTask : public IOTask {
 public:
  ProbeTask() : IOTask(0) {}
  void Run() override { m_ran = Clock::now(); }
  void Finish() override { m_done.store(true); }
  Clock::time_point m_ran;
  std::atomic<bool> m_done{false};
};

void ReportLatencies(benchmark::State& state, std::vector<double>& latencies) {
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_us"] = latencies[latencies.size() / 2];
  state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
  state.counters["max_us"] = latencies.back();
}

// A priority-0 task queued while the worker has 2,000 priority-5 tasks of
// 50 µs each ahead of it: time from AddTask to the start of its Run.
void BM_IOManagerUrgentLatencyUnderLoad(benchmark::State& state) {
  InitPerformanceFrequency();
  constexpr int kSamples = 200;
  constexpr int kBackground = 2000;
  std::vector<double> latencies;
  for (auto _ : state) {
    IOManager manager;
    IOManager::SetSingleton(&manager);
    std::vector<QXTaskPtr> background;
    for (int i = 0; i < kBackground; ++i) {
      background.emplace_back(new BackgroundTask());
      manager.AddTask(background.back());
    }
    for (int sample = 0; sample < kSamples; ++sample) {
      // Keep the background queue full.
      for (int i = 0; i < 20; ++i) {
        background.emplace_back(new BackgroundTask());
        manager.AddTask(background.back());
      }
      NiPointer<ProbeTask> probe(new ProbeTask());
      const auto queued = Clock::now();
      manager.AddTask(probe);
      while (!probe->m_done.load()) std::this_thread::yield();
      latencies.push_back(std::chrono::duration<double, std::micro>(probe->m_ran - queued).count());
    }
    manager.CancelAll();
    IOManager::SetSingleton(nullptr);
  }
  ReportLatencies(state, latencies);
}
BENCHMARK(BM_IOManagerUrgentLatencyUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same load on a one-thread FIFO pool: the urgent job waits its turn.
void BM_MutexPoolUrgentLatencyUnderLoad(benchmark::State& state) {
  constexpr int kSamples = 20;
  constexpr int kBackground = 2000;
  std::vector<double> latencies;
  for (auto _ : state) {
    MutexPool pool(1);
    for (int i = 0; i < kBackground; ++i) pool.Push([] { Spin(std::chrono::microseconds(50)); });
    for (int sample = 0; sample < kSamples; ++sample) {
      std::atomic<bool> done{false};
      Clock::time_point ran;
      const auto queued = Clock::now();
      pool.Push([&] {
        ran = Clock::now();
        done.store(true);
      });
      while (!done.load()) std::this_thread::yield();
      latencies.push_back(std::chrono::duration<double, std::micro>(ran - queued).count());
      for (int i = 0; i < 100; ++i) pool.Push([] { Spin(std::chrono::microseconds(50)); });
    }
  }
  ReportLatencies(state, latencies);
}
BENCHMARK(BM_MutexPoolUrgentLatencyUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
