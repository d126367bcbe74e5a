/*
 * Exercises the waitable objects of the Win32 layer (events, semaphores, threads and a polled
 * object of its own), then critical sections and interlocked functions. A wait with a zero timeout
 * serves as the probe for an object's state, but it also takes what it finds, so the order of the
 * checks within a test matters. Thread procedures get a pointer to data on the test's stack and
 * report back through it. The tests therefore wait for those threads to end before they read the
 * results or let the data go.
 */
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Object.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A wait returns as soon as its object is signalled, so a passing test does not spend this time.
constexpr DWORD kGenerous = 10000;  // ms; only for things that must happen

// The second argument of CreateEventA selects manual reset. With FALSE a successful wait resets
// the event, with TRUE it stays set until ResetEvent.
HANDLE AutoEvent(BOOL set = FALSE) { return CreateEventA(nullptr, FALSE, set, nullptr); }
HANDLE ManualEvent(BOOL set = FALSE) { return CreateEventA(nullptr, TRUE, set, nullptr); }

void CloseAll(std::initializer_list<HANDLE> handles) {
  for (HANDLE handle : handles) CloseHandle(handle);
}

TEST(Win32Sync, AutoResetEventIsTakenByTheWaitItSatisfiesManualStaysSet) {
  HANDLE automatic = AutoEvent(TRUE);
  HANDLE manual = ManualEvent(TRUE);
  ASSERT_NE(automatic, nullptr);
  ASSERT_NE(manual, nullptr);
  // The first wait succeeds and resets the event in one step, so the same call straight after it
  // times out.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(automatic));
  EXPECT_TRUE(SetEvent(automatic));  // a set event stays set once, it does not count
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  CloseAll({automatic, manual});
}

TEST(Win32Sync, WaitForAnyAnswersTheLowestSignalledIndexAndTakesOnlyThatOne) {
  // Events 1 and 2 start set. The first wait takes 1 and must leave 2 alone for the second wait;
  // the third then finds nothing.
  HANDLE events[3] = {AutoEvent(), AutoEvent(TRUE), AutoEvent(TRUE)};
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  // Event 2 is set before event 0, yet index 0 is answered first: the position in the array
  // decides, not the time of signalling. Both are already set, so the INFINITE waits below do not
  // block.
  SetEvent(events[2]);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 2);
  CloseAll({events[0], events[1], events[2]});
}

TEST(Win32Sync, WaitForAllTakesEverythingAtOnceOrNothing) {
  HANDLE automatic = AutoEvent(TRUE);
  HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 5, nullptr);
  HANDLE manual = ManualEvent(TRUE);
  HANDLE all[3] = {automatic, semaphore, manual};
  // The semaphore's count of 0 holds back the whole wait, although the other two objects are set.
  // It is tried both without waiting and with a short wait.
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 10), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);  // not taken by the failed waits
  SetEvent(automatic);
  ASSERT_TRUE(ReleaseSemaphore(semaphore, 2, nullptr));
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 0), WAIT_OBJECT_0);
  // The event was reset and one semaphore count taken; the manual event stays set.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  // previous receives the count before this release: 0 + 2 released - 1 taken by the wait for all
  // = 1.
  ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  CloseAll({automatic, semaphore, manual});
}

// The handles belong to the test; the thread only signals them.
struct Signaller {
  HANDLE first;
  HANDLE second;
};

DWORD WINAPI SignalBoth(LPVOID parameter) {
  auto* signaller = static_cast<Signaller*>(parameter);
  SetEvent(signaller->first);
  ReleaseSemaphore(signaller->second, 1, nullptr);
  return 0;
}

TEST(Win32Sync, WaitForAllReturnsOnceAnotherThreadSignalsTheLastObject) {
  Signaller signaller{AutoEvent(), CreateSemaphoreA(nullptr, 0, 1, nullptr)};
  HANDLE both[2] = {signaller.first, signaller.second};
  HANDLE thread = CreateThread(nullptr, 0, SignalBoth, &signaller, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, kGenerous), WAIT_OBJECT_0);
  // The wait for all reset the event and took the semaphore's only count, so neither object can
  // satisfy another wait.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  // The wait above can return while the thread is still inside SignalBoth. Its end is awaited
  // before the handles are closed and signaller goes out of scope.
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseAll({signaller.first, signaller.second, thread});
}

TEST(Win32Sync, TimedWaitRunsOutAfterItsTime) {
  HANDLE event = ManualEvent();
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  QueryPerformanceCounter(&start);
  EXPECT_EQ(WaitForSingleObject(event, 25), WAIT_TIMEOUT);
  QueryPerformanceCounter(&end);
  // At 1e9 ticks a second one millisecond is 1,000,000 ticks, so 25 ms are 25,000,000.
  EXPECT_GE(end.QuadPart - start.QuadPart, 25 * 1000000LL);  // frequency 1e9
  CloseHandle(event);
}

TEST(Win32Sync, WaitsOnBadHandlesOrCountsFail) {
  // The event is set on purpose: a wait that overlooked the bad argument would answer
  // WAIT_OBJECT_0 instead of WAIT_FAILED.
  HANDLE event = ManualEvent(TRUE);
  HANDLE closed = ManualEvent(TRUE);
  // Keeps the value of a handle that no longer names an object. The test creates no handle after
  // this point, since a new one might be given the same value and make it valid again.
  CloseHandle(closed);
  struct Case {
    DWORD count;
    HANDLE handles[2];
    BOOL waitAll;
    DWORD error;
  } cases[] = {
      {1, {nullptr, nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {1, {closed, nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {2, {event, closed}, FALSE, ERROR_INVALID_HANDLE},  // even with a signalled object before it
      {0, {event, nullptr}, FALSE, ERROR_INVALID_PARAMETER},
      {2, {event, event}, TRUE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so an error left by the row before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  // One object fills the whole array. MAXIMUM_WAIT_OBJECTS entries are accepted and one more is
  // refused. Duplicates are an error only when waiting for all, as the last row above shows.
  for (HANDLE& handle : many) handle = event;
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, many, FALSE, 0), WAIT_OBJECT_0);  // the same object twice: any is fine
  // A thread that still runs is a valid object that is not signalled, so this is a timeout and not
  // a failure.
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
  SetLastError(0);
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

TEST(Win32Sync, SemaphoreRefusesReleasesBeyondItsMaximum) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  LONG previous = -1;
  SetLastError(0);
  // 1 + 2 would exceed the maximum of 2. The release is refused as a whole; it does not add the
  // one count that would still fit.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, 1);  // the refused release left the count alone
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
  // The count is now 1 + 1 = 2, so exactly two waits succeed and the third times out.
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(semaphore);

  HANDLE large = CreateSemaphoreA(nullptr, 0, 2147483647, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(ReleaseSemaphore(large, 2147483647, nullptr));
  // The count already is the largest LONG. Adding 1 in 32 bits would wrap to a negative number,
  // which a plain comparison with the maximum would let through.
  EXPECT_FALSE(ReleaseSemaphore(large, 1, nullptr));  // no overflow past the maximum
  CloseHandle(large);

  struct Bad {
    LONG initial;
    LONG maximum;
  } bad[] = {{0, 0}, {-1, 1}, {2, 1}};
  for (const Bad& b : bad) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreA(nullptr, b.initial, b.maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST(Win32Sync, NamedObjectsAreSharedByName) {
  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "Win32SyncTestEvent");
  // The creating call sets the last error on success too: 0 for a new object, ERROR_ALREADY_EXISTS
  // when the name led to an existing one. That is how a caller tells the two apart.
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE second = CreateEventA(nullptr, TRUE, FALSE, "Win32SyncTestEvent");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  ASSERT_NE(second, nullptr);
  // These are two handles to one object: setting the event through the first satisfies a wait on
  // the second.
  EXPECT_NE(first, second);
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  // Events and semaphores share one set of names, so a name held by an event cannot be used for a
  // semaphore.
  EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 1, "Win32SyncTestEvent"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  CloseAll({first, second});
  // Once every handle is closed the name is free again.
  HANDLE third = CreateSemaphoreA(nullptr, 0, 1, "Win32SyncTestEvent");
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(third);
}

// An object whose state changes without anyone notifying the waiters, as a
// child process ends: waits must poll it.
struct PolledFlag : Win32Internal::KernelObject {
  // Points to the test's own variable, which must outlive this object.
  std::atomic<bool>* flag;
  bool seen = false;
  explicit PolledFlag(std::atomic<bool>* f) : flag(f) {}
  bool IsWaitable() const override { return true; }
  // Answers from the last Poll and not from the flag itself. A wait that does not call Poll would
  // go on seeing the old state.
  bool IsSignaled() const override { return seen; }
  bool NeedsPolling() const override { return true; }
  void Poll() override { seen = flag->load(); }
};

DWORD WINAPI RaiseFlagQuietly(LPVOID parameter) {
  // Gives the test time to enter its wait first. The store that follows wakes nobody, so a wait
  // that only slept until notified would miss it.
  Sleep(10);
  static_cast<std::atomic<bool>*>(parameter)->store(true);
  return 0;
}

TEST(Win32Sync, WaitsPollObjectsThatNeedPolling) {
  std::atomic<bool> flag{false};
  HANDLE polled = Win32Internal::RegisterObject(std::make_shared<PolledFlag>(&flag));
  HANDLE never = ManualEvent();
  // The event that is never set stands first, so WAIT_OBJECT_0 + 1 can only mean the polled
  // object.
  HANDLE both[2] = {never, polled};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  HANDLE thread = CreateThread(nullptr, 0, RaiseFlagQuietly, &flag, 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kGenerous), WAIT_OBJECT_0 + 1);
  // The wait has seen the flag, so the thread has already stored true and cannot overwrite this.
  // The next Poll turns seen back to false for the second round, which uses the single-object
  // wait.
  flag.store(false);
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  thread = CreateThread(nullptr, 0, RaiseFlagQuietly, &flag, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(polled, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseAll({thread, polled, never});
}

// --- critical sections ---

struct Guarded {
  CRITICAL_SECTION section;
  long long counter = 0;
  // -1 means that no attempt was made yet, which differs from both TRUE and FALSE.
  std::atomic<int> tryResult{-1};
};

DWORD WINAPI TryFromAnotherThread(LPVOID parameter) {
  auto* guarded = static_cast<Guarded*>(parameter);
  BOOL entered = TryEnterCriticalSection(&guarded->section);
  // The thread that entered must also leave. Without this the section would stay held by a thread
  // that has ended.
  if (entered) LeaveCriticalSection(&guarded->section);
  guarded->tryResult.store(entered);
  return 0;
}

TEST(Win32Sync, CriticalSectionIsReEntrantForItsOwnerOnly) {
  Guarded guarded;
  InitializeCriticalSection(&guarded.section);
  EnterCriticalSection(&guarded.section);
  EnterCriticalSection(&guarded.section);
  EXPECT_TRUE(TryEnterCriticalSection(&guarded.section));
  // Two enters and one successful try make three levels, and each needs its own leave.
  EXPECT_EQ(guarded.section.RecursionCount, 3);

  // The attempt needs a second thread, because on this one the owner would simply enter again.
  HANDLE thread = CreateThread(nullptr, 0, TryFromAnotherThread, &guarded, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(guarded.tryResult.load(), FALSE);

  LeaveCriticalSection(&guarded.section);
  LeaveCriticalSection(&guarded.section);
  thread = CreateThread(nullptr, 0, TryFromAnotherThread, &guarded, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(guarded.tryResult.load(), FALSE);  // still held once

  // This is the third leave for three entries. It frees the section, so the next thread's attempt
  // succeeds.
  LeaveCriticalSection(&guarded.section);
  thread = CreateThread(nullptr, 0, TryFromAnotherThread, &guarded, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, kGenerous), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(guarded.tryResult.load(), TRUE);
  DeleteCriticalSection(&guarded.section);
}

DWORD WINAPI CountUnderTheSection(LPVOID parameter) {
  auto* guarded = static_cast<Guarded*>(parameter);
  for (int i = 0; i < 20000; ++i) {
    EnterCriticalSection(&guarded->section);
    // The second enter nests inside the first. If the inner leave already freed the section,
    // another thread could get in between.
    EnterCriticalSection(&guarded->section);
    // The counter is a plain integer, so increments would get lost if two threads were ever inside
    // together.
    ++guarded->counter;
    LeaveCriticalSection(&guarded->section);
    LeaveCriticalSection(&guarded->section);
  }
  return 0;
}

TEST(Win32Sync, CriticalSectionExcludesOtherThreads) {
  Guarded guarded;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&guarded.section, 4000));
  HANDLE threads[4];
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, CountUnderTheSection, &guarded, 0, nullptr);
  ASSERT_EQ(WaitForMultipleObjects(4, threads, TRUE, kGenerous), WAIT_OBJECT_0);
  for (HANDLE thread : threads) CloseHandle(thread);
  // 4 threads times 20,000 rounds give 80,000 when no increment is lost.
  EXPECT_EQ(guarded.counter, 4 * 20000);
  DeleteCriticalSection(&guarded.section);
}

// --- interlocked operations ---

TEST(Win32Sync, InterlockedOperationsReturnTheWin32Values) {
  volatile LONG value = 5;
  // Increment and decrement return the new value, while the exchange, add, compare, or and and
  // functions return the old one. Confusing the two puts a caller off by one step.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, -4096), 9);
  EXPECT_EQ(value, 9 - 4096);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 0), 9 - 4096);  // no match: unchanged
  EXPECT_EQ(value, 9 - 4096);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9 - 4096), 9 - 4096);
  EXPECT_EQ(value, 1);
  // 1 | 6 = 7 is stored and the old 1 returned; then 7 & 3 = 3 is stored and the old 7 returned.
  EXPECT_EQ(InterlockedOr(&value, 6), 1);
  EXPECT_EQ(InterlockedAnd(&value, 3), 7);
  EXPECT_EQ(value, 3);
  value = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&value), (LONG)0x80000000);  // wraps like the hardware

  // The value needs more than 32 bits, so an operation that cut it to a LONG would return 0 or 1
  // here.
  volatile LONGLONG wide = 0x100000000LL;
  EXPECT_EQ(InterlockedIncrement64(&wide), 0x100000001LL);
  EXPECT_EQ(InterlockedDecrement64(&wide), 0x100000000LL);
  EXPECT_EQ(InterlockedExchange64(&wide, -1), 0x100000000LL);
  EXPECT_EQ(InterlockedExchangeAdd64(&wide, 0x200000000LL), -1);
  // -1 + 0x200000000 = 0x1FFFFFFFF, which is the value compared with here, so the 4 goes in. The
  // or then gives 0x300000004, and the and leaves 0x100000000.
  EXPECT_EQ(InterlockedCompareExchange64(&wide, 4, 0x1FFFFFFFFLL), 0x1FFFFFFFFLL);
  EXPECT_EQ(InterlockedOr64(&wide, 0x300000000LL), 4);
  EXPECT_EQ(InterlockedAnd64(&wide, 0x100000000LL), 0x300000004LL);
  EXPECT_EQ(wide, 0x100000000LL);

  int a = 0;
  int b = 0;
  PVOID volatile slot = &a;
  // The slot holds &a and not null, so nothing is exchanged and the current pointer comes back.
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, &b, nullptr), &a);
  EXPECT_EQ(slot, &a);
  // A mark bit in the low bits of a link word survives the exchange.
  PVOID marked = reinterpret_cast<PVOID>(reinterpret_cast<uintptr_t>(&b) | 1);
  // An int is aligned, so the lowest bit of its address is 0 and free to serve as the mark. The
  // marked value is only compared and never dereferenced.
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, marked, &a), &a);
  EXPECT_EQ(InterlockedExchangePointer(&slot, nullptr), marked);
  EXPECT_EQ(slot, nullptr);
  MemoryBarrier();
}

struct Counters {
  volatile LONG narrow = 0;
  volatile LONGLONG wide = 0;
};

DWORD WINAPI CountInterlocked(LPVOID parameter) {
  auto* counters = static_cast<Counters*>(parameter);
  for (int i = 0; i < 50000; ++i) {
    InterlockedIncrement(&counters->narrow);
    // Adds 3 rather than 1, so the sum checks the amount added as well as the number of calls:
    // 200,000 calls make 600,000.
    InterlockedExchangeAdd64(&counters->wide, 3);
  }
  return 0;
}

TEST(Win32Sync, InterlockedIncrementsFromManyThreadsAreNotLost) {
  Counters counters;
  HANDLE threads[4];
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, CountInterlocked, &counters, 0, nullptr);
  ASSERT_EQ(WaitForMultipleObjects(4, threads, TRUE, kGenerous), WAIT_OBJECT_0);
  for (HANDLE thread : threads) CloseHandle(thread);
  EXPECT_EQ(counters.narrow, 4 * 50000);
  EXPECT_EQ(counters.wide, 4 * 50000 * 3LL);
}

// Sleeping waits on events and semaphores are woken by the object that is
// signalled (and not by others), and waits that include a thread handle by
// that thread's end; many sleepers with one event each each get their own.
struct SleeperRecord {
  HANDLE own;
  HANDLE shared;
  // Starts as WAIT_FAILED, so a thread that never stored its result cannot look like a successful
  // wait.
  std::atomic<DWORD> result{WAIT_FAILED};
};

DWORD WINAPI SleepOnOwnAndShared(LPVOID parameter) {
  auto* record = static_cast<SleeperRecord*>(parameter);
  // The shared object is at index 0 and the thread's own at index 1. A result of WAIT_OBJECT_0 + 1
  // therefore proves that its own object ended the wait.
  HANDLE handles[2] = {record->shared, record->own};
  record->result = WaitForMultipleObjects(2, handles, FALSE, kGenerous);
  return 0;
}

DWORD WINAPI EndAtOnce(LPVOID) { return 7; }

TEST(Win32Sync, SleepingWaitsWakeForTheirOwnObjectsAndForThreadEnds) {
  HANDLE shared = ManualEvent();
  SleeperRecord records[6];
  HANDLE threads[6];
  for (int i = 0; i < 6; ++i) {
    // Even indexes get an event and odd ones a semaphore, so both kinds of object have sleepers at
    // the same time. The signalling loop below must use the same split.
    records[i].own = i % 2 == 0 ? AutoEvent() : CreateSemaphoreA(nullptr, 0, 2, nullptr);
    records[i].shared = shared;
    threads[i] = CreateThread(nullptr, 0, SleepOnOwnAndShared, &records[i], 0, nullptr);
    ASSERT_NE(threads[i], nullptr);
  }
  Sleep(20);  // most of them sleep by now; the rest take their object at once
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(i % 2 == 0 ? SetEvent(records[i].own) : ReleaseSemaphore(records[i].own, 1, nullptr));
    ASSERT_EQ(WaitForSingleObject(threads[i], kGenerous), WAIT_OBJECT_0);
    EXPECT_EQ(records[i].result.load(), WAIT_OBJECT_0 + 1) << i;
    // The sleepers not signalled yet are still waiting.
    for (int j = i + 1; j < 6; ++j) EXPECT_EQ(WaitForSingleObject(threads[j], 0), WAIT_TIMEOUT) << j;
  }
  // A wait on an event and a thread handle returns when the thread ends.
  HANDLE event = AutoEvent();
  // Created suspended, so that the waiter can fall asleep before this thread ends.
  HANDLE ending = CreateThread(nullptr, 0, EndAtOnce, nullptr, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(ending, nullptr);
  HANDLE mixed[2] = {event, ending};
  SleeperRecord mixedRecord;
  mixedRecord.shared = event;
  mixedRecord.own = ending;
  HANDLE waiter = CreateThread(nullptr, 0, SleepOnOwnAndShared, &mixedRecord, 0, nullptr);
  Sleep(20);
  ResumeThread(ending);
  ASSERT_EQ(WaitForSingleObject(waiter, kGenerous), WAIT_OBJECT_0);
  EXPECT_EQ(mixedRecord.result.load(), WAIT_OBJECT_0 + 1);
  // A thread handle stays signalled after the end: the waiter's wait did not use it up, and this
  // second one succeeds as well.
  EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_OBJECT_0 + 1);
  for (int i = 0; i < 6; ++i) CloseAll({records[i].own, threads[i]});
  CloseAll({shared, event, ending, waiter});
}

}  // namespace
