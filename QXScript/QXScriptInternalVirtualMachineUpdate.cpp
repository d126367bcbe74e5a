// The machine's update: freezing and thawing, then within the budget the
// reset pass, call and return messages, frozen and suspended stacks, and
// the collection and type release passes; then the statistics. Also the
// reset of the whole runtime state.

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/IFreezeQuery.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"

namespace {

// Whether more than budget milliseconds went by since start.
bool IsOverTime(uint64_t start, float budgetMilliseconds) {
  // The ticks are subtracted as integers before the conversion, so a large counter value does not
  // lose its low digits in a float. Elapsed time equal to the budget is not yet over it.
  const float elapsed = float(GetPerformanceCounter() - start) * GetPerformanceMillisecondsPerTick();
  return elapsed > budgetMilliseconds;
}

}  // namespace

// Holds m_freezeLock across the freeze decision and all passes, so a frozen list and freeze state
// seen by one pass are still those of the next. While a freeze is requested none of the passes
// run, which leaves queued calls and suspended stacks where AllStacksParked counts them.
void QXScriptInternalVirtualMachine::Update(float budgetMilliseconds) {
  QXScriptStack::ReleaseRetiredTasklets();
  // The shares add up to the whole budget: with 2 ms, resets get 0.1, messages 0.9, frozen and
  // suspended stacks 0.8, arrays and detached objects 0.1 each. ReleaseUnusedTypes gets no share.
  const float resetShare = budgetMilliseconds * 0.05f;
  const float messageShare = budgetMilliseconds * 0.45f;
  const float stackShare = budgetMilliseconds * 0.40f;
  const float arrayShare = budgetMilliseconds * 0.05f;
  const float objectShare = budgetMilliseconds * 0.05f;
  bool ran = false;
  {
    QXSpinLockGuard freeze(&m_freezeLock);
    const bool requested = m_freezeQuery != nullptr && m_freezeQuery->ShouldFreeze();
    if (requested) {
      // m_freezeState goes from 0 (not frozen) to 1 (freezing) to 2 (frozen). Marking the stacks
      // and testing whether they are parked fall in different updates, so a freeze takes at least
      // two updates to complete.
      if (m_freezeState == 0) {
        if (m_logger != nullptr) m_logger->PostError("VM is freezing...", QXScript::kSeverityInfo);
        SetStacksFreezeState(QXScriptStack::kFreezing, false);
        m_freezeState = 1;
      } else if (m_freezeState != 2 && AllStacksParked()) {
        if (m_logger != nullptr) m_logger->PostError("VM is frozen", QXScript::kSeverityInfo);
        m_freezeState = 2;
      }
    } else {
      if (m_freezeState != 0) {
        if (m_logger != nullptr) m_logger->PostError("VM is thawing...", QXScript::kSeverityInfo);
        // Stacks in state kRunning are passed over here. Those waiting in the frozen list get
        // kUnfrozen from RestartFrozenStack instead, right before their tasklet is queued again.
        SetStacksFreezeState(QXScriptStack::kUnfrozen, true);
        m_freezeState = 0;
      }
      ResetQueuedObjects(resetShare);
      ProcessMessages(messageShare);
      ProcessFrozenAndSuspended(stackShare);
      CollectArrays(arrayShare);
      CollectDetachedObjects(objectShare);
      ReleaseUnusedTypes();
      ran = true;
    }
  }
  // The event carries a copy and is sent after m_freezeLock is released, so receivers do not run
  // inside the lock. An update that is freezing or frozen sends nothing.
  if (ran) {
    const QXScript::StatsEvent statistics = m_statistics;
    m_statisticsSource.SendEvent(&statistics);
  }
}

void QXScriptInternalVirtualMachine::SetStacksFreezeState(uint32_t freezeState, bool waitingOnly) {
  QXSpinLockGuard guard(&m_stackLock);
  for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
    QXScriptStack* stack = it.GetValue()->Get();
    if (stack == nullptr || (waitingOnly && stack->GetState() == QXScriptStack::kRunning)) continue;
    stack->SetFreezeState(freezeState);
  }
}

// Pops messages until the queue is empty or the time is up. The time is tested after a message is
// handled, so even a spent budget moves the queue on by one message; the rest wait for the next
// update.
void QXScriptInternalVirtualMachine::ProcessMessages(float budgetMilliseconds) {
  MemoryContextTracker context(20, true, __FILE__, __LINE__);
  const uint64_t start = GetPerformanceCounter();
  // Both counts are taken before the loop, so they show the backlog this update started with.
  m_statistics.m_runningStacks = GetStackCount();
  m_statistics.m_queuedCalls = GetPendingCallCount();
  QXScript::CallMessage message;
  while (PopCallMessage(message)) {
    if (message.m_kind == QXScript::CallMessage::kCall) {
      ProcessCall(message.m_stack.Get(), message.m_query.Get(), false);
    } else if (message.m_kind == QXScript::CallMessage::kReturn) {
      ProcessReturn(message.m_stack.Get(), true, false);
    } else if (m_logger != nullptr) {
      m_logger->PostError("Internal Error: Unknown function message", QXScript::kSeverityError);
    }
    // The message object is reused by the loop, so its references are dropped here rather than
    // kept until a later pop or the end of the method.
    message.m_stack.Release();
    message.m_query.Release();
    if (IsOverTime(start, budgetMilliseconds)) break;
  }
}

// Works in two phases that share one start time: what the frozen list uses up is missing for the
// suspended stacks. The frozen list is walked without a lock of its own, because Update calls this
// with m_freezeLock held.
void QXScriptInternalVirtualMachine::ProcessFrozenAndSuspended(float budgetMilliseconds) {
  MemoryContextTracker context(20, true, __FILE__, __LINE__);
  uint64_t start = GetPerformanceCounter();
  // The frozen list, restarted from its head while time remains.
  QXScriptStack::Pointer previous;
  QXScriptStack::Pointer current = m_frozenList;
  while (current && !IsOverTime(start, budgetMilliseconds)) {
    // The successor is read first, since unlinking clears the link. With A, B, C in the list and B
    // restarted, A is linked to C; with A restarted, previous stays null and the head becomes B.
    QXScriptStack::Pointer next = current->GetLinkedStack();
    if (RestartFrozenStack(current.Get())) {
      if (previous) {
        previous->SetLinkedStack(next.Get());
      } else {
        m_frozenList = next;
      }
      current->SetLinkedStack(nullptr);
      --m_frozenCount;
    } else {
      previous = current;
    }
    current = next;
  }

  bool drain = false;
  {
    QXSpinLockGuard guard(&m_suspendLock);
    drain = m_drainSuspended;
    m_statistics.m_suspendedStacks = m_suspendRings[0].GetCount() + m_suspendRings[1].GetCount() +
                                     m_suspendOverflow[0].GetSize() + m_suspendOverflow[1].GetSize();
    // Swaps the roles of the two ring and overflow pairs. The pair that was incoming until now is
    // then at index 1 - m_incomingPair, which is the ring the drain test below looks at.
    m_incomingPair = 1 - m_incomingPair;
  }
  // Draining overrides the budget: the loop is entered even if the frozen list took all the time.
  if (!drain && IsOverTime(start, budgetMilliseconds)) return;
  QXScript::SuspendedStackEntry entry;
  while (PopSuspendedStack(entry, drain)) {
    QXScriptStack* found = nullptr;
    QXScriptStack* stack = entry.m_stack.Get();
    // An entry counts only if its stack ID still leads to this very stack object. Otherwise the
    // entry is dropped without being run.
    if (stack != nullptr && FindRunningStack(stack->GetStackID(), found) && found == stack) {
      switch (stack->GetState()) {
        case QXScriptStack::kWaitingForReturn:
          // The state is set before the processing in all these cases; set afterwards, it would
          // overwrite a new waiting state that the processing may have given the stack.
          stack->SetState(QXScriptStack::kRunning);
          ProcessReturn(stack, true, false);
          break;
        case QXScriptStack::kWaitingForReturnNoPop:
        case QXScriptStack::kRetryReturnNoPop:
          stack->SetState(QXScriptStack::kRunning);
          ProcessReturn(stack, false, false);
          break;
        case QXScriptStack::kWaitingOnMemory:
        case QXScriptStack::kWaitingForCall:
        case QXScriptStack::kRetryCall:
          stack->SetState(QXScriptStack::kRunning);
          ProcessCall(stack, entry.m_query.Get(), false);
          break;
        default: break;
      }
    }
    entry.m_stack.Release();
    entry.m_query.Release();
    bool goOn = false;
    {
      QXSpinLockGuard guard(&m_suspendLock);
      drain = m_drainSuspended;
      // While draining with entries left in that ring, the clock restarts after every entry, so
      // the budget cannot end the loop. Once the ring is empty the budget applies again, counted
      // from the last restart.
      if (drain && m_suspendRings[1 - m_incomingPair].GetCount() != 0) {
        start = GetPerformanceCounter();
        goOn = true;
      } else {
        goOn = !IsOverTime(start, budgetMilliseconds);
      }
    }
    if (!goOn) break;
  }
}

// Returns true if the caller is to take the stack off the frozen list: it was restarted, has no
// frames left, or has no tasklet to run on. False keeps it in the list for another try.
bool QXScriptInternalVirtualMachine::RestartFrozenStack(QXScriptStack* stack) {
  QXScriptStackFrame* top = stack->GetTopFrame();
  if (top == nullptr) return true;
  // A top frame whose self is not an object has nothing to lock and passes nullptr on.
  QXScriptObject* object =
      top->GetSelf().GetRawType() == QXScriptVariable::kObject ? top->GetSelf().GetObject() : nullptr;
  bool taken = false;
  // Another stack holds the object: the stack stays frozen in the list and
  // the next update tries again, rather than leaving the list for good.
  if (!TransferObjectLock(object, nullptr, stack, taken)) return false;
  QXScript::CodeTasklet* tasklet = stack->GetOwningTasklet();
  if (tasklet == nullptr) {
    TraceStackMessage("Unable to thaw stack (missing tasklet information)", stack->GetStackID(),
                      QXScript::kSeverityError);
    return true;
  }
  MemoryContextTracker context(21, true, __FILE__, __LINE__);
  // The same tasklet object is queued again, so its previous run has to be over first.
  tasklet->WaitUntilRetired();
  // Resume status and freeze state are set before AddTasklet, because a worker may start the
  // tasklet at once and would otherwise see the old values. If queuing fails, the freeze state is
  // put back.
  tasklet->SetResumeStatus(QXScript::CodeTasklet::kThawed);
  stack->SetFreezeState(QXScriptStack::kUnfrozen);
  QXTaskletManager* manager = m_groupManager;
  QXTasklet handle(tasklet);
  if (manager == nullptr || m_taskletGroup == nullptr || !manager->AddTasklet(m_taskletGroup, &handle, false)) {
    stack->SetFreezeState(QXScriptStack::kFrozen);
    TraceStackMessage("Unable to thaw stack (tasklet couldn't be started)", stack->GetStackID(),
                      QXScript::kSeverityError);
    return false;
  }
  return true;
}

// A stack is parked if it is suspended, frozen, waiting with a queued call or latent. Of five
// stacks, two suspended, one frozen and one latent make 4, so the freeze has to wait; a fifth with
// a queued call completes it. Having no stacks counts as parked. Update already holds m_freezeLock
// here, so this relies on the lock admitting the same thread twice.
bool QXScriptInternalVirtualMachine::AllStacksParked() {
  QXSpinLockGuard freeze(&m_freezeLock);
  QXSpinLockGuard stacks(&m_stackLock);
  QXSpinLockGuard suspended(&m_suspendLock);
  QXSpinLockGuard calls(&m_callQueueLock);
  const uint32_t parked = m_suspendRings[0].GetCount() + m_suspendRings[1].GetCount() +
                          m_suspendOverflow[0].GetSize() + m_suspendOverflow[1].GetSize() + m_frozenCount +
                          m_pendingCalls + m_latentStacks.GetCount();
  return parked >= m_stacks.GetCount();
}

// False while the machine is still freezing. The call can wait for a whole update, which holds the
// same lock.
bool QXScriptInternalVirtualMachine::IsFrozen() {
  QXSpinLockGuard guard(&m_freezeLock);
  return m_freezeState == 2;
}

// Takes effect even during a running pass, since ProcessFrozenAndSuspended reads the flag again
// after every entry.
void QXScriptInternalVirtualMachine::SetDrainSuspended(bool drain) {
  QXSpinLockGuard guard(&m_suspendLock);
  m_drainSuspended = drain;
}

void QXScriptInternalVirtualMachine::WaitForTasklets(float milliseconds) {
  // The group's wait takes seconds: 250 milliseconds become 0.25. Its result is dropped, so a
  // caller cannot tell from here whether the tasklets finished.
  if (m_taskletGroup != nullptr && m_initialized) m_taskletGroup->WaitFor(milliseconds * 0.001f);
}

void QXScriptInternalVirtualMachine::StopRunningTasklets() {
  if (m_taskletGroup == nullptr || !m_initialized) return;
  // A stack marked freezing stops before its next instruction (a queued one
  // before its first); marking again each round reaches stacks made meanwhile.
  // Frozen and freezing stacks keep their state.
  do {
    // The guard ends with the loop body, before WaitFor is evaluated, so workers that need
    // m_stackLock can reach their stopping point during the wait. There is no upper limit on the
    // number of rounds.
    QXSpinLockGuard guard(&m_stackLock);
    for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
      QXScriptStack* stack = it.GetValue()->Get();
      if (stack != nullptr && stack->GetFreezeState() == QXScriptStack::kUnfrozen) stack->RequestFreeze();
    }
  } while (!m_taskletGroup->WaitFor(0.01f));
}

// Empties the machine in blocks that each hold one lock and release it before the next. The queues
// go first, then the stacks, then the objects and arrays those stacks could still use.
void QXScriptInternalVirtualMachine::ResetRuntimeState() {
  MemoryContextTracker context(20, true, __FILE__, __LINE__);
  // No worker may run a stack while its frames are unwound.
  StopRunningTasklets();
  {
    QXSpinLockGuard guard(&m_callQueueLock);
    QXScript::CallMessage message;
    while (m_callQueue.Pop(message)) {
      message.m_stack.Release();
      message.m_query.Release();
    }
    m_callOverflow.Clear(true);
    // Cleared under the same lock as the queue, because AllStacksParked adds this count to its
    // sum.
    m_pendingCalls = 0;
  }
  {
    QXSpinLockGuard guard(&m_suspendLock);
    QXScript::SuspendedStackEntry entry;
    for (QXScript::SuspendRing& ring : m_suspendRings) {
      while (ring.Pop(entry)) {
        entry.m_stack.Release();
        entry.m_query.Release();
      }
    }
    for (auto& overflow : m_suspendOverflow) overflow.Clear(true);
  }
  {
    QXSpinLockGuard guard(&m_stackLock);
    for (auto it = m_stacks.Begin(); !it.IsEnd(); it.Next()) {
      QXScriptStack* stack = it.GetValue()->Get();
      if (stack == nullptr) continue;
      // Unwinds from the top, giving up the stack's lock on self once per frame. Self is read
      // through a reference into the frame, so the unlock has to come before PopFrame.
      while (QXScriptStackFrame* top = stack->GetTopFrame()) {
        const QXScriptVariable& self = top->GetSelf();
        if (self.GetRawType() == QXScriptVariable::kObject && self.GetObject() != nullptr) {
          self.GetObject()->Unlock(stack);
        }
        stack->PopFrame();
      }
    }
    m_stacks.Clear();
    m_latentStacks.Clear();
    // Stack IDs start over. The suspended entries, which are matched by ID, are already gone by
    // now.
    m_nextStackID = 0;
  }
  {
    QXSpinLockGuard guard(&m_freezeLock);
    QXScriptStack::Pointer stack = m_frozenList;
    m_frozenList = nullptr;
    while (stack) {
      QXScriptStack::Pointer next = stack->GetLinkedStack();
      stack->SetLinkedStack(nullptr);
      stack = next;
    }
    m_frozenCount = 0;
  }
  {
    QXSpinLockGuard guard(&m_attachedLock);
    // The objects' references are cut before the containers let go, so that objects referring to
    // each other do not keep each other alive. Detached objects and arrays are treated the same
    // way.
    for (auto it = m_attached.Begin(); !it.IsEnd(); it.Next()) ClearReferences(*it.GetValue());
    m_attached.Clear();
    for (uint32_t i = 0; i < m_detached.GetSize(); ++i) {
      if (m_detached[i]) m_detached[i]->ClearObjectReferences();
    }
    m_detached.Clear(true);
  }
  {
    QXSpinLockGuard guard(&m_resetLock);
    m_resetList.Clear(true);
  }
  {
    QXSpinLockGuard guard(&m_arrayLock);
    for (uint32_t i = 0; i < m_arrays.GetSize(); ++i) {
      if (m_arrays[i]) m_arrays[i]->ClearObjectReferences();
    }
    m_arrays.Clear(true);
  }
  {
    QXSpinLockGuard guard(&m_queuedUnbindLock);
    // Queued unbinds are discarded, not carried out.
    m_queuedUnbinds.Clear(true);
  }
  // A load's ID maps name objects and arrays that are gone now.
  {
    QXSpinLockGuard guard(&m_loadMapLock);
    m_loadedObjects.Clear();
    m_loadedArrays.Clear();
  }
  ReleaseSaveTables();
  // The stacks' tasklets are retired: they go with their stacks now.
  QXScriptStack::ReleaseRetiredTasklets();
}
