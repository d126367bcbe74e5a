#pragma once
// Work that must run on the user-interface thread (the render device's calls,
// window updates), handed over by worker threads. A worker queues a call and
// waits until the UI thread has run it; the UI thread runs queued calls from
// its message loop and from every loop in which it waits for such a worker.
// A call made on the UI thread itself runs at once.

#include <cstdint>
#include <functional>

class QXUIThreadQueue {
 public:
  // Makes the calling thread the UI thread (start-up, the tests' main).
  static void SetUIThread();
  static bool IsUIThread();
  // Called after a call is queued, so that a UI thread asleep in its message
  // loop wakes up (the editor posts itself an empty message).
  static void SetWakeUp(std::function<void()> wakeUp);

  // Runs work on the UI thread and returns once it has run: true. False, with
  // the work not run, when no UI thread is set or the queue is closed.
  static bool Run(const std::function<void()>& work);
  // Runs the calls queued so far, in order; answers how many ran. Only the UI
  // thread runs them: elsewhere nothing happens.
  static uint32_t ProcessPending();

  // Shut-down: calls waiting now and later are refused (their Run answers
  // false), so a worker never waits for a UI thread that has stopped pumping.
  static void Close();
  // Accepts calls again (a test that closed the queue).
  static void Reopen();
};

// The name the LOD builders and the visibility finder call.
inline bool RunOnUIThread(const std::function<void()>& work) { return QXUIThreadQueue::Run(work); }
