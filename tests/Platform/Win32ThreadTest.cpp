/*
 * Checks threads of the Win32 layer on Linux: start, end, suspension, ids, priorities, names,
 * thread-local slots, APCs and sleeping. A test passes its thread a struct from its own stack that
 * holds events and result fields; the events order the steps between the two, and destructors
 * close them. The struct must therefore live until the thread is done with it. For APCs,
 * ApcLogScope directs g_apcLog to a local vector, and LogApc appends to it on whichever thread
 * runs the APC.
 */
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr DWORD kGenerous = 10000;  // ms; only for things that must happen

struct Gate {
  // Manual reset, so once open the gate stays open, also for a thread that reaches it later.
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> runs{0};
  std::atomic<DWORD> seenId{0};
  ~Gate() { CloseHandle(go); }
};

DWORD WINAPI WaitForGateThenReturn42(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  // Counted before the wait, so a test can read from runs that the thread has started while it is
  // still held at the gate.
  gate->runs.fetch_add(1);
  gate->seenId.store(GetCurrentThreadId());
  WaitForSingleObject(gate->go, INFINITE);
  return 42;
}

TEST(Win32Thread, ThreadHandleIsSignalledWhenTheThreadEndsWithItsExitCode) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitForGateThenReturn42, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(thread), id);

  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  // ResumeThread returns the suspend count from before the call, which is 0 for a running thread.
  EXPECT_EQ(ResumeThread(thread), 0u);  // running: a harmless no-op

  SetEvent(gate.go);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(gate.runs.load(), 1);
  EXPECT_EQ(gate.seenId.load(), id);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Win32Thread, SuspendedThreadStartsOnlyWhenResumed) {
  Gate gate;
  // The gate is opened first, so only the suspension can keep the thread from running.
  SetEvent(gate.go);
  // The second argument is the stack size asked for, 0x4000 = 16 KB.
  HANDLE thread = CreateThread(nullptr, 0x4000, WaitForGateThenReturn42, &gate, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  EXPECT_EQ(gate.runs.load(), 0);

  // The suspend count of a thread that has not started goes up and down.
  EXPECT_EQ(SuspendThread(thread), 1u);
  // Both calls return the count from before. It starts at 1, the suspend makes it 2, this resume
  // answers 2 and leaves 1, so the thread still does not run. The next resume answers 1, reaches 0
  // and starts it.
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(gate.runs.load(), 0);
  EXPECT_EQ(ResumeThread(thread), 1u);

  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(gate.runs.load(), 1);
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_TRUE(CloseHandle(thread));
  SetLastError(0);
  // Needs a handle that is already closed. (DWORD)-1 marks the failure, since 0 is a valid former
  // count.
  EXPECT_EQ(ResumeThread(thread), (DWORD)-1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

struct UnwindProbe {
  std::atomic<bool>* destroyed;
  ~UnwindProbe() { destroyed->store(true); }
};

DWORD WINAPI ExitThroughExitThread(LPVOID parameter) {
  // ExitThread does not return, so the closing brace is never reached. The destructor can only run
  // if ending the thread unwinds its stack.
  UnwindProbe probe{static_cast<std::atomic<bool>*>(parameter)};
  ExitThread(7);
}

TEST(Win32Thread, ExitThreadEndsTheThreadWithItsCodeAndUnwindsItsStack) {
  std::atomic<bool> destroyed{false};
  HANDLE thread = CreateThread(nullptr, 0, ExitThroughExitThread, &destroyed, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(destroyed.load());
  CloseHandle(thread);
}

// With its handle closed the thread can no longer be waited for, so it reports through done
// instead.
struct Relay {
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~Relay() {
    CloseHandle(go);
    CloseHandle(done);
  }
};

DWORD WINAPI RelayGoToDone(LPVOID parameter) {
  auto* relay = static_cast<Relay*>(parameter);
  WaitForSingleObject(relay->go, INFINITE);
  SetEvent(relay->done);
  return 0;
}

TEST(Win32Thread, ClosingAThreadHandleNeitherStopsNorWaitsForTheThread) {
  Relay relay;
  HANDLE thread = CreateThread(nullptr, 0, RelayGoToDone, &relay, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));  // returns at once although the thread waits
  SetEvent(relay.go);
  EXPECT_EQ(WaitForSingleObject(relay.done, kGenerous), WAIT_OBJECT_0);
}

TEST(Win32Thread, LiveThreadsHaveDistinctStableIds) {
  Gate gates[6];
  HANDLE threads[6];
  std::set<DWORD> ids{GetCurrentThreadId()};
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  // All six threads are held at their gates while the ids are collected. If one could end early,
  // its id might be given to a later thread and the set would come out smaller than 6 + 1 = 7.
  for (int i = 0; i < 6; ++i) {
    DWORD id = 0;
    threads[i] = CreateThread(nullptr, 0, WaitForGateThenReturn42, &gates[i], 0, &id);
    ASSERT_NE(threads[i], nullptr);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 7u);
  EXPECT_EQ(ids.count(0), 0u);
  for (Gate& gate : gates) SetEvent(gate.go);
  // Waiting for every thread at once is how a pool shuts down.
  EXPECT_EQ(WaitForMultipleObjects(6, threads, TRUE, kGenerous), WAIT_OBJECT_0);
  for (int i = 0; i < 6; ++i) {
    // GetThreadId still answers after the thread has ended, as long as its handle is open; hence
    // the close comes last.
    EXPECT_EQ(gates[i].seenId.load(), GetThreadId(threads[i]));
    CloseHandle(threads[i]);
  }
}

TEST(Win32Thread, PrioritiesAreRecordedAndLowerValuesApplied) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitForGateThenReturn42, &gate, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
  // A higher nice value means a lower priority, and 19 is the highest there is. A process that
  // already runs at 19 leaves no room for the comparison.
  const int processNice = getpriority(PRIO_PROCESS, 0);
  if (processNice < 19) {
    // Linux keeps a nice value for each thread, so the thread's id is accepted where a process id
    // is expected. The thread is still suspended here: the priority takes effect before its
    // procedure runs.
    EXPECT_GT(getpriority(PRIO_PROCESS, id), processNice);  // nicer than the process
  }
  SetLastError(0);
  EXPECT_FALSE(SetThreadPriority(thread, 3));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  ResumeThread(thread);
  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
}

DWORD WINAPI NameItselfAndWait(LPVOID parameter) {
  // An id of -1 names the calling thread.
  Win32SetThreadName(static_cast<DWORD>(-1), "QXLogWriteThreadWithALongName");
  // Runs only after the name is set, and it raises gate->runs. The test waits for that count, so
  // it cannot read the name too early.
  return WaitForGateThenReturn42(parameter);
}

TEST(Win32Thread, ThreadNamesAreCutTo15Bytes) {
  Gate gate;
  HANDLE thread = CreateThread(nullptr, 0, NameItselfAndWait, &gate, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  while (gate.runs.load() == 0) Sleep(1);
  char path[64];
  char name[32] = {};
  // The id from GetThreadId is the kernel's thread id, so it also names the thread's directory
  // under /proc.
  std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", GetThreadId(thread));
  FILE* comm = std::fopen(path, "r");
  ASSERT_NE(comm, nullptr);
  ASSERT_NE(std::fgets(name, sizeof name, comm), nullptr);
  std::fclose(comm);
  // Linux holds 16 bytes for a thread name including the final zero, which leaves
  // "QXLogWriteThrea". The newline comes from the comm file.
  EXPECT_STREQ(name, "QXLogWriteThrea\n");

  // This time the name is set from another thread by id. The file is opened again to read the new
  // content.
  Win32SetThreadName(GetThreadId(thread), "MemDumpThread");
  comm = std::fopen(path, "r");
  ASSERT_NE(comm, nullptr);
  ASSERT_NE(std::fgets(name, sizeof name, comm), nullptr);
  std::fclose(comm);
  EXPECT_STREQ(name, "MemDumpThread\n");
  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
}

struct TlsProbe {
  DWORD slot = TLS_OUT_OF_INDEXES;
  HANDLE slotReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Starts as a value other than null, so that finding null later proves the thread really read
  // the slot.
  LPVOID seenBeforeSet = reinterpret_cast<LPVOID>(1);
  LPVOID seenAfterSet = nullptr;
  ~TlsProbe() { CloseHandle(slotReady); }
};

DWORD WINAPI ReadTheSlotOnAnOldThread(LPVOID parameter) {
  auto* probe = static_cast<TlsProbe*>(parameter);
  WaitForSingleObject(probe->slotReady, INFINITE);
  probe->seenBeforeSet = TlsGetValue(probe->slot);
  int local = 0;
  TlsSetValue(probe->slot, &local);
  // The address only serves as a mark that the value came back. The variable is gone once the
  // thread ends, so the test compares the pointer with null and does not follow it.
  probe->seenAfterSet = TlsGetValue(probe->slot) == &local ? &local : nullptr;
  return 0;
}

TEST(Win32Thread, TlsSlotsStartNullOnEveryThread) {
  TlsProbe probe;
  // The thread exists before the slot does.
  HANDLE thread = CreateThread(nullptr, 0, ReadTheSlotOnAnOldThread, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  probe.slot = TlsAlloc();
  ASSERT_NE(probe.slot, TLS_OUT_OF_INDEXES);
  int mine = 0;
  ASSERT_TRUE(TlsSetValue(probe.slot, &mine));
  // The slot number is written before this event is set, and the thread reads it only after its
  // wait.
  SetEvent(probe.slotReady);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(probe.seenBeforeSet, nullptr);
  EXPECT_NE(probe.seenAfterSet, nullptr);
  // A stored null and a failed read both return null, so a successful TlsGetValue clears the last
  // error. The leftover 123 shows that it does.
  SetLastError(123);
  EXPECT_EQ(TlsGetValue(probe.slot), &mine);  // the other thread's value did not touch ours
  EXPECT_EQ(GetLastError(), 0u);

  // A freed slot forgets its values; a new slot reads null even where an old value was.
  EXPECT_TRUE(TlsFree(probe.slot));
  EXPECT_FALSE(TlsFree(probe.slot));
  DWORD again = TlsAlloc();
  ASSERT_NE(again, TLS_OUT_OF_INDEXES);
  EXPECT_EQ(TlsGetValue(again), nullptr);
  EXPECT_TRUE(TlsFree(again));
  SetLastError(0);
  EXPECT_EQ(TlsGetValue(TLS_OUT_OF_INDEXES), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TlsSetValue(5000, &mine));
}

TEST(Win32Thread, TlsSlotsRunOutWithTlsOutOfIndexes) {
  std::vector<DWORD> slots;
  for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) {
    slots.push_back(slot);
    // Ends the loop if TlsAlloc should never run out.
    ASSERT_LT(slots.size(), 100000u);
  }
  EXPECT_GE(slots.size(), (size_t)TLS_MINIMUM_AVAILABLE);
  // The slots belong to the whole process. Unless they are given back, later tests could not
  // allocate any.
  for (DWORD slot : slots) EXPECT_TRUE(TlsFree(slot));
}

// --- APCs and alertable waits ---

std::vector<int>* g_apcLog = nullptr;
std::atomic<DWORD> g_apcThread{0};

void CALLBACK LogApc(ULONG_PTR value) {
  // The vector has no lock. That works because the tests look at it only after the wait that ran
  // the APC, or after the thread that ran it has ended.
  g_apcLog->push_back(static_cast<int>(value));
  g_apcThread.store(GetCurrentThreadId());
}

struct ApcLogScope {
  std::vector<int> log;
  ApcLogScope() { g_apcLog = &log; }
  ~ApcLogScope() { g_apcLog = nullptr; }
};

TEST(Win32Thread, ApcsRunInOrderOnlyInAlertableWaitsOfTheirThread) {
  ApcLogScope scope;
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(QueueUserAPC(LogApc, GetCurrentThread(), 1), 0u);
  ASSERT_NE(QueueUserAPC(LogApc, GetCurrentThread(), 2), 0u);

  // Waits that are not alertable leave them queued.
  Sleep(0);
  EXPECT_EQ(SleepEx(0, FALSE), 0u);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObjectEx(event, 1, FALSE), WAIT_TIMEOUT);
  EXPECT_TRUE(scope.log.empty());

  // INFINITE does not hang because two APCs are already queued. One alertable call runs them both,
  // in the order of queueing, before it returns.
  EXPECT_EQ(SleepEx(INFINITE, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(scope.log, (std::vector<int>{1, 2}));
  EXPECT_EQ(SleepEx(0, TRUE), 0u);  // nothing left to run

  QueueUserAPC(LogApc, GetCurrentThread(), 3);
  EXPECT_EQ(WaitForSingleObjectEx(event, INFINITE, TRUE), WAIT_IO_COMPLETION);
  QueueUserAPC(LogApc, GetCurrentThread(), 4);
  // Even with a timeout of 0 the queued APC runs, and the answer is WAIT_IO_COMPLETION rather than
  // WAIT_TIMEOUT.
  EXPECT_EQ(WaitForMultipleObjectsEx(1, &event, TRUE, 0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(scope.log, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_TIMEOUT);
  EXPECT_EQ(SleepEx(1, TRUE), 0u);
  CloseHandle(event);
}

struct AlertableWaiter {
  HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD result = 0;
  ~AlertableWaiter() {
    CloseHandle(started);
    CloseHandle(never);
  }
};

DWORD WINAPI WaitAlertably(LPVOID parameter) {
  auto* waiter = static_cast<AlertableWaiter*>(parameter);
  // Set just before the wait begins. An APC queued in the short time between stays queued, and the
  // alertable wait then finds it, so nothing is lost.
  SetEvent(waiter->started);
  waiter->result = WaitForSingleObjectEx(waiter->never, INFINITE, TRUE);
  return 0;
}

TEST(Win32Thread, ApcQueuedFromAnotherThreadWakesAnAlertableWaitAndRunsThere) {
  ApcLogScope scope;
  AlertableWaiter waiter;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitAlertably, &waiter, 0, &id);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(waiter.started, kGenerous), WAIT_OBJECT_0);
  ASSERT_NE(QueueUserAPC(LogApc, thread, 9), 0u);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(waiter.result, WAIT_IO_COMPLETION);
  EXPECT_EQ(scope.log, (std::vector<int>{9}));
  // The APC ran on the thread it was queued to and not on the one that called QueueUserAPC.
  EXPECT_EQ(g_apcThread.load(), id);
  // An ended thread takes no more APCs.
  EXPECT_EQ(QueueUserAPC(LogApc, thread, 10), 0u);
  CloseHandle(thread);
}

struct MainThreadTarget {
  // Evaluated on the thread that creates the struct, so it is the id of the test's thread and not
  // of the one that reads it later.
  DWORD mainId = GetCurrentThreadId();
  HANDLE duplicated = nullptr;
  BOOL queuedByOpen = FALSE;
  BOOL queuedByDuplicate = FALSE;
};

DWORD WINAPI QueueToTheMainThread(LPVOID parameter) {
  auto* target = static_cast<MainThreadTarget*>(parameter);
  HANDLE opened = OpenThread(THREAD_SET_CONTEXT, FALSE, target->mainId);
  target->queuedByOpen = opened && QueueUserAPC(LogApc, opened, 1) != 0;
  if (opened) CloseHandle(opened);
  target->queuedByDuplicate = QueueUserAPC(LogApc, target->duplicated, 2) != 0;
  return 0;
}

TEST(Win32Thread, TheMainThreadReceivesApcsThroughOpenedAndDuplicatedHandles) {
  ApcLogScope scope;
  MainThreadTarget target;
  const HANDLE currentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
  // GetCurrentThread gives a pseudo-handle that means whichever thread uses it. The duplicate is a
  // real handle that still names this thread when another one uses it.
  ASSERT_TRUE(DuplicateHandle(currentProcess, GetCurrentThread(), currentProcess, &target.duplicated, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(GetThreadId(target.duplicated), GetCurrentThreadId());
  HANDLE thread = CreateThread(nullptr, 0, QueueToTheMainThread, &target, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_TRUE(target.queuedByOpen);
  EXPECT_TRUE(target.queuedByDuplicate);
  // Both APCs are queued by now, but the wait for the helper thread was not alertable, so neither
  // has run.
  EXPECT_TRUE(scope.log.empty());
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(scope.log, (std::vector<int>{1, 2}));
  EXPECT_EQ(WaitForSingleObject(target.duplicated, 0), WAIT_TIMEOUT);  // this thread still runs
  EXPECT_TRUE(CloseHandle(target.duplicated));
  SetLastError(0);
  EXPECT_EQ(OpenThread(THREAD_ALL_ACCESS, FALSE, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Win32Thread, SleepWaitsAtLeastTheTimeGiven) {
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  Sleep(15);
  // With no APC queued an alertable sleep also lasts its full time, so the two sleeps add up to at
  // least 30 ms.
  EXPECT_EQ(SleepEx(15, TRUE), 0u);
  QueryPerformanceCounter(&end);
  // Multiplied by 1000 before the division, as dividing first would cut the elapsed time to whole
  // seconds, here 0.
  EXPECT_GE((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 30);
  EXPECT_TRUE(SwitchToThread());
}

}  // namespace
