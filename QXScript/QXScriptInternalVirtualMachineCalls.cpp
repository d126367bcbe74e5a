// The machine's stacks: their table and IDs, the latent table, and the
// messages traced with a stack.

#include <cstdio>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/IProfilePolicy.h"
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

bool QXScriptInternalVirtualMachine::QueueCallMessage(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query) {
  if (m_profiler != nullptr && stack != nullptr) m_profiler->CallQueued(stack->GetStackID(), stack->GetFrameCount(), query);
  MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
  QXScript::CallMessage message;
  message.m_kind = QXScript::CallMessage::kCall;
  message.m_stack = stack;
  message.m_query = query;
  QXSpinLockGuard guard(&m_callQueueLock);
  if (!m_callQueue.Push(message)) m_callOverflow.Add(message);
  ++m_pendingCalls;
  return true;
}

void QXScriptInternalVirtualMachine::QueueReturnMessage(QXScriptStack* stack) {
  if (m_profiler != nullptr && stack != nullptr && stack->GetTopFrame() != nullptr) {
    const QXScriptStackFrame* top = stack->GetTopFrame();
    const QXScript::ICallable* function = top->GetFunction().Get();
    const QXFixedString empty;
    m_profiler->ReturnQueued(stack->GetStackID(), stack->GetFrameCount() - 1, top->GetSelf(),
                             function != nullptr ? function->GetOwningTypeName() : empty,
                             function != nullptr ? function->GetStateName() : empty,
                             function != nullptr ? function->GetFunctionName() : empty);
  }
  MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
  QXScript::CallMessage message;
  message.m_kind = QXScript::CallMessage::kReturn;
  message.m_stack = stack;
  QXSpinLockGuard guard(&m_callQueueLock);
  if (!m_callQueue.Push(message)) m_callOverflow.Add(message);
  ++m_pendingCalls;
}

bool QXScriptInternalVirtualMachine::PopCallMessage(QXScript::CallMessage& message) {
  QXSpinLockGuard guard(&m_callQueueLock);
  if (!m_callQueue.TryPop(message)) {
    const uint32_t count = m_callOverflow.GetSize();
    if (count == 0) return false;
    const QXScript::CallMessage& last = m_callOverflow[count - 1];
    message.m_kind = last.m_kind;
    message.m_stack = last.m_stack;
    message.m_query = last.m_query;
    m_callOverflow.RemoveRange(count - 1, 1);
    if (m_callOverflow.GetSize() == 0) m_callOverflow.Clear(true);
  }
  --m_pendingCalls;
  return true;
}

uint32_t QXScriptInternalVirtualMachine::GetPendingCallCount() {
  QXSpinLockGuard guard(&m_callQueueLock);
  return m_pendingCalls;
}

bool QXScriptInternalVirtualMachine::SuspendStack(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query) {
  MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
  QXScript::SuspendedStackEntry entry;
  entry.m_stack = stack;
  entry.m_query = query;
  QXSpinLockGuard guard(&m_suspendLock);
  if (!m_suspendRings[m_incomingPair].Push(entry)) m_suspendOverflow[m_incomingPair].Add(entry);
  return true;
}

void QXScriptInternalVirtualMachine::SwapSuspendQueues() {
  QXSpinLockGuard guard(&m_suspendLock);
  m_incomingPair = 1 - m_incomingPair;
}

bool QXScriptInternalVirtualMachine::PopSuspendedStack(QXScript::SuspendedStackEntry& entry, bool fromStart) {
  QXSpinLockGuard guard(&m_suspendLock);
  const uint32_t pair = 1 - m_incomingPair;
  if (m_suspendRings[pair].Pop(entry)) return true;
  QXTArray<QXScript::SuspendedStackEntry>& overflow = m_suspendOverflow[pair];
  const uint32_t count = overflow.GetSize();
  if (count == 0) return false;
  const uint32_t index = fromStart ? 0 : count - 1;
  entry.m_stack = overflow[index].m_stack;
  entry.m_query = overflow[index].m_query;
  overflow.RemoveRange(index, 1);
  if (overflow.GetSize() == 0) overflow.Clear(true);
  return true;
}

uint32_t QXScriptInternalVirtualMachine::GetIncomingSuspendedCount() {
  QXSpinLockGuard guard(&m_suspendLock);
  return m_suspendRings[m_incomingPair].GetCount() + m_suspendOverflow[m_incomingPair].GetSize();
}
