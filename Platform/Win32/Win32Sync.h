#pragma once
// Events, semaphores, wait functions, critical sections and interlocked
// operations for our Win32 layer.
//
// Waits take handles of events, semaphores, threads and processes (any
// waitable kernel object) and the GetCurrentThread() pseudo handle. Waits
// that must sleep share one lock and condition variable (Win32Object.h); an
// event or semaphore that is signalled already is taken, set or released
// without a lock. Waits on objects that are polled (child processes) wake at
// least every 5 ms.

#include "Platform/Win32/Win32Types.h"

// Creates an event: manual reset (stays set until ResetEvent) or auto reset
// (one satisfied wait takes the signal). A name shared with an existing event
// opens that event (last error ERROR_ALREADY_EXISTS); a name held by another
// kind of object fails with ERROR_INVALID_HANDLE. Null on failure.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Creates a semaphore with 0 <= initialCount <= maximumCount, maximumCount > 0
// (else null and ERROR_INVALID_PARAMETER). Names as for CreateEventA.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// Adds releaseCount (> 0) to the count; previousCount (may be null) receives
// the count before. Beyond the maximum: FALSE, ERROR_TOO_MANY_POSTS, count unchanged.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// Waits until the object is signalled (WAIT_OBJECT_0; an auto-reset event or
// a semaphore is taken), the time runs out (WAIT_TIMEOUT; 0 only tests,
// INFINITE never runs out) or, when alertable, APCs queued to the calling
// thread have run (WAIT_IO_COMPLETION). WAIT_FAILED with
// ERROR_INVALID_HANDLE for a handle that names no waitable object.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
// 1..MAXIMUM_WAIT_OBJECTS handles. waitAll FALSE: WAIT_OBJECT_0 + the lowest
// index among the signalled objects, only that one is taken. waitAll TRUE:
// WAIT_OBJECT_0 once all are signalled at the same moment, all are taken
// together. A count out of range or (with waitAll) one object named twice
// fails with ERROR_INVALID_PARAMETER.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                               BOOL alertable);

// Re-entrant lock for the threads of this process. A plain struct: use it as
// a member after InitializeCriticalSection, never copy it. Uncontended Enter
// and Leave cost one atomic operation each; the owner re-enters by counting.
struct CRITICAL_SECTION {
  LONG RecursionCount;  // entries by the owner; only the owner writes it
  HANDLE OwningThread;  // owner's thread id (as Windows stores it), 0 when free
  ULONG_PTR SpinCount;  // recorded only
  alignas(8) unsigned char LockStorage[48];  // the underlying std::mutex
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// Enters when free or already owned by the caller; FALSE without waiting otherwise.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
// The owner leaves once per Enter; the lock is free after the last one.
void LeaveCriticalSection(LPCRITICAL_SECTION section);
// Ends a critical section nobody holds; Initialize makes it usable again.
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Interlocked operations: atomic and sequentially consistent (full barriers)
// on naturally aligned 32-bit and 64-bit words and pointers. Increment,
// Decrement return the new value; the others return the value before.
inline LONG InterlockedIncrement(LONG volatile* addend) { return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* addend) { return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // holds the value found, whether or not it was replaced
}
inline LONG InterlockedOr(LONG volatile* destination, LONG value) {
  return __atomic_fetch_or(destination, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedAnd(LONG volatile* destination, LONG value) {
  return __atomic_fetch_and(destination, value, __ATOMIC_SEQ_CST);
}

inline LONGLONG InterlockedIncrement64(LONGLONG volatile* addend) {
  return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* addend) {
  return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* addend, LONGLONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* destination, LONGLONG exchange,
                                             LONGLONG comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline LONGLONG InterlockedOr64(LONGLONG volatile* destination, LONGLONG value) {
  return __atomic_fetch_or(destination, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedAnd64(LONGLONG volatile* destination, LONGLONG value) {
  return __atomic_fetch_and(destination, value, __ATOMIC_SEQ_CST);
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// Full memory barrier. ThreadSanitizer does not model fences and GCC warns
// about every one it instruments; the fence is still emitted there.
#if defined(__SANITIZE_THREAD__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
inline void MemoryBarrier() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
#if defined(__SANITIZE_THREAD__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
