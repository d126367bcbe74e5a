#pragma once
// Threads, thread-local slots, user APCs and sleeping for our Win32 layer,
// over pthreads. Thread ids are the kernel's thread ids (gettid): non-zero,
// 32-bit, unique among live threads and stable for a thread's life.
//
// Every thread gets a record the first time it uses one of these functions
// (threads made by CreateThread at start, the main thread at load time), so
// any thread can receive APCs and be opened by id. A thread's handle is
// signalled when the thread has ended (after its thread_local objects are
// destroyed); closing the handle neither stops nor waits for the thread.
// The main thread's record lasts until the process ends, so static
// destructors can still use APCs and alertable waits.

#include "Platform/Win32/Win32Types.h"

#include <memory>

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
typedef void(CALLBACK* PAPCFUNC)(ULONG_PTR parameter);
typedef void(WINAPI* PFLS_CALLBACK_FUNCTION)(PVOID data);

#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Access rights for OpenThread (recorded nowhere: every handle has full access).
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#define THREAD_TERMINATE 0x0001u
#define THREAD_SUSPEND_RESUME 0x0002u
#define THREAD_GET_CONTEXT 0x0008u
#define THREAD_SET_CONTEXT 0x0010u
#define THREAD_QUERY_INFORMATION 0x0040u
#define THREAD_SET_INFORMATION 0x0020u
#define THREAD_ALL_ACCESS 0x001FFFFFu

#ifndef DUPLICATE_CLOSE_SOURCE
#define DUPLICATE_CLOSE_SOURCE 0x00000001u
#define DUPLICATE_SAME_ACCESS 0x00000002u
#endif

#define TLS_MINIMUM_AVAILABLE 64
#define TLS_OUT_OF_INDEXES 0xFFFFFFFFu
#define FLS_OUT_OF_INDEXES 0xFFFFFFFFu

// Starts start(parameter) on a new thread. stackSize 0 = default; smaller
// sizes than the system default are raised to it (Windows, too, reserves at
// least the image's default stack). flags: 0 or CREATE_SUSPENDED (the thread
// runs from ResumeThread). threadId (may be null) receives the new id. Returns
// a handle signalled when the thread ends, or null on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);

// Pseudo handle (HANDLE)-2 naming the calling thread wherever a thread handle
// is taken. Needs no closing.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
// Id of the thread a handle names; 0 and ERROR_INVALID_HANDLE for anything else.
DWORD GetThreadId(HANDLE thread);

// A new handle to the live thread with that id (any thread that has a record,
// the main thread included), or null with ERROR_INVALID_PARAMETER.
HANDLE OpenThread(DWORD desiredAccess, BOOL inheritHandle, DWORD threadId);
// A second handle to the object that source names within this process;
// sourceProcess and targetProcess must be GetCurrentProcess() ((HANDLE)-1).
// The thread pseudo handle becomes a real handle to the calling thread.
// The process pseudo handle cannot be duplicated here (ERROR_NOT_SUPPORTED).
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);

// Decrements the suspend count; a thread created suspended starts when it
// reaches 0. Returns the previous count (0 for a running thread, which is left
// alone) or (DWORD)-1 for an invalid handle.
DWORD ResumeThread(HANDLE thread);
// Increments the suspend count of a thread that has not started yet, or
// suspends the calling thread until another thread resumes it. Running
// threads other than the caller cannot be stopped: (DWORD)-1 and
// ERROR_NOT_SUPPORTED.
DWORD SuspendThread(HANDLE thread);

// Exit code of a thread: STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Ends the calling thread with that exit code (pthread_exit; C++ objects on
// its stack are unwound).
[[noreturn]] void ExitThread(DWORD exitCode);

// Records the priority (THREAD_PRIORITY_*). Values below normal lower the
// thread's nice value; raising above the process's own is not possible for an
// unprivileged process and is only recorded.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The recorded priority, or THREAD_PRIORITY_ERROR_RETURN for an invalid handle.
int GetThreadPriority(HANDLE thread);

// Names a thread for debuggers and tools (first 15 bytes). threadId
// (DWORD)-1 or the caller's id names the calling thread.
void Win32SetThreadName(DWORD threadId, const char* name);

// Sleep(0) yields; other values sleep at least that many milliseconds.
void Sleep(DWORD milliseconds);
// As Sleep; when alertable, returns early with WAIT_IO_COMPLETION after
// running the APCs queued to the calling thread. 0 when the time ran out.
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
BOOL SwitchToThread();

// Queues routine(parameter) to the thread; it runs on that thread the next
// time it waits alertably (SleepEx, Wait...Ex). Works for the calling thread
// through GetCurrentThread(). Non-zero on success.
DWORD QueueUserAPC(PAPCFUNC routine, HANDLE thread, ULONG_PTR parameter);

// Thread-local slots: a slot's value starts null on every thread, also on
// threads that existed before the slot was allocated; TlsFree forgets every
// thread's value. TlsGetValue sets the last error to 0 on success.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

// Fiber-local slots (one fiber per thread here): thread-local slots whose
// callback runs with the thread's non-null value when the thread ends. The
// callback runs under the slot table's lock: it must not allocate or free
// slots. FlsFree forgets every thread's value without calling the callback.
DWORD FlsAlloc(PFLS_CALLBACK_FUNCTION callback);
BOOL FlsFree(DWORD index);
PVOID FlsGetValue(DWORD index);
BOOL FlsSetValue(DWORD index, PVOID value);

namespace Win32Internal {

class KernelObject;

// The calling thread's record (created on first use); null only while the
// thread is being torn down.
std::shared_ptr<KernelObject> CurrentThreadObject();
// For the wait functions, with WaitLock() held: has the calling thread APCs queued?
bool CurrentThreadHasApcs();
// Runs, without WaitLock() held, the APCs queued to the calling thread
// (also those they queue); true when any ran.
bool RunCurrentThreadApcs();

}  // namespace Win32Internal
