/*
 * Lets other threads have a function executed on the registered UI thread and blocks them until it
 * has finished. Run queues a pointer to a record on its own stack, ProcessPending executes the
 * records in arrival order, and one condition variable wakes the waiting callers. Run refuses work
 * before SetUIThread and while the queue is closed.
 */
#include "QXSystem/QXUIThreadQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct PendingCall {
  const std::function<void()>* work = nullptr;
  bool done = false;
  bool refused = false;
};

struct Queue {
  std::mutex lock;
  std::condition_variable finished;
  std::deque<PendingCall*> calls;
  std::thread::id uiThread;
  bool hasUIThread = false;
  bool closed = false;
  std::function<void()> wakeUp;
};

Queue& GetQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

void QXUIThreadQueue::SetUIThread() {
  Queue& queue = GetQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.uiThread = std::this_thread::get_id();
  queue.hasUIThread = true;
}

bool QXUIThreadQueue::IsUIThread() {
  Queue& queue = GetQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return queue.hasUIThread && queue.uiThread == std::this_thread::get_id();
}

void QXUIThreadQueue::SetWakeUp(std::function<void()> wakeUp) {
  Queue& queue = GetQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.wakeUp = std::move(wakeUp);
}

bool QXUIThreadQueue::Run(const std::function<void()>& work) {
  Queue& queue = GetQueue();
  PendingCall call;
  call.work = &work;
  std::function<void()> wakeUp;
  bool onUIThread = false;
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    if (!queue.hasUIThread || queue.closed) return false;
    onUIThread = queue.uiThread == std::this_thread::get_id();
    if (!onUIThread) {
      queue.calls.push_back(&call);
      // Copied under the lock but called after it is released, so a callback that enters this
      // class does not lock the mutex twice.
      wakeUp = queue.wakeUp;
    }
  }
  // Once queued, the call's state is read only under the lock: the UI thread writes it.
  if (onUIThread) {
    // Queueing here would deadlock, since this thread would wait for itself.
    work();
    return true;
  }
  if (wakeUp) wakeUp();
  std::unique_lock<std::mutex> guard(queue.lock);
  // The predicate handles a call finished before the wait starts and wake-ups meant for other
  // callers.
  queue.finished.wait(guard, [&] { return call.done; });
  return !call.refused;
}

uint32_t QXUIThreadQueue::ProcessPending() {
  Queue& queue = GetQueue();
  uint32_t ran = 0;
  for (;;) {
    PendingCall* call = nullptr;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (!queue.hasUIThread || queue.uiThread != std::this_thread::get_id() || queue.calls.empty()) break;
      call = queue.calls.front();
      queue.calls.pop_front();
    }
    // The call runs unlocked: it may queue nothing (it is on the UI thread)
    // but may take locks its worker also takes.
    (*call->work)();
    ++ran;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      // After this unlock the waiting Run may return and destroy the record, so call must not be
      // touched again.
      call->done = true;
    }
    queue.finished.notify_all();
  }
  return ran;
}

void QXUIThreadQueue::Close() {
  Queue& queue = GetQueue();
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.closed = true;
    // A call already popped by ProcessPending is not refused: it finishes and its Run returns
    // true.
    for (PendingCall* call : queue.calls) {
      call->refused = true;
      call->done = true;
    }
    queue.calls.clear();
  }
  queue.finished.notify_all();
}

void QXUIThreadQueue::Reopen() {
  Queue& queue = GetQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.closed = false;
}
