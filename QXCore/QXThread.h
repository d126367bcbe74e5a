#pragma once
// Base of every worker thread the engine starts. A subclass supplies the body
// (Run); Create starts the Windows thread, names it for debuggers, lowers its
// priority to below normal and, through QXThreadEvent, announces the start and
// the end of the body on the new thread itself.
//
// The object outlives its thread: Close and the destructor only drop the
// handle. The owner stops the body by its own means and waits for the thread
// (WaitForSingleObject on GetHandle) before destroying the object.

#include "Platform/Win32/Win32.h"

#include <cstdint>

class QXThread {
 public:
  QXThread();
  // As Close, then deletes the critical section.
  virtual ~QXThread();
  QXThread(const QXThread&) = delete;
  QXThread& operator=(const QXThread&) = delete;

  // Starts the thread (stack size in bytes, 0 = default; name for debuggers).
  // False only when a thread already exists; a failed CreateThread leaves the
  // handle null and still returns true.
  bool Create(uint32_t stackSize, const char* name);
  // SetThreadPriority (THREAD_PRIORITY_*) when the thread exists.
  void SetPriority(int priority);
  // Drops the thread handle; the thread is neither stopped nor waited for.
  void Close();
  // Ends the calling thread (no ended event is sent).
  [[noreturn]] static void Exit(uint32_t exitCode);
  // Names the created thread for an attached debugger.
  void SetDebuggerName(const char* name);

  HANDLE GetHandle() const { return m_thread; }
  DWORD GetThreadId() const { return m_threadId; }
  DWORD GetCreatorThreadId() const { return m_creatorThreadId; }
  bool IsRunning() const;

  // Runs on the new thread: started event, Run, ended event; returns Run's result.
  static DWORD ThreadMain(QXThread* thread);

 protected:
  // The thread's body; the base returns 0.
  virtual uint32_t Run();

 private:
  friend class QXThreadEvent;
  static DWORD WINAPI StartRoutine(LPVOID parameter);

  CRITICAL_SECTION m_lock;
  HANDLE m_thread = nullptr;
  HANDLE m_creator = nullptr;
  DWORD m_threadId = 0;
  DWORD m_creatorThreadId = 0;
  volatile LONG m_running = 0;
};
