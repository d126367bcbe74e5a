/*
 * Keeps a script object and its variables in one heap block, from creation through locking and
 * reference counting to the save record. Create fixes the number of variables from the type chain,
 * ConstructVariables fills them with initial values, and ClearVariables empties them again without
 * ending their lifetime. Three atomic words carry the shared state: the flags with the pending
 * count above them, the reference count with a lock bit that also guards the handle, and the
 * locking stack with a queued bit. Load must read the fields in the order in which Save writes
 * them.
 */
#include "QXScript/QXScriptObject.h"

#include <cstdarg>
#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXSpinLock.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include <cstdio>
#include <vector>

#include "QXScript/IVMSaveLoadInterface.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptStack.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptLoadTypeTable.h"
#include "QXScript/ScriptSaveTypeTable.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXStorage.h"

namespace {

constexpr const char* kObjectFile = "QXScript\\QXScriptObject";
constexpr int kObjectContext = 22;

// One policy serves every object. It may be null, so each use here tests it first.
std::atomic<QXScript::IObjectHandlePolicy*> s_policy{nullptr};

}  // namespace

QXScript::IObjectHandlePolicy* QXScriptObject::GetHandlePolicy() { return s_policy.load(); }

void QXScriptObject::ForgetHandlePolicy(QXScript::IObjectHandlePolicy* policy) {
  // Clears the record only while it still names this policy; one recorded since then stays.
  s_policy.compare_exchange_strong(policy, nullptr);
}

namespace {

size_t ObjectHeaderSize() {
  // Rounds the object's size up so that the variables behind it are aligned: 100 bytes with an
  // alignment of 16 give 115 / 16 = 7, so 112. Create and GetVariables both rely on this value and
  // must agree on it.
  return (sizeof(QXScriptObject) + alignof(QXScriptVariable) - 1) / alignof(QXScriptVariable) *
         alignof(QXScriptVariable);
}

}  // namespace

void QXScriptObject::RecordHandlePolicy(QXScript::IObjectHandlePolicy* policy) {
  // The new policy replaces the old one even when they differ; the assertion only reports the
  // change. Recording the first policy, or the same one again, is silent.
  QXScript::IObjectHandlePolicy* recorded = s_policy.exchange(policy);
  if (recorded != nullptr && recorded != policy) ReportAssertionFailure(kObjectFile, __LINE__, "Policies changed along the way.");
}

// Returns null when the heap has no block. An object without a type is valid and has no variables.
// The count taken here stays with the object, even if its class is later relinked with another
// number of variables.
QXScriptObject* QXScriptObject::Create(QXScriptObjectTypeInfo* type, QXScript::IObjectHandlePolicy* policy,
                                       uint32_t pendingCount) {
  RecordHandlePolicy(policy);
  MemoryContextTracker context(kObjectContext, true, __FILE__, __LINE__);
  const uint32_t variableCount = type != nullptr ? type->GetChainVariableCount() : 0;
  void* block = ::operator new(ObjectHeaderSize() + size_t(variableCount) * sizeof(QXScriptVariable), std::nothrow);
  if (block == nullptr) return nullptr;
  QXScriptObject* object = new (block) QXScriptObject(type, pendingCount, variableCount);
  if (policy != nullptr) object->m_handle = policy->GetEmptyHandle();
  return object;
}

// The object was placed in raw memory by Create, so its destructor is run by hand and the block is
// freed with the matching operator delete.
void QXScriptObject::Destroy(QXScriptObject* object) {
  if (object == nullptr) return;
  object->~QXScriptObject();
  ::operator delete(object);
}

QXScriptObject::QXScriptObject(QXScriptObjectTypeInfo* type, uint32_t pendingCount, uint32_t variableCount)
    : m_flags(kFlagChainValid | (pendingCount << kPendingShift)),
      m_type(type),
      m_state(GetEmptyFixedString()),
      m_variableCount(variableCount),
      m_saveID(QXScriptUtilities::TakeSaveID()) {
  QXScriptVariable* variables = GetVariables();
  // The block is raw memory, so each slot needs a live variable before anything may clear, assign
  // or destroy it. These are not yet the initial values of the class; ConstructVariables brings
  // those.
  for (uint32_t i = 0; i < m_variableCount; ++i) new (&variables[i]) QXScriptVariable();
}

QXScriptObject::~QXScriptObject() {
  ClearVariables();
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) variables[i].~QXScriptVariable();
  // Gives back the reference on the stack that TryLock or Load took for the lock.
  if (QXScriptStack* stack = GetLockingStack()) stack->Release();
}

QXScriptVariable* QXScriptObject::GetVariables() {
  return reinterpret_cast<QXScriptVariable*>(reinterpret_cast<unsigned char*>(this) + ObjectHeaderSize());
}

// Fills the variables from the type chain and picks the starting state. If any class of the chain
// is not linked valid, or the count no longer matches the block, the object is left unconstructed
// with its chain-valid flag down. The starting state has been set by then all the same.
void QXScriptObject::ConstructVariables() {
  if ((m_flags.load() & kFlagConstructed) != 0) {
    ReportAssertionFailure(kObjectFile, __LINE__, "Trying to construct an already constructed object");
  }
  bool chainValid = true;
  m_state = GetEmptyFixedString();
  for (const QXScriptObjectTypeInfo* type = m_type.Get(); type != nullptr; type = type->GetParent()) {
    if (type->GetLinkState() != QXScriptObjectTypeInfo::kLinkedValid) chainValid = false;
    // The walk goes from the class up to its ancestors and stops replacing the state once it has a
    // name, so the most derived auto state wins. A child without one takes its parent's.
    if (m_state.c_str() == nullptr || m_state.c_str()[0] == '\0') m_state = type->GetAutoStateName();
  }
  // A chain relinked with another variable count since the object was made does not fit its block.
  if (m_type && m_type->GetChainVariableCount() != m_variableCount) chainValid = false;
  if (!chainValid) {
    m_flags.fetch_and(~kFlagChainValid);
    return;
  }
  m_flags.fetch_or(kFlagChainValid);
  if (m_type) m_type->InitializeVariables(GetVariables());
  // Raised only after the values are in place, since ClearVariables, Save and GatherStrings take
  // this flag as the sign that the variables hold something.
  m_flags.fetch_or(kFlagConstructed);
}

void QXScriptObject::ClearVariables() {
  if ((m_flags.load() & kFlagConstructed) == 0) return;
  QXScriptVariable* variables = GetVariables();
  // The slots stay live and are only emptied, so ConstructVariables can fill the same block again.
  for (uint32_t i = 0; i < m_variableCount; ++i) variables[i].Clear();
  m_flags.fetch_and(~(kFlagConstructed | kFlagInitialized));
}

void QXScriptObject::Reset(uint32_t pendingCount) {
  // Clearing first lowers the constructed flag, on which ConstructVariables would otherwise
  // assert.
  ClearVariables();
  ConstructVariables();
  uint32_t flags = m_flags.load();
  // Swaps in the new pending count and keeps the flag bits below it. A failed exchange reloads
  // flags, so a bit changed by another thread in the meantime is not lost.
  while (!m_flags.compare_exchange_weak(flags, (flags & ((1u << kPendingShift) - 1)) | (pendingCount << kPendingShift))) {
  }
}

QXScriptVariable* QXScriptObject::GetVariable(uint32_t index) {
  if (index >= m_variableCount) {
    ReportAssertionFailure(kObjectFile, __LINE__, "Script member variable index out of range");
    return nullptr;
  }
  return &GetVariables()[index];
}

// Takes the lock when the whole word is 0, and then holds a reference on the stack. A stack that
// already has the lock gets true again but no second reference, so locking does not nest: one
// Unlock ends it.
bool QXScriptObject::TryLock(QXScriptStack* stack) {
  uintptr_t expected = 0;
  if (m_lockWord.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(stack))) {
    if (stack != nullptr) stack->AddRef();
    return true;
  }
  return stack != nullptr && (expected & ~uintptr_t(1)) == reinterpret_cast<uintptr_t>(stack);
}

// Does nothing unless this stack holds the lock. The low queued bit survives the exchange, and the
// stack's reference is dropped only after the word has let go of it.
void QXScriptObject::Unlock(QXScriptStack* stack) {
  if (stack == nullptr) return;
  uintptr_t word = m_lockWord.load();
  while ((word & ~uintptr_t(1)) == reinterpret_cast<uintptr_t>(stack)) {
    if (m_lockWord.compare_exchange_weak(word, word & 1u)) {
      stack->Release();
      return;
    }
  }
}

void QXScriptObject::ClearObjectReferences() {
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) {
    if (variables[i].GetRawType() == QXScriptVariable::kObject) {
      // Object variables become empty references, while an array stays in its variable and only
      // has its own references cleared.
      variables[i].SetObject(nullptr);
    } else if (QXScriptArray* array = variables[i].GetArray()) {
      array->ClearObjectReferences();
    }
  }
}

// Counts the references to target found by walking from this object through variables, arrays and
// further objects. The visited set ends cycles and keeps a shared array or object from being
// counted twice. At depth 0 no further object is entered, but references held directly by this one
// still count.
uint32_t QXScriptObject::CountReferencesTo(const QXScriptObject* target, QXScriptVisitedSet& visited, int32_t depth) {
  QXScript::IObjectHandlePolicy* policy = s_policy.load();
  const QXScript::ObjectHandle empty = policy != nullptr ? policy->GetEmptyHandle() : 0;
  // Objects that carry a handle end the walk; only those with the empty handle, or the target
  // itself, are searched. Without a policy, 0 stands for the empty handle.
  if (this != target && GetHandle() != empty) return 0;
  uint32_t count = 0;
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) {
    if (variables[i].IsNone()) continue;
    if (QXScriptArray* array = variables[i].GetArray()) {
      if (!visited.Contains(array)) {
        visited.Insert(array, false);
        count += array->CountReferencesTo(target, visited, depth - 1);
      }
    } else if (QXScriptObject* object = variables[i].GetObject()) {
      if (object == target) {
        ++count;
      } else if (depth != 0 && !visited.Contains(object)) {
        visited.Insert(object, false);
        count += object->CountReferencesTo(target, visited, depth - 1);
      }
    }
  }
  return count;
}

// Empties each variable that leads back to this object, so that the cycle no longer keeps it
// alive. With depth 2, A to B to C to D to A is found: B is searched at 2, C at 1 and D at 0. A
// cycle with one more object, E after D, is not, because D does not enter E.
void QXScriptObject::BreakReferencesToSelf() {
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) {
    QXScriptVariable& variable = variables[i];
    if (variable.IsNone()) continue;
    if (QXScriptObject* object = variable.GetObject()) {
      bool drop = object == this;
      if (!drop) {
        // Each variable gets a fresh set. With a shared one, objects seen through an earlier
        // variable would be skipped and a second way into the same cycle missed.
        QXScriptVisitedSet visited;
        drop = object->CountReferencesTo(this, visited, 2) != 0;
      }
      if (drop) variable.SetObject(nullptr);
    } else if (QXScriptArray* array = variable.GetArray()) {
      QXScriptVisitedSet visited;
      // The variable loses the whole array, not just the element that leads back.
      if (array->CountReferencesTo(this, visited, 2) != 0) variable.SetArray(nullptr);
    }
  }
}

// Spins until it sets the lock bit and returns the count from before. The caller must end with
// UnlockReferenceWord, passing the count to store.
uint32_t QXScriptObject::LockReferenceWord() {
  for (uint32_t attempt = 0;; ++attempt) {
    // The expected value has the lock bit masked off, so the exchange fails for as long as someone
    // else holds it.
    uint32_t word = m_referenceWord.load() & kCountMask;
    if (m_referenceWord.compare_exchange_weak(word, word | kLockBit)) return word;
    QXSpinLockWait(attempt);
  }
}

void QXScriptObject::AddRef() {
  const uint32_t count = LockReferenceWord();
  // The handle is persisted on the step from 1 to 2 and released on the step from 2 to 1, so a
  // count above 1 means persisted. The policy is called with the lock bit held; calling back into
  // this object's reference or handle methods from there would spin forever.
  if (count == 1) {
    if (QXScript::IObjectHandlePolicy* policy = s_policy.load()) policy->PersistHandle(m_handle);
  }
  UnlockReferenceWord(count + 1);
}

// Returns the count that is left and destroys nothing itself; 0 tells the caller that the last
// reference is gone.
uint32_t QXScriptObject::Release() {
  const uint32_t count = LockReferenceWord();
  if (count == 0) {
    // The word is unlocked before the report, with the count kept at 0 rather than wrapped below
    // it.
    UnlockReferenceWord(0);
    ReportAssertionFailure(kObjectFile, __LINE__, "Bad refcount");
    return 1;  // not 0: nobody may destroy the object a second time
  }
  if (count == 2) {
    if (QXScript::IObjectHandlePolicy* policy = s_policy.load()) policy->ReleaseHandle(m_handle);
  }
  UnlockReferenceWord(count - 1);
  return count - 1;
}

// Reads under the lock bit, so the handle cannot change halfway through a SetHandle or a persist
// step.
QXScript::ObjectHandle QXScriptObject::GetHandle() {
  const uint32_t count = LockReferenceWord();
  const QXScript::ObjectHandle handle = m_handle;
  UnlockReferenceWord(count);
  return handle;
}

void QXScriptObject::SetHandle(QXScript::ObjectHandle handle) {
  const uint32_t count = LockReferenceWord();
  if (count > 1) {
    if (QXScript::IObjectHandlePolicy* policy = s_policy.load()) {
      // The new handle is persisted before the old one is released, so setting the same handle
      // again never drops its hold in between. At a count of 1 or less nothing is persisted yet,
      // and the next AddRef that reaches 2 will persist the new handle.
      policy->PersistHandle(handle);
      policy->ReleaseHandle(m_handle);
    }
  }
  m_handle = handle;
  UnlockReferenceWord(count);
}

bool QXScriptObject::IsPersisted() {
  // Waits out a holder of the lock bit, who may be about to change the count. The answer is a
  // snapshot and can be outdated as soon as it is returned.
  for (uint32_t attempt = 0; (m_referenceWord.load() & kLockBit) != 0; ++attempt) QXSpinLockWait(attempt);
  return (m_referenceWord.load() & kCountMask) > 1;
}

void QXScriptObject::DescribeHandle(QXFixedString& text) {
  // Copies the handle first, so the policy is called without the reference lock held.
  const QXScript::ObjectHandle handle = GetHandle();
  if (QXScript::IObjectHandlePolicy* policy = s_policy.load()) {
    policy->DescribeHandle(handle, text);
  } else {
    text = GetEmptyFixedString();
  }
}

// Returns the count that remains: from 2, calls give 1, then 0, then 0 again. A result of 0
// therefore does not tell whether this call took the last one.
uint32_t QXScriptObject::DecrementPendingCount() {
  uint32_t flags = m_flags.load();
  for (;;) {
    const uint32_t pending = flags >> kPendingShift;
    if (pending == 0) return 0;
    const uint32_t next = (flags & ((1u << kPendingShift) - 1)) | ((pending - 1) << kPendingShift);
    if (m_flags.compare_exchange_weak(flags, next)) return pending - 1;
  }
}

// ---- save records ----

namespace {

// These bits belong to the save record and are translated to and from the live flags by Save and
// Load. Changing one would make existing saves read wrongly.
constexpr uint8_t kSavedConstructed = 1u << 0;
constexpr uint8_t kSavedChainValid = 1u << 1;
constexpr uint8_t kSavedLocked = 1u << 2;
constexpr uint8_t kSavedInitialized = 1u << 3;
constexpr uint8_t kSavedQueued = 1u << 4;
// The smallest value record: a type byte and a 32-bit word.
constexpr uint32_t kSmallestObjectValue = 5;

void PostObjectMessage(QXScript::ErrorLogger* logger, uint32_t severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void PostObjectMessage(QXScript::ErrorLogger* logger, uint32_t severity, const char* format, ...) {
  if (logger == nullptr) return;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  // Longer messages are cut to fit the buffer and stay terminated.
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  char formatted[1024];
  logger->FormatError(text, severity, formatted, sizeof(formatted));
  logger->PostError(formatted, severity);
}

const char* NameOf(const QXScriptObjectTypeInfo* type) {
  // Never returns null, so the result can go straight to a %s.
  return type != nullptr && type->GetName().c_str() != nullptr ? type->GetName().c_str() : "";
}

}  // namespace

// Writes the flag byte, state, pending count, the stack ID only when locked, then the variable
// count and the values. It stops at the first failure, leaving a partial record behind.
bool QXScriptObject::Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScript::ErrorLogger* logger) {
  QXScript::ScriptStringTableWriter* strings = context.GetSaveStringTable();
  const uint32_t flags = m_flags.load();
  const uintptr_t lockWord = m_lockWord.load();
  QXScriptStack* locking = GetLockingStack();
  uint8_t saved = 0;
  if ((flags & kFlagConstructed) != 0) saved |= kSavedConstructed;
  if ((flags & kFlagChainValid) != 0) saved |= kSavedChainValid;
  if (locking != nullptr) saved |= kSavedLocked;
  if ((flags & kFlagInitialized) != 0) saved |= kSavedInitialized;
  if ((lockWord & 1u) != 0) saved |= kSavedQueued;
  QXFixedString handleText;
  DescribeHandle(handleText);
  const char* handle = handleText.c_str() != nullptr ? handleText.c_str() : "";
  const bool basic = strings != nullptr && storage.Write(1, &saved) == 0 && strings->WriteReference(storage, m_state) &&
                     storage.WriteU32(GetPendingCount()) == 0 &&
                     (locking == nullptr || storage.WriteU32(locking->GetStackID()) == 0);
  if (!basic) {
    PostObjectMessage(logger, QXScript::kSeverityError, "Failed to write basic script data for %s attached to %s",
                      NameOf(m_type.Get()), handle);
    return false;
  }
  // Without construction there are no values worth keeping, so the record ends with a count of 0
  // and Load reads no variables.
  if ((flags & kFlagConstructed) == 0) return storage.WriteU32(0) == 0;
  if (storage.WriteU32(m_variableCount) != 0) return false;
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) {
    if (variables[i].Save(storage, context)) continue;
    QXFixedString name;
    const bool named = m_type && m_type->GetVariableName(i, name) && name.c_str() != nullptr;
    PostObjectMessage(logger, QXScript::kSeverityError, "Failed to write variable %s on script %s attached to %s to save game",
                      named ? name.c_str() : "<unknown variable>", NameOf(m_type.Get()), handle);
    return false;
  }
  return true;
}

bool QXScriptObject::SaveNull(QXStorage& storage, QXScript::IVMSaveLoadInterface& context) {
  QXScript::ScriptStringTableWriter* strings = context.GetSaveStringTable();
  const uint8_t flags = 0;
  return strings != nullptr && storage.Write(1, &flags) == 0 && strings->WriteReference(storage, GetEmptyFixedString()) &&
         storage.WriteU32(0) == 0 && storage.WriteU32(0) == 0 && storage.WriteU32(0) == 0;
}

// Reads one record into object. A null object still has its record read to the end, which leaves
// the storage at the next one. resolved is only ever lowered here, so one flag can gather the
// result of many loads.
bool QXScriptObject::Load(QXScriptObject* object, QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                          QXScriptIVirtualMachine& machine, QXScript::ErrorLogger* logger, bool& resolved,
                          uint32_t& lockingStackID) {
  lockingStackID = 0;
  QXScript::ScriptStringTableReader* strings = context.GetLoadStringTable();
  const char* typeName = object != nullptr ? NameOf(object->m_type.Get()) : "";
  QXFixedString handleText;
  if (object != nullptr) object->DescribeHandle(handleText);
  const char* handle = handleText.c_str() != nullptr ? handleText.c_str() : "";
  uint8_t saved = 0;
  QXFixedString state;
  uint32_t pending = 0;
  bool basic = strings != nullptr && QXScript::ReadByte(storage, saved) && strings->ReadReference(storage, state) &&
               storage.ReadU32(pending) == 0;
  if (basic && (saved & kSavedLocked) != 0) basic = storage.ReadU32(lockingStackID) == 0;
  if (!basic) {
    PostObjectMessage(logger, QXScript::kSeverityError, "Failed to read basic script data for %s attached to %s",
                      typeName, handle);
    return false;
  }
  if (object != nullptr) {
    uint32_t flags = 0;
    if ((saved & kSavedConstructed) != 0) flags |= kFlagConstructed;
    if ((saved & kSavedInitialized) != 0) flags |= kFlagInitialized;
    if ((saved & kSavedChainValid) != 0) flags |= kFlagChainValid;
    object->m_flags.store(flags | (pending << kPendingShift));
    object->m_state = state;
    if ((saved & kSavedLocked) != 0) {
      QXScriptStack* stack = nullptr;
      // If the stack cannot be found, the lock is not restored; lockingStackID still carries its
      // ID out to the caller.
      if (context.FindRunningStack(lockingStackID, stack) && stack != nullptr) {
        // Replaces the whole lock word, queued bit included, which is why the queued bit is
        // restored only afterwards.
        const uintptr_t previous = object->m_lockWord.exchange(reinterpret_cast<uintptr_t>(stack));
        stack->AddRef();
        if (QXScriptStack* held = reinterpret_cast<QXScriptStack*>(previous & ~uintptr_t(1))) held->Release();
      } else {
        resolved = false;
      }
    }
    if ((saved & kSavedQueued) != 0) object->SetQueued();
  }
  uint32_t count = 0;
  // Refuses a count that the remaining bytes cannot hold: with 12 bytes left, 2 values need at
  // least 10 and pass, 3 need 15 and fail. The product is taken in 64 bits so that a huge count
  // cannot wrap.
  if (storage.ReadU32(count) != 0 || uint64_t(count) * kSmallestObjectValue > QXScript::GetBytesLeft(storage)) {
    PostObjectMessage(logger, QXScript::kSeverityError, "Failed to read variable count for script %s attached to %s from save",
                      typeName, handle);
    return false;
  }
  std::vector<int32_t> mapping;
  bool mapped = false;
  if (object != nullptr && object->m_type) {
    QXScript::ScriptLoadTypeTable* types = context.GetLoadTypeTable();
    mapped = types != nullptr && types->GetVariableMapping(object->m_type->GetName(), mapping);
    if (!mapped) {
      PostObjectMessage(logger, QXScript::kSeverityWarning, "Could not find type %s in the type table in save", typeName);
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    QXScriptVariable value;
    if (!value.Load(storage, context, machine, resolved)) {
      PostObjectMessage(logger, QXScript::kSeverityError,
                        "Failed to read variable data for variable %u on script %s attached to %s from save", i,
                        typeName, handle);
      return false;
    }
    // The mapping leads from a value's place in the save to its slot in the present class. With 0,
    // -1, 1 the first and third values go to slots 0 and 1 and the second is dropped. Dropped
    // values have still been read, because the next one starts right behind them.
    if (!mapped || i >= mapping.size() || mapping[i] < 0) continue;
    const uint32_t index = uint32_t(mapping[i]);
    if (index >= object->m_variableCount) {
      PostObjectMessage(logger, QXScript::kSeverityWarning,
                        "Variable index %u from variable index table on script %s loaded from save is out of range. "
                        "Variable NOT loaded.",
                        index, typeName);
      continue;
    }
    object->GetVariables()[index] = value;
  }
  return true;
}

// Collects the strings that Save will refer to, along with the type chain. Like Save, it passes
// over the variables of an unconstructed object.
void QXScriptObject::GatherStrings(QXScript::ScriptStringTableWriter& strings, QXScript::ScriptSaveTypeTable& types) {
  strings.Add(m_state);
  if (m_type) types.AddTypeChain(m_type.Get(), strings);
  if ((m_flags.load() & kFlagConstructed) == 0) return;
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) variables[i].GatherStrings(strings);
}
