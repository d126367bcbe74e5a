/*
 * Follows a thread object from Create through Run to its exit code, and through Close to a second
 * start. Waiting on the handle is what makes the later checks on the counters reliable. The last
 * two tests rely on the process-wide QXThreadEvent singleton, one to observe start and end events,
 * the other to run without it.
 */
#include "QXCore/QXThread.h"

#include "QXCore/QXThreadEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

class CountingThread : public QXThread {
 public:
  std::atomic<int> m_runs{0};
  std::atomic<DWORD> m_ranOn{0};
  // A manual-reset event that starts signalled: Run passes straight through unless a test resets
  // it first.
  HANDLE m_release = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // Run waits on this handle, so the thread must have ended before the object is destroyed; the
  // tests wait for that.
  ~CountingThread() override { CloseHandle(m_release); }

 protected:
  uint32_t Run() override {
    WaitForSingleObject(m_release, INFINITE);
    m_ranOn = GetCurrentThreadId();
    ++m_runs;
    return 17;
  }
};

DWORD WaitAndGetExitCode(HANDLE thread) {
  // The limit of ten seconds turns a hanging thread into a failed check instead of a blocked test
  // run.
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  return code;
}

TEST(QXThread, CreateStartsTheBodyOnANewBelowNormalThreadOnce) {
  CountingThread thread;
  // Must come before Create. It holds the body back, so the thread is surely alive while its
  // state, its priority and the refused second Create are checked.
  ResetEvent(thread.m_release);
  ASSERT_TRUE(thread.Create(0x8000, "QXThreadTest"));
  ASSERT_NE(thread.GetHandle(), nullptr);
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ(thread.GetCreatorThreadId(), GetCurrentThreadId());
  EXPECT_EQ(GetThreadPriority(thread.GetHandle()), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_FALSE(thread.Create(0, "again"));  // a thread exists: nothing starts
  thread.SetPriority(THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(GetThreadPriority(thread.GetHandle()), THREAD_PRIORITY_LOWEST);
  SetEvent(thread.m_release);
  EXPECT_EQ(WaitAndGetExitCode(thread.GetHandle()), 17u);
  EXPECT_EQ(thread.m_runs.load(), 1);
  EXPECT_EQ(thread.m_ranOn.load(), thread.GetThreadId());
  EXPECT_NE(thread.GetThreadId(), GetCurrentThreadId());
}

TEST(QXThread, AfterCloseTheObjectMayStartANewThread) {
  CountingThread thread;
  ASSERT_TRUE(thread.Create(0, "first"));
  HANDLE first = thread.GetHandle();
  HANDLE keep = nullptr;
  // The test owns this second handle to the same thread, and closes it independently of the
  // object's own.
  DuplicateHandle(GetCurrentProcess(), first, GetCurrentProcess(), &keep, 0, FALSE, DUPLICATE_SAME_ACCESS);
  WaitAndGetExitCode(keep);
  CloseHandle(keep);
  thread.Close();
  EXPECT_EQ(thread.GetHandle(), nullptr);
  EXPECT_FALSE(thread.IsRunning());
  ASSERT_TRUE(thread.Create(0, "second"));
  WaitAndGetExitCode(thread.GetHandle());
  EXPECT_EQ(thread.m_runs.load(), 2);
}

struct RecordingSink : QXTEventSink<QXThreadEvent::ThreadEvent> {
  std::mutex m_lock;
  std::vector<std::pair<QXThread*, uint32_t>> m_events;
  std::vector<int> m_runsSeen;
  QXEventResult ProcessEvent(const QXThreadEvent::ThreadEvent* event,
                             QXTEventSource<QXThreadEvent::ThreadEvent>*) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.emplace_back(event->m_thread, event->m_kind);
    // The count at the time of the event shows its order relative to Run: 0 before the body, 1
    // after it. The cast requires that only CountingThread objects run while the sink is
    // registered.
    m_runsSeen.push_back(static_cast<CountingThread*>(event->m_thread)->m_runs.load());
    return QXEventResult::Continue;
  }
};

TEST(QXThread, ASinkSeesTheStartBeforeTheBodyAndTheEndAfterIt) {
  ASSERT_TRUE(QXThreadEvent::HasSingleton());
  RecordingSink sink;
  QXThreadEvent::AddSink(&sink);
  CountingThread thread;
  ASSERT_TRUE(thread.Create(0, "events"));
  WaitAndGetExitCode(thread.GetHandle());
  // The sink is a local object, so it has to be removed before it goes out of scope.
  QXThreadEvent::RemoveSink(&sink);
  std::lock_guard<std::mutex> guard(sink.m_lock);
  ASSERT_EQ(sink.m_events.size(), 2u);
  EXPECT_EQ(sink.m_events[0], std::make_pair(static_cast<QXThread*>(&thread), 0u));
  EXPECT_EQ(sink.m_events[1], std::make_pair(static_cast<QXThread*>(&thread), 1u));
  EXPECT_EQ(sink.m_runsSeen[0], 0);
  EXPECT_EQ(sink.m_runsSeen[1], 1);
}

TEST(QXThread, WithoutTheThreadEventSingletonThreadsRunWithoutEvents) {
  QXThreadEvent::Destroy();
  CountingThread thread;
  ASSERT_TRUE(thread.Create(0, "quiet"));
  EXPECT_EQ(WaitAndGetExitCode(thread.GetHandle()), 17u);
  EXPECT_EQ(thread.m_runs.load(), 1);
  // Put back because the sink test requires the singleton, also when tests are repeated or
  // shuffled.
  QXThreadEvent::Create();
  EXPECT_TRUE(QXThreadEvent::HasSingleton());
}

}  // namespace
