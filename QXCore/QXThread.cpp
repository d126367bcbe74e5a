/*
 * Wraps one Windows thread: Create starts it suspended, StartRoutine carries the object over to
 * the new thread, and Run is called through QXThreadEvent so that sinks hear of its start and end.
 * The critical section guards the handle against Create, SetPriority and Close running at the same
 * time.
 */
#include "QXCore/QXThread.h"

#include "QXCore/QXThreadEvent.h"

QXThread::QXThread() { InitializeCriticalSection(&m_lock); }

QXThread::~QXThread() {
  Close();
  DeleteCriticalSection(&m_lock);
}

bool QXThread::Create(uint32_t stackSize, const char* name) {
  EnterCriticalSection(&m_lock);
  if (m_thread) {
    LeaveCriticalSection(&m_lock);
    return false;
  }
  m_creator = GetCurrentThread();
  m_creatorThreadId = GetCurrentThreadId();
  // Started suspended so that the handle, the name and the priority are in
  // place before the body runs; resumed below.
  m_thread = CreateThread(nullptr, stackSize, &QXThread::StartRoutine, this, CREATE_SUSPENDED, &m_threadId);
  if (m_thread) {
    SetDebuggerName(name);
    SetThreadPriority(m_thread, THREAD_PRIORITY_BELOW_NORMAL);
    // Raised before the resume, so the body already finds IsRunning true; a failed CreateThread
    // leaves it 0.
    InterlockedExchange(&m_running, 1);
    ResumeThread(m_thread);
  }
  LeaveCriticalSection(&m_lock);
  return true;
}

void QXThread::SetPriority(int priority) {
  EnterCriticalSection(&m_lock);
  if (m_thread) SetThreadPriority(m_thread, priority);
  LeaveCriticalSection(&m_lock);
}

void QXThread::Close() {
  // The flag follows Create and Close, not the body: it stays 1 after Run has returned, until
  // Close is called.
  InterlockedExchange(&m_running, 0);
  EnterCriticalSection(&m_lock);
  if (m_thread) CloseHandle(m_thread);
  m_thread = nullptr;
  LeaveCriticalSection(&m_lock);
}

void QXThread::Exit(uint32_t exitCode) { ExitThread(exitCode); }

void QXThread::SetDebuggerName(const char* name) {
  if (name && m_threadId) Win32SetThreadName(m_threadId, name);
}

// Exchanging 0 for 0 changes nothing and serves as an interlocked read.
bool QXThread::IsRunning() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_running), 0, 0) != 0; }

uint32_t QXThread::Run() { return 0; }

DWORD QXThread::ThreadMain(QXThread* thread) { return QXThreadEvent::RunThreadBody(thread); }

DWORD WINAPI QXThread::StartRoutine(LPVOID parameter) { return ThreadMain(static_cast<QXThread*>(parameter)); }
