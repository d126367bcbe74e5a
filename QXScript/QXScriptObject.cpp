#include "QXScript/QXScriptObject.h"

#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXSpinLock.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptStack.h"

namespace {

constexpr const char* kObjectFile = "QXScript\\QXScriptObject";
constexpr int kObjectContext = 22;

std::atomic<QXScript::IObjectHandlePolicy*> s_policy{nullptr};

}  // namespace

QXScript::IObjectHandlePolicy* QXScriptObject::GetHandlePolicy() { return s_policy.load(); }

void QXScriptObject::ForgetHandlePolicy(QXScript::IObjectHandlePolicy* policy) {
  s_policy.compare_exchange_strong(policy, nullptr);
}

namespace {

size_t ObjectHeaderSize() {
  return (sizeof(QXScriptObject) + alignof(QXScriptVariable) - 1) / alignof(QXScriptVariable) *
         alignof(QXScriptVariable);
}

}  // namespace

void QXScriptObject::RecordHandlePolicy(QXScript::IObjectHandlePolicy* policy) {
  QXScript::IObjectHandlePolicy* recorded = s_policy.exchange(policy);
  if (recorded != nullptr && recorded != policy) ReportAssertionFailure(kObjectFile, __LINE__, "Policies changed along the way.");
}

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

void QXScriptObject::Destroy(QXScriptObject* object) {
  if (object == nullptr) return;
  object->~QXScriptObject();
  ::operator delete(object);
}

QXScriptObject::QXScriptObject(QXScriptObjectTypeInfo* type, uint32_t pendingCount, uint32_t variableCount)
    : m_flags(kFlagChainValid | (pendingCount << kPendingShift)),
      m_type(type),
      m_state(GetEmptyFixedString()),
      m_variableCount(variableCount) {
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) new (&variables[i]) QXScriptVariable();
}

QXScriptObject::~QXScriptObject() {
  ClearVariables();
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) variables[i].~QXScriptVariable();
  if (QXScriptStack* stack = GetLockingStack()) stack->Release();
}

QXScriptVariable* QXScriptObject::GetVariables() {
  return reinterpret_cast<QXScriptVariable*>(reinterpret_cast<unsigned char*>(this) + ObjectHeaderSize());
}

void QXScriptObject::ConstructVariables() {
  if ((m_flags.load() & kFlagConstructed) != 0) {
    ReportAssertionFailure(kObjectFile, __LINE__, "Trying to construct an already constructed object");
  }
  bool chainValid = true;
  m_state = GetEmptyFixedString();
  for (const QXScriptObjectTypeInfo* type = m_type.Get(); type != nullptr; type = type->GetParent()) {
    if (type->GetLinkState() != QXScriptObjectTypeInfo::kLinkedValid) chainValid = false;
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
  m_flags.fetch_or(kFlagConstructed);
}

void QXScriptObject::ClearVariables() {
  if ((m_flags.load() & kFlagConstructed) == 0) return;
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) variables[i].Clear();
  m_flags.fetch_and(~(kFlagConstructed | kFlagInitialized));
}

void QXScriptObject::Reset(uint32_t pendingCount) {
  ClearVariables();
  ConstructVariables();
  uint32_t flags = m_flags.load();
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

bool QXScriptObject::TryLock(QXScriptStack* stack) {
  uintptr_t expected = 0;
  if (m_lockWord.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(stack))) {
    if (stack != nullptr) stack->AddRef();
    return true;
  }
  return stack != nullptr && (expected & ~uintptr_t(1)) == reinterpret_cast<uintptr_t>(stack);
}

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
      variables[i].SetObject(nullptr);
    } else if (QXScriptArray* array = variables[i].GetArray()) {
      array->ClearObjectReferences();
    }
  }
}

uint32_t QXScriptObject::CountReferencesTo(const QXScriptObject* target, QXScriptVisitedSet& visited, int32_t depth) {
  QXScript::IObjectHandlePolicy* policy = s_policy.load();
  const QXScript::ObjectHandle empty = policy != nullptr ? policy->GetEmptyHandle() : 0;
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

void QXScriptObject::BreakReferencesToSelf() {
  QXScriptVariable* variables = GetVariables();
  for (uint32_t i = 0; i < m_variableCount; ++i) {
    QXScriptVariable& variable = variables[i];
    if (variable.IsNone()) continue;
    if (QXScriptObject* object = variable.GetObject()) {
      bool drop = object == this;
      if (!drop) {
        QXScriptVisitedSet visited;
        drop = object->CountReferencesTo(this, visited, 2) != 0;
      }
      if (drop) variable.SetObject(nullptr);
    } else if (QXScriptArray* array = variable.GetArray()) {
      QXScriptVisitedSet visited;
      if (array->CountReferencesTo(this, visited, 2) != 0) variable.SetArray(nullptr);
    }
  }
}

uint32_t QXScriptObject::LockReferenceWord() {
  for (uint32_t attempt = 0;; ++attempt) {
    uint32_t word = m_referenceWord.load() & kCountMask;
    if (m_referenceWord.compare_exchange_weak(word, word | kLockBit)) return word;
    QXSpinLockWait(attempt);
  }
}

void QXScriptObject::AddRef() {
  const uint32_t count = LockReferenceWord();
  if (count == 1) {
    if (QXScript::IObjectHandlePolicy* policy = s_policy.load()) policy->PersistHandle(m_handle);
  }
  UnlockReferenceWord(count + 1);
}

uint32_t QXScriptObject::Release() {
  const uint32_t count = LockReferenceWord();
  if (count == 0) {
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
      policy->PersistHandle(handle);
      policy->ReleaseHandle(m_handle);
    }
  }
  m_handle = handle;
  UnlockReferenceWord(count);
}

bool QXScriptObject::IsPersisted() {
  for (uint32_t attempt = 0; (m_referenceWord.load() & kLockBit) != 0; ++attempt) QXSpinLockWait(attempt);
  return (m_referenceWord.load() & kCountMask) > 1;
}

void QXScriptObject::DescribeHandle(QXFixedString& text) {
  const QXScript::ObjectHandle handle = GetHandle();
  if (QXScript::IObjectHandlePolicy* policy = s_policy.load()) {
    policy->DescribeHandle(handle, text);
  } else {
    text = GetEmptyFixedString();
  }
}

uint32_t QXScriptObject::DecrementPendingCount() {
  uint32_t flags = m_flags.load();
  for (;;) {
    const uint32_t pending = flags >> kPendingShift;
    if (pending == 0) return 0;
    const uint32_t next = (flags & ((1u << kPendingShift) - 1)) | ((pending - 1) << kPendingShift);
    if (m_flags.compare_exchange_weak(flags, next)) return pending - 1;
  }
}
