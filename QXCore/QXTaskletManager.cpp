/*
 * Checks calls to the tasklet manager before passing them to the platform's implementation, and
 * keeps the tables of worker hooks. The calls on groups answer false, or do nothing, without
 * workers or on a null pointer, so the virtual methods reached from here get checked arguments.
 * Start raises a process-wide flag, and from then on the hook constructor refuses new entries; the
 * tables themselves have no lock.
 */
#include "QXCore/QXTaskletManager.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"

#include <memory>

namespace {

constexpr const char* kFile = "QXTaskletManager";

// Raised by Start and never lowered, so hooks stay closed even after the manager has shut down.
std::atomic<bool> s_anyManagerStarted{false};

// Plain zero-initialised tables: usable from static initialisers in any unit.
QXTaskletThreadHook* s_startHooks[QXTaskletThreadHook::kMaxHooks];
QXTaskletThreadHook* s_exitHooks[QXTaskletThreadHook::kMaxHooks];
int s_startHookCount;
int s_exitHookCount;

}  // namespace

namespace {

// The process's manager ends with the process: its workers are stopped and
// joined first, so its destruction has nothing to report (at exit the
// assertion handler may be gone already).
struct ShutdownFirst {
  void operator()(QXWin32TaskletManager* manager) const {
    manager->Shutdown();
    delete manager;
  }
};

}  // namespace

QXTaskletManager* QXTaskletManager::GetSingleton() {
  // The first call builds the manager, and C++ makes threads that arrive meanwhile wait for it.
  static std::unique_ptr<QXWin32TaskletManager, ShutdownFirst> s_manager(new QXWin32TaskletManager(6));
  return s_manager.get();
}

bool QXTaskletManager::HasAnyManagerStarted() { return s_anyManagerStarted.load(std::memory_order_acquire); }

QXTaskletManager::QXTaskletManager() {}

QXTaskletManager::~QXTaskletManager() {
  if (m_startSemaphore) CloseHandle(m_startSemaphore);
  m_startSemaphore = nullptr;
}

bool QXTaskletManager::Start() {
  if (!m_running) return false;
  // The semaphore holds one unit at most, so a second Start before the first unit is taken fails
  // here and is not counted.
  if (ReleaseSemaphore(m_startSemaphore, 1, nullptr)) InterlockedIncrement(&m_startCount);
  m_started.store(true, std::memory_order_release);
  s_anyManagerStarted.store(true, std::memory_order_release);
  AfterStart();
  return true;
}

bool QXTaskletManager::CreateTaskletGroup(QXTaskletGroup** group) {
  if (!group) return false;
  *group = nullptr;
  if (!m_running) return false;
  return CreateGroup(group);
}

bool QXTaskletManager::BeginTaskletGroup(QXTaskletGroup* group) {
  if (!m_running || !group) return false;
  return BeginGroup(group);
}

bool QXTaskletManager::AddTasklet(QXTaskletGroup* group, QXTasklet* tasklet, bool closeGroup) {
  if (!m_running || !group || !tasklet || !tasklet->GetData()) return false;
  return AddToGroup(group, tasklet->GetData(), closeGroup);
}

bool QXTaskletManager::EndTaskletGroup(QXTaskletGroup* group) {
  if (!m_running || !group) return false;
  return EndGroup(group);
}

void QXTaskletManager::DestroyTaskletGroup(QXTaskletGroup** group, bool help) {
  if (!m_running || !group || !*group) return;
  QXTaskletGroup* target = *group;
  // Cancelling first lets queued tasklets finish without running, which shortens the wait;
  // deletion has to come after it, since workers still count finished tasklets into the group.
  target->Cancel();
  if (!target->IsIdle()) target->Wait(help);
  DeleteGroup(target);
  *group = nullptr;
}

QXTaskletThreadHook::QXTaskletThreadHook(bool exitHook) {
  QXTaskletThreadHook** table = exitHook ? s_exitHooks : s_startHooks;
  int& count = exitHook ? s_exitHookCount : s_startHookCount;
  if (count >= kMaxHooks || QXTaskletManager::HasAnyManagerStarted()) {
    ReportAssertionFailure(kFile, __LINE__, "Tasklet thread hook registered after start or table full");
    return;
  }
  // Entries keep the order of registration, which is also the order CallHooks follows.
  table[count++] = this;
  m_registered = true;
}

void QXTaskletThreadHook::CallHooks(bool exitHooks) {
  QXTaskletThreadHook** table = exitHooks ? s_exitHooks : s_startHooks;
  const int count = exitHooks ? s_exitHookCount : s_startHookCount;
  for (int index = 0; index < count; ++index) table[index]->OnThread();
}
