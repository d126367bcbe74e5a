// The machine's calls and stacks: the stack table and IDs, call and return
// messages, suspended stacks, the checks and lookups of a call, returns,
// tasklets, latent results and the calls queued from outside.

#include <cstdio>
#include <cstring>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/IArgumentSource.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/IProfilePolicy.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QueuedCallQuery.h"

namespace {
// The memory context opened by the trackers in these methods, except the two that make code
// tasklets, which use 21.
constexpr uint32_t kMachineContext = 20;
}  // namespace

// Makes a stack under the ID that the previous call prepared, then prepares the next one. If the
// prepared ID turns out to be in the table after all, nothing is made and the result is false with
// a null stack, but the ID still moves on, so a later call can succeed. On success the table holds
// one reference and the caller's pointer another.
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
  // The counter is 32 bits wide and can wrap round to IDs of stacks that are still in the table,
  // so used IDs are stepped over. With 8 and 9 in the table, making stack 7 logs two warnings and
  // leaves m_nextStackID at 10.
  while (m_stacks.ContainsKey(m_nextStackID)) {
    std::snprintf(message, sizeof(message), "warning: stack id %d already used - checking next one",
                  int(m_nextStackID));
    if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityWarning);
    ++m_nextStackID;
  }
  return bool(stack);
}

// Takes the stack out of the table by its ID. Null is ignored, so failure paths can call this
// without knowing whether CreateStack gave them a stack, and a second cleanup of the same stack
// just logs a warning. The table's reference may be the last one: a caller that needs the stack
// afterwards must hold its own, as ProcessReturn does.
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

// The pointer handed out carries no reference, because the local one ends with this method. It is
// good for as long as something else, such as the table, keeps the stack.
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
  // The stack stays held while its trace is formatted; a stack that is gone gives "<empty stack>".
  QXScriptStack::Pointer stack;
  {
    QXSpinLockGuard guard(&m_stackLock);
    m_stacks.Lookup(stackID, stack);
  }
  char buffer[1024];
  m_logger->FormatErrorWithStack(stack.Get(), text, severity, buffer, sizeof(buffer));
  m_logger->PostError(buffer, severity);
}

// Puts a call where PopCallMessage will find it: in the ring, or in the overflow array once the
// ring refuses it. The result is true in every case, so callers that test it take their failure
// branch because of CreateStack.
bool QXScriptInternalVirtualMachine::QueueCallMessage(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query) {
  // The profiler is told before the push. Once the message is in the queue, another thread may
  // take it and change the stack's frames.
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

// Asks for the top frame to be returned from later, by whoever takes the message. The return value
// must already be in the stack's return register, since the message carries only the stack.
void QXScriptInternalVirtualMachine::QueueReturnMessage(QXScriptStack* stack) {
  if (m_profiler != nullptr && stack != nullptr && stack->GetTopFrame() != nullptr) {
    const QXScriptStackFrame* top = stack->GetTopFrame();
    const QXScript::ICallable* function = top->GetFunction().Get();
    const QXFixedString empty;
    // The depth reported is the index of the returning frame: with three frames on the stack it is
    // 2. The check for a top frame above keeps the subtraction from wrapping below zero.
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
  // Counts messages in the ring and in the overflow together, so it has to change under the same
  // lock as both of them.
  ++m_pendingCalls;
}

// The ring is emptied before the overflow array is looked at. The overflow is taken from its end,
// which moves no other element, so its messages come out newest first: A, B, C give C, then B,
// then A. Code that queues calls can't rely on their order once the ring has been full.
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
  // Reached only when a message was handed out. An empty queue has returned false above and leaves
  // the count alone.
  --m_pendingCalls;
  return true;
}

uint32_t QXScriptInternalVirtualMachine::GetPendingCallCount() {
  QXSpinLockGuard guard(&m_callQueueLock);
  return m_pendingCalls;
}

// Parks a stack in the incoming one of two queue pairs. The query is the call to try again, or
// null when it is a return that has to wait. The reason for waiting isn't stored in the entry: the
// callers here set it as the stack's state.
bool QXScriptInternalVirtualMachine::SuspendStack(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query) {
  MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
  QXScript::SuspendedStackEntry entry;
  entry.m_stack = stack;
  entry.m_query = query;
  QXSpinLockGuard guard(&m_suspendLock);
  if (!m_suspendRings[m_incomingPair].Push(entry)) m_suspendOverflow[m_incomingPair].Add(entry);
  return true;
}

// Exchanges the roles of the two pairs, so m_incomingPair must be 0 or 1. While it is 0, stacks
// are parked in pair 0 and popped from pair 1, and after the swap it is the other way round. A
// stack parked again while the other pair is being drained is therefore not met again until the
// next swap, which lets the drain come to an end.
void QXScriptInternalVirtualMachine::SwapSuspendQueues() {
  QXSpinLockGuard guard(&m_suspendLock);
  m_incomingPair = 1 - m_incomingPair;
}

// Drains the pair that is not taking new stacks. The ring goes first whatever fromStart says: the
// flag just chooses the end of the overflow array. With four entries there, true takes index 0 and
// false takes index 3.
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

// Leaves out the stacks in the other pair that have still to be drained.
uint32_t QXScriptInternalVirtualMachine::GetIncomingSuspendedCount() {
  QXSpinLockGuard guard(&m_suspendLock);
  return m_suspendRings[m_incomingPair].GetCount() + m_suspendOverflow[m_incomingPair].GetSize();
}

// ---- lookups and checks ----

bool QXScriptInternalVirtualMachine::FindFunction(QXScriptObjectTypeInfo* type, const QXFixedString& stateName,
                                                  const QXFixedString& functionName,
                                                  QXScriptObjectTypeInfo::Pointer& owningType,
                                                  QXScript::CallablePointer& function) {
  // The first pass looks for the function in the object's state along the whole parent chain, and
  // the second does the same for the empty state. The state therefore counts for more than the
  // nearness of the type: if a type has the function in the empty state and its parent has it in
  // the current state, the parent's one is found.
  for (int pass = 0; pass < 2; ++pass) {
    const QXFixedString& state = pass == 0 ? stateName : QXScript::ICallable::GetEmptyStateName();
    for (QXScriptObjectTypeInfo* link = type; link != nullptr; link = link->GetParent()) {
      if (link->GetMemberFunction(state, functionName, function, false)) {
        owningType = link;
        return true;
      }
    }
    // Without a state of its own the first pass has already searched the empty state, and a second
    // one would repeat it.
    if (stateName.IsNull() || stateName.GetLength() == 0 || stateName == QXScript::ICallable::GetEmptyStateName()) break;
  }
  function.Release();
  owningType.Release();
  return false;
}

// Walks from the type up through its parents, so the nearest declaration wins. On a miss the
// owning type is released but the property is left as it was, and callers must go by the result.
bool QXScriptInternalVirtualMachine::FindProperty(QXScriptObjectTypeInfo* type, const QXFixedString& propertyName,
                                                  QXScriptObjectTypeInfo::Pointer& owningType,
                                                  QXScriptPropertyTypeInfo& property) {
  for (QXScriptObjectTypeInfo* link = type; link != nullptr; link = link->GetParent()) {
    if (link->HasProperty(propertyName, false)) {
      link->GetProperty(property, propertyName, false);
      owningType = link;
      return true;
    }
  }
  owningType.Release();
  return false;
}

// Fits the arguments to the parameters and collects what is wrong as text. The result and the text
// have to be read together: false means the call can't be made, while true with a text that isn't
// empty is a warning. The array may be changed on the way, because a None is given its parameter's
// object type.
bool QXScriptInternalVirtualMachine::CheckArguments(const QXScript::ICallable& function,
                                                    QXTArray<QXScriptVariable>& arguments, char* buffer,
                                                    uint32_t bufferSize) {
  MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
  char local[256];
  // Without a usable buffer the texts go to a local one and are lost, but append still has a
  // terminated string to measure.
  if (buffer == nullptr || bufferSize == 0) {
    buffer = local;
    bufferSize = sizeof(local);
  }
  buffer[0] = '\0';
  const auto append = [&](const char* text) {
    const size_t used = std::strlen(buffer);
    // Texts that don't fit are cut and the buffer stays terminated. With 256 bytes and 250 used,
    // five more characters and the terminator go in.
    if (used + 1 < bufferSize) std::snprintf(buffer + used, bufferSize - used, "%s", text);
  };
  char text[128];
  const uint32_t parameterCount = function.GetParameterCount();
  if (parameterCount != arguments.GetSize()) {
    std::snprintf(text, sizeof(text), "Incorrect number of arguments passed. Expected %u, got %u. ", parameterCount,
                  arguments.GetSize());
    append(text);
    return false;
  }
  bool matched = true;
  for (uint32_t i = 0; i < parameterCount; ++i) {
    QXFixedString name;
    QXScriptVariable::TypeWord type = 0;
    function.GetParameter(i, name, type);
    QXScriptVariable& argument = arguments[i];
    // The type words have to be equal. Nothing is converted here, so an Int passed for a Float
    // parameter counts as a mismatch and the caller must cast beforehand.
    if (argument.GetType() == type) continue;
    if (argument.GetType() != 0) {
      std::snprintf(text, sizeof(text), "Type mismatch for argument %u. ", i + 1);
      append(text);
      // The loop goes on after a mismatch, so one message names all the arguments that are wrong.
      matched = false;
    } else if (QXScriptVariable::GetRawType(type) == QXScriptVariable::kObject && !QXScriptVariable::IsArrayType(type)) {
      // A None passed for a single object becomes an empty value of the parameter's type, so the
      // new frame receives the type it declares.
      argument.Initialize(type);
    } else {
      // The argument stays None and the call still goes ahead, with a warning. Array parameters
      // end up here too, also those whose elements are objects.
      std::snprintf(text, sizeof(text), "Passing NONE to non-object argument %u. ", i + 1);
      append(text);
    }
  }
  return matched;
}

// Moves a stack's hold from one object to another, and does nothing when both are the same. The
// old lock is given up before the new one is tried, so a stack that fails here doesn't keep one
// object while it waits for the other. The taken flag says that some lock changed hands, which
// includes a mere release: callers check their object for null before they unlock it.
bool QXScriptInternalVirtualMachine::TransferObjectLock(QXScriptObject* to, QXScriptObject* from, QXScriptStack* stack,
                                                        bool& taken) {
  taken = false;
  if (to == from) return true;
  if (from != nullptr) {
    from->Unlock(stack);
    taken = true;
  }
  if (to == nullptr) return true;
  if (!to->TryLock(stack)) return false;
  taken = true;
  return true;
}

// ---- calls, returns and tasklets ----

namespace {

// Gives null for a missing frame and for one whose self is not an object, as in a static call.
// Such frames take no part in the locking.
QXScriptObject* SelfObjectOf(const QXScriptStackFrame* frame) {
  if (frame == nullptr || frame->GetSelf().GetRawType() != QXScriptVariable::kObject) return nullptr;
  return frame->GetSelf().GetObject();
}

const char* NameText(const QXFixedString& name) { return name.IsNull() ? "" : name.c_str(); }

}  // namespace

// Carries out one call on the stack: reads the query, checks the object, moves the lock, finds the
// function, checks the arguments, pushes a frame and invokes. The result tells the interpreter how
// to go on. 0 means the callee's frame is on top and runs in the same tasklet, 1 means the call is
// over and the caller's frame goes on, and 2 means the tasklet must leave this stack alone,
// because it is queued, suspended, finished or running elsewhere.
uint32_t QXScriptInternalVirtualMachine::ProcessCall(QXScriptStack* stack, QXScriptInternalIFuncCallQuery* query,
                                                     bool inTasklet) {
  char message[1024];
  uint32_t kind = 0;
  QXScriptObjectTypeInfo::Pointer type;
  QXFixedString name;
  QXScriptVariable self;
  QXTArray<QXScriptVariable> arguments;
  bool lockTaken = false;
  QXScriptObject* object = nullptr;
  // Ends the call with None as its value. No frame of the callee may be on the stack at this
  // point, since ProcessReturn is told not to pop. The text has to be traced first: ProcessReturn
  // may take the stack out of the table, and the trace looks it up there. A null text means that
  // the error has already been reported or needs no report here.
  const auto fail = [&](const char* text) -> uint32_t {
    if (text != nullptr && stack != nullptr) TraceStackMessage(text, stack->GetStackID(), QXScript::kSeverityError);
    if (lockTaken && object != nullptr) object->Unlock(stack);
    if (stack == nullptr) return 2;
    stack->GetReturnRegister().Initialize(0);
    return ProcessReturn(stack, false, inTasklet) ? 1 : 2;
  };
  // Puts the call off without any result. What is kept is the query, so a later attempt begins
  // from the start and sees the object's flags and state as they are then.
  const auto wait = [&]() -> uint32_t {
    if (inTasklet) {
      QueueCallMessage(stack, query);
    } else {
      SuspendStack(stack, query);
      stack->SetState(QXScriptStack::kWaitingForCall);
    }
    return 2;
  };
  if (stack == nullptr || query == nullptr || !query->GetFunctionCallInfo(kind, type, name, self, arguments)) {
    if (stack != nullptr && m_logger != nullptr) {
      TraceStackMessage("Unable to obtain function call information - returning None", stack->GetStackID(),
                        QXScript::kSeverityError);
    }
    return stack != nullptr ? fail(nullptr) : 2;
  }
  object = self.GetRawType() == QXScriptVariable::kObject ? self.GetObject() : nullptr;
  const char* typeName = type ? NameText(type->GetName()) : "";
  if (object != nullptr) {
    const uint32_t flags = object->GetFlags();
    if ((flags & QXScriptObject::kFlagChainValid) == 0) {
      std::snprintf(message, sizeof(message), "%s.%s() being called on an invalid object, aborting function call",
                    typeName, NameText(name));
      return fail(message);
    }
    // Other stacks than normal ones may enter an object that is not yet initialized. The setters
    // for initial values and the OnInit event run before that flag is set, and it is the end of
    // the OnInit stack that sets it, so making them wait here would make them wait for themselves.
    if ((flags & QXScriptObject::kFlagConstructed) == 0 ||
        ((flags & QXScriptObject::kFlagInitialized) == 0 && stack->GetStackType() == QXScriptStack::kNormal)) {
      return wait();
    }
  } else if (kind != QXScriptInternalIFuncCallQuery::kStatic) {
    std::snprintf(message, sizeof(message), "Cannot call %s() on a None object, aborting function call", NameText(name));
    return fail(message);
  }
  // The lock is taken before the function is looked up, because the lookup depends on the state
  // the object is in.
  if (!TransferObjectLock(object, SelfObjectOf(stack->GetTopFrame()), stack, lockTaken)) return wait();

  QXScriptObjectTypeInfo::Pointer owningType;
  QXScript::CallablePointer function;
  if (kind == QXScriptInternalIFuncCallQuery::kMethod) {
    // The call's own type: the object's for CallMethod, the parent of the
    // caller's type for CallParent (so an override reaches the parent's function).
    QXScriptObjectTypeInfo* objectType = type ? type.Get() : (object != nullptr ? object->GetType() : nullptr);
    if (!FindFunction(objectType, object != nullptr ? object->GetState() : QXFixedString(), name, owningType,
                      function)) {
      std::snprintf(message, sizeof(message), "Method %s not found on %s. Aborting call and returning None",
                    NameText(name), objectType != nullptr ? NameText(objectType->GetName()) : typeName);
      return fail(message);
    }
    // Self takes the type that declares the function. An object of a child type that runs an
    // inherited function appears in the new frame under the parent's type.
    self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(owningType.Get(), false));
  } else if (kind == QXScriptInternalIFuncCallQuery::kStatic) {
    if (!type || !type->GetStaticFunction(name, function, false)) {
      std::snprintf(message, sizeof(message), "Static function %s not found on object %s. Aborting call and returning None",
                    NameText(name), typeName);
      return fail(message);
    }
    owningType = type;
  } else {
    QXScriptPropertyTypeInfo property;
    // The object can't be null here, since None was let through for static calls alone. Properties
    // are searched from the object's own type, not from the type named in the query.
    QXScriptObjectTypeInfo* objectType = object->GetType();
    if (!FindProperty(objectType, name, owningType, property)) {
      std::snprintf(message, sizeof(message), "Property %s not found on %s. Aborting call and returning None",
                    NameText(name), NameText(objectType->GetName()));
      return fail(message);
    }
    if (kind == QXScriptInternalIFuncCallQuery::kPropertyGet) {
      property.GetGetFunction(function);
    } else {
      property.GetSetFunction(function);
    }
    if (!function) {
      std::snprintf(message, sizeof(message), "Property %s for property %s not found on %s. Aborting call and returning None",
                    kind == QXScriptInternalIFuncCallQuery::kPropertyGet ? "getter" : "setter", NameText(name),
                    NameText(objectType->GetName()));
      return fail(message);
    }
  }
  const char* ownerName = NameText(owningType->GetName());

  // The function can't run inside a tasklet, so the whole call goes back to the queue to be
  // carried out by a ProcessCall with inTasklet false. This comes before a frame is pushed, so the
  // second attempt won't find a leftover one.
  if (inTasklet && !function->IsCallableFromTasklets()) {
    QueueCallMessage(stack, query);
    return 2;
  }
  if (!CheckArguments(*function, arguments, message, sizeof(message))) return fail(message);
  // CheckArguments empties the buffer at its start, so any text found here is its own and, as it
  // returned true, a warning.
  if (message[0] != '\0') TraceStackMessage(message, stack->GetStackID(), QXScript::kSeverityWarning);

  const QXScript::AllocationStatus pushed = stack->PushFrameForCall(function.Get(), owningType.Get(), self, arguments);
  // Lack of memory doesn't end the call. The object is unlocked and the query parked, so the call
  // can be made again later, while any other failure of the push returns None to the caller.
  if (pushed == QXScript::AllocationStatus::OutOfMemory) {
    if (lockTaken && object != nullptr) object->Unlock(stack);
    SuspendStack(stack, query);
    stack->SetState(QXScriptStack::kWaitingOnMemory);
    return 2;
  }
  if (pushed != QXScript::AllocationStatus::Success) {
    std::snprintf(message, sizeof(message), "Unable to push new stack frame to call %s.%s()", ownerName, NameText(name));
    return fail(message);
  }
  const uint32_t invoked = function->Invoke(stack, m_logger, this, inTasklet);
  switch (invoked) {
    // The result is already in place, so the frame just pushed is taken off again at once.
    // ProcessReturn gives true when the caller goes on in this same tasklet.
    case QXScript::kInvokeDone: return ProcessReturn(stack, true, inTasklet) ? 1 : 2;
    case QXScript::kInvokeContinue:
      if (!inTasklet) {
        ReportAssertionFailure("QXScript\\QXScriptInternalVirtualMachine", __LINE__,
                               "A function set itself up to continue in the VM, but we're not in the VM");
      }
      return 0;
    case QXScript::kInvokeStarted: return 2;
    case QXScript::kInvokeRetry:
      // The frame and the lock are undone so that the next attempt starts from the same stack as
      // this one. A frame left behind would be taken for the caller's.
      stack->PopFrame();
      if (lockTaken && object != nullptr) object->Unlock(stack);
      lockTaken = false;
      SuspendStack(stack, query);
      stack->SetState(QXScriptStack::kRetryCall);
      return 2;
    // The frame has to go before fail runs, which returns into whatever frame is then on top.
    case QXScript::kInvokeFailed: stack->PopFrame(); return fail(nullptr);
    default:
      ReportAssertionFailure("QXScript\\QXScriptInternalVirtualMachine", __LINE__,
                             "unexpected return value from script function");
      return 2;
  }
}

// Goes back to the calling frame, or ends the stack when there is none. With pop the top frame is
// the one returning. Without it the callee's frame was never pushed or is already gone, and the
// top frame is itself the caller. True comes back in one case, when the running tasklet can simply
// go on with the caller. Otherwise the stack was handed to a tasklet, queued, parked or finished.
bool QXScriptInternalVirtualMachine::ProcessReturn(QXScriptStack* stack, bool pop, bool inTasklet) {
  if (stack == nullptr) return false;
  QXScriptStackFrame* top = stack->GetTopFrame();
  QXScriptStackFrame* returning = pop ? top : nullptr;
  QXScriptStackFrame* caller = pop ? (top != nullptr ? top->GetPrevious() : nullptr) : top;
  QXScriptObject* returningObject = SelfObjectOf(returning);
  QXScriptObject* callerObject = SelfObjectOf(caller);
  const uint32_t stackType = stack->GetStackType();
  // Gives up on the frame now on top. The queued return will pop it with None as its value, so the
  // stack unwinds one frame at a time.
  const auto failure = [&]() {
    stack->GetReturnRegister().Initialize(0);
    QueueReturnMessage(stack);
    return false;
  };
  bool taken = false;
  // An uninitialized object must not go on running normal script, for the same reason that
  // ProcessCall makes such calls wait. Stacks that do the initializing are let through.
  const bool callerReady = callerObject == nullptr ||
                           (callerObject->GetFlags() & QXScriptObject::kFlagInitialized) != 0 ||
                           stackType == QXScriptStack::kPropertyInitialization ||
                           stackType == QXScriptStack::kInitializationEvent;
  // The lock is not touched unless the caller is ready. Nothing has been popped so far, so a later
  // attempt finds the same two frames.
  if (!callerReady || !TransferObjectLock(callerObject, returningObject, stack, taken)) {
    // A return message is taken back with pop, which would drop the caller's
    // frame: a return into the top frame waits among the suspended stacks
    // also inside a tasklet.
    if (inTasklet && pop) {
      QueueReturnMessage(stack);
    } else {
      SuspendStack(stack, nullptr);
      stack->SetState(pop ? QXScriptStack::kWaitingForReturn : QXScriptStack::kWaitingForReturnNoPop);
    }
    return false;
  }
  // The returning object stays alive until its pending count is settled.
  QXScriptObjectPointer keptObject(returningObject);
  if (pop) stack->PopFrame();
  if (stack->GetTopFrame() != nullptr) {
    QXScript::CodeTasklet* tasklet = stack->GetOwningTasklet();
    if (tasklet == nullptr) {
      TraceStackMessage("Unable to resume function (missing tasklet information) - returning None",
                        stack->GetStackID(), QXScript::kSeverityError);
      return failure();
    }
    // Must come before the wait below: inside the running tasklet that would be a wait for its own
    // end.
    if (inTasklet) return true;
    // The last run of the tasklet has to be over before its resume status is changed and it is
    // added to the group again.
    tasklet->WaitUntilRetired();
    tasklet->SetResumeStatus(QXScript::CodeTasklet::kCallReturned);
    QXTaskletManager* manager = m_groupManager;
    QXTasklet handle(tasklet);
    // The frame has been popped by now, so a return that couldn't be scheduled is parked with a
    // state that says not to pop again. The caller's lock is given back for the time of waiting.
    if (manager == nullptr || m_taskletGroup == nullptr || !manager->AddTasklet(m_taskletGroup, &handle, false)) {
      if (taken && callerObject != nullptr) callerObject->Unlock(stack);
      SuspendStack(stack, nullptr);
      stack->SetState(QXScriptStack::kRetryReturnNoPop);
    }
    return false;
  }
  if (inTasklet) {
    ReportAssertionFailure("QXScript\\QXScriptInternalVirtualMachine", __LINE__,
                           "Can't return from the final function within a tasklet, because that will release the "
                           "last smart pointer to the running tasklet.");
  }
  // CleanupStack drops the table's reference, so one is held here until the method ends.
  QXScriptStack::Pointer keptStack(stack);
  stack->SetState(QXScriptStack::kFinished);
  CleanupStack(stack);
  if (returningObject != nullptr) {
    if (stackType == QXScriptStack::kPropertyInitialization) {
      // The last setter to finish starts the OnInit event. An object made with three values, one
      // of them with a setter of its own, has a pending count of 1 once the other two are settled,
      // and the end of the setter's stack takes it to 0 here. The test for more than zero keeps
      // the count from wrapping.
      if (returningObject->GetPendingCount() > 0 && returningObject->DecrementPendingCount() == 0) {
        QueueOnInit(returningObject);
      }
    } else if (stackType == QXScriptStack::kInitializationEvent) {
      // From here on normal stacks may call into the object, and those parked for it can go ahead
      // when they are tried again.
      returningObject->SetInitialized();
    }
  }
  return false;
}

// Sets the stack's top frame running in a tasklet, so a frame must have been pushed before. A
// stack that ran earlier keeps its tasklet, which is restarted once it has retired, and otherwise
// a new one is made. False means that it was not added to the group and the script does not run.
bool QXScriptInternalVirtualMachine::StartScriptExecution(QXScriptStack* stack) {
  if (stack == nullptr || stack->GetTopFrame() == nullptr) {
    ReportAssertionFailure("QXScript\\QXScriptInternalVirtualMachine", __LINE__,
                           "Must check for a working stack before calling StartScriptExecution");
    return false;
  }
  MemoryContextTracker context(21, true, __FILE__, __LINE__);
  QXScript::CodeTasklet* tasklet = stack->GetOwningTasklet();
  if (tasklet != nullptr) {
    tasklet->WaitUntilRetired();
    tasklet->SetResumeStatus(QXScript::CodeTasklet::kRestarted);
  } else {
    tasklet = new QXScript::CodeTasklet(stack, this, this, m_logger);
  }
  QXTaskletManager* manager = m_groupManager;
  QXTasklet handle(tasklet);
  return manager != nullptr && m_taskletGroup != nullptr && manager->AddTasklet(m_taskletGroup, &handle, false);
}

// Only makes the tasklet. Unlike StartScriptExecution it adds nothing to the group, so the caller
// has to get it running.
bool QXScriptInternalVirtualMachine::CreateCodeTasklet(QXScriptStack* stack, QXScript::CodeTasklet*& tasklet) {
  MemoryContextTracker context(21, true, __FILE__, __LINE__);
  tasklet = new QXScript::CodeTasklet(stack, this, this, m_logger);
  return true;
}

void QXScriptInternalVirtualMachine::OnStackFrozen(QXScriptStack* stack) {
  stack->SetFreezeState(QXScriptStack::kFrozen);
  QXSpinLockGuard guard(&m_freezeLock);
  // Frozen stacks form a list linked through the stacks themselves, newest first. The old head has
  // to be linked before it is replaced, or the rest of the list would be lost: freezing B while A
  // is the head gives B, then A.
  stack->SetLinkedStack(m_frozenList.Get());
  m_frozenList = stack;
  ++m_frozenCount;
}

uint32_t QXScriptInternalVirtualMachine::GetFrozenCount() {
  QXSpinLockGuard guard(&m_freezeLock);
  return m_frozenCount;
}

// The state and the table entry change under m_stackLock, which ReturnLatentResult also takes, so
// a result that arrives early can't meet a stack that is half registered.
void QXScriptInternalVirtualMachine::RegisterLatentWait(QXScriptStack* stack) {
  if (stack == nullptr) return;
  QXSpinLockGuard guard(&m_stackLock);
  stack->SetState(QXScriptStack::kWaitingOnLatent);
  m_latentStacks.Insert(stack->GetStackID(), QXScriptStack::Pointer(stack));
}

// Delivers the result of a latent function and returns from its frame. The stack must still be in
// the table and must be registered as waiting, otherwise the value is dropped with an error.
void QXScriptInternalVirtualMachine::ReturnLatentResult(uint32_t stackID, const QXScriptVariable& value) {
  char message[160];
  QXSpinLockGuard guard(&m_stackLock);
  QXScriptStack::Pointer stack;
  if (!m_stacks.Lookup(stackID, stack)) {
    std::snprintf(message, sizeof(message),
                  "error: Received a latent return for stack %d, but stack is no longer running - ignoring.",
                  int(stackID));
    if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityError);
    return;
  }
  QXScriptStack::Pointer waiting;
  // Removing the entry uses up the wait, so a second result for the same stack is turned away
  // here.
  if (!m_latentStacks.Remove(stackID, waiting)) {
    std::snprintf(message, sizeof(message),
                  "Received a latent return for stack %d, but stack is not waiting on a latent - ignoring.",
                  int(stackID));
    TraceStackMessage(message, stackID, QXScript::kSeverityError);
    return;
  }
  QXScriptStackFrame* top = stack->GetTopFrame();
  if (top != nullptr && top->GetPrevious() != nullptr &&
      SelfObjectOf(top) == SelfObjectOf(top->GetPrevious()) && SelfObjectOf(top) != nullptr) {
    // When the function and its caller share one object, TransferObjectLock would see no change
    // and take no lock. With self cleared, ProcessReturn finds no returning object and locks the
    // caller's object afresh.
    top->GetSelf().Initialize(0);
  }
  // Both have to be set before ProcessReturn, which may replace the state by a waiting or finished
  // one and may hand the stack to a tasklet that reads the register.
  stack->SetState(QXScriptStack::kRunning);
  stack->GetReturnRegister() = value;
  ProcessReturn(stack.Get(), true, false);
}

// ---- queued from outside ----

bool QXScriptInternalVirtualMachine::QueueFoundCall(uint32_t queryKind, QXScriptObjectTypeInfo* type,
                                                    const QXFixedString& functionName, const QXScriptVariable& self,
                                                    const QXScript::CallablePointer& function, Arguments* arguments,
                                                    Callback* callback, const char* kindText, const char* typeText) {
  // A function without code needs no stack. The callback is called with None before this method
  // returns, so callers must have their callback ready by then.
  if (function->HasNoCode()) {
    if (callback != nullptr) callback->OnCallFinished(QXScriptVariable());
    return true;
  }
  MemoryContextTracker context(kMachineContext, true, __FILE__, __LINE__);
  QXTArray<QXScriptVariable> values;
  if (arguments != nullptr) arguments->FillArguments(values);
  // The query keeps the name of the function and not the function that was found. ProcessCall
  // looks it up again when the call's turn comes, and if the object has changed its state by then,
  // another function may run.
  QXScriptInternalIFuncCallQuery::Pointer query(
      new QXScript::QueuedCallQuery(queryKind, type, functionName, self, values));
  QXScriptStack::Pointer stack;
  if (!CreateStack(QXScriptStack::kNormal, callback, stack) || !QueueCallMessage(stack.Get(), query.Get())) {
    char message[512];
    std::snprintf(message, sizeof(message),
                  "error: Unable to call %s function %s on object %s due to stack creation failure or queue full, "
                  "call ignored.",
                  kindText, NameText(functionName), typeText);
    if (m_logger != nullptr) m_logger->PostError(message, QXScript::kSeverityError);
    CleanupStack(stack.Get());
    return false;
  }
  return true;
}

// An unknown type or function gives false without a message. True means that the call was queued,
// or that there was no code to run.
bool QXScriptInternalVirtualMachine::QueueStaticCall(const QXFixedString& typeName, const QXFixedString& functionName,
                                                     Arguments* arguments, Callback* callback) {
  QXScriptObjectTypeInfo::Pointer type;
  QXScript::CallablePointer function;
  if (!GetOrLoadType(typeName, type) || !type->GetStaticFunction(functionName, function, false)) return false;
  return QueueFoundCall(QXScriptInternalIFuncCallQuery::kStatic, type.Get(), functionName, QXScriptVariable(),
                        function, arguments, callback, "static", NameText(typeName));
}

bool QXScriptInternalVirtualMachine::QueueMethodCall(QXScriptObject* object, const QXFixedString& functionName,
                                                     Arguments* arguments, Callback* callback) {
  if (object == nullptr) return false;
  QXScriptObjectTypeInfo::Pointer owningType;
  QXScript::CallablePointer function;
  // The search uses the state the object is in now. It serves to turn away calls that have no
  // function, and to notice functions without code.
  if (!FindFunction(object->GetType(), object->GetState(), functionName, owningType, function)) return false;
  QXScriptVariable self;
  self.SetObjectWithType(object, QXScriptVariable::MakeTypeWord(object->GetType(), false));
  return QueueFoundCall(QXScriptInternalIFuncCallQuery::kMethod, object->GetType(), functionName, self, function,
                        arguments, callback, "member",
                        object->GetType() != nullptr ? NameText(object->GetType()->GetName()) : "");
}

bool QXScriptInternalVirtualMachine::QueueMethodCallByHandle(QXScript::ObjectHandle handle,
                                                             const QXFixedString& typeName,
                                                             const QXFixedString& functionName, Arguments* arguments,
                                                             Callback* callback) {
  ObjectPointer object = nullptr;
  if (!FindBoundObject(handle, typeName, object) || object == nullptr) return false;
  const bool queued = QueueMethodCall(object, functionName, arguments, callback);
  // The found object came with a reference of its own.
  if (object->Release() == 0) QXScriptObject::Destroy(object);
  return queued;
}

// ---- what the interpreter asks ----

uint32_t QXScriptInternalVirtualMachine::DispatchCall(QXScriptStack* stack,
                                                      const QXScriptInternalIFuncCallQuery::Pointer& query) {
  return ProcessCall(stack, query.Get(), true);
}

bool QXScriptInternalVirtualMachine::ReturnFromFrame(QXScriptStack* stack) { return ProcessReturn(stack, true, true); }

// The last frame of a stack may not be returned from inside its tasklet, as ProcessReturn asserts.
// The return is queued instead and carried out elsewhere.
void QXScriptInternalVirtualMachine::EndStackExecution(QXScriptStack* stack) { QueueReturnMessage(stack); }

void QXScriptInternalVirtualMachine::StackFroze(QXScriptStack* stack) { OnStackFrozen(stack); }
