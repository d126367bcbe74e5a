// The machine's stacks: their table and IDs, the latent table, and the
// messages traced with a stack.

#include <cstdio>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"

namespace {
constexpr uint32_t kMachineContext = 20;
}  // namespace

bool QXScriptInternalVirtualMachine::CreateStack(uint32_t stackType, QXScript::IStackCallback* callback,
                                                 QXScriptStack::Pointer& stack) {
  char message[128];
  QXSpinLockGuard guard(&m_stackLock);
  stack.Release();
  const uint32_t id = m_nextStackID;
  if (!m_stacks.ContainsKey(id)) {
    MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
    stack = new QXScriptStack(m_pagePolicy, m_profiler, id, stackType, callback);
    m_stacks.Insert(id, stack);
  }
  m_nextStackID = id + 1;
  while (m_stacks.ContainsKey(m_nextStackID)) {
    std::snprintf(message, sizeof(message), "warning: stack id %d already used - checking next one",
                  int(m_nextStackID));
    if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityWarning);
    ++m_nextStackID;
  }
  return bool(stack);
}

void QXScriptInternalVirtualMachine::CleanupStack(QXScriptStack* stack) {
  if (stack == nullptr) return;
  QXScriptStack::Pointer removed;
  {
    QXSpinLockGuard guard(&m_stackLock);
    if (!m_stacks.Remove(stack->GetStackID(), removed)) {
      MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
      char message[128];
      std::snprintf(message, sizeof(message),
                    "warning: stack id %d has already been cleaned up - ignoring cleanup request",
                    int(stack->GetStackID()));
      if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityWarning);
    }
  }
  // The table's reference goes outside the lock: the stack may die with it.
}

uint32_t QXScriptInternalVirtualMachine::GetStackCount() {
  QXSpinLockGuard guard(&m_stackLock);
  return m_stacks.GetCount();
}

bool QXScriptInternalVirtualMachine::FindRunningStack(uint32_t stackID, QXScriptStack*& stack) {
  QXSpinLockGuard guard(&m_stackLock);
  QXScriptStack::Pointer found;
  const bool known = m_stacks.Lookup(stackID, found);
  stack = found.Get();
  return known;
}

bool QXScriptInternalVirtualMachine::IsWaitingOnLatent(uint32_t stackID) {
  QXSpinLockGuard guard(&m_stackLock);
  return m_latentStacks.ContainsKey(stackID);
}

void QXScriptInternalVirtualMachine::TraceStackMessage(const char* text, uint32_t stackID, uint32_t severity) {
  if (m_logger == nullptr) return;
  QXTArray<QXFixedString> trace;
  {
    QXSpinLockGuard guard(&m_stackLock);
    QXScriptStack::Pointer stack;
    if (m_stacks.Lookup(stackID, stack)) stack->GetStackTrace(trace);
  }
  const char* lines[64];
  const uint32_t count = trace.GetSize() < 64 ? trace.GetSize() : 64;
  for (uint32_t i = 0; i < count; ++i) lines[i] = trace[i].c_str();
  char buffer[1024];
  m_logger->FormatErrorWithStack(count != 0 ? lines : nullptr, count, text, severity, buffer, sizeof(buffer));
  m_logger->PostError(buffer, severity);
}
