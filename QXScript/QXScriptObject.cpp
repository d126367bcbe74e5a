#include "QXScript/QXScriptObject.h"

#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXSpinLock.h"

namespace {

constexpr const char* kObjectFile = "QXScript\\QXScriptObject";
constexpr int kObjectContext = 22;

std::atomic<QXScript::IObjectHandlePolicy*> s_policy{nullptr};

}  // namespace

QXScript::IObjectHandlePolicy* QXScriptObject::GetHandlePolicy() { return s_policy.load(); }

void QXScriptObject::ForgetHandlePolicy(QXScript::IObjectHandlePolicy* policy) {
  s_policy.compare_exchange_strong(policy, nullptr);
}

QXScriptObject* QXScriptObject::Create(QXScriptObjectTypeInfo* type, QXScript::IObjectHandlePolicy* policy,
                                       uint32_t pendingCount) {
  QXScript::IObjectHandlePolicy* recorded = s_policy.exchange(policy);
  if (recorded != nullptr && recorded != policy) ReportAssertionFailure(kObjectFile, __LINE__, "Policies changed along the way.");
  MemoryContextTracker context(kObjectContext, true, __FILE__, __LINE__);
  QXScriptObject* object = new (std::nothrow) QXScriptObject(type, pendingCount);
  if (object != nullptr && policy != nullptr) object->m_handle = policy->GetEmptyHandle();
  return object;
}

void QXScriptObject::Destroy(QXScriptObject* object) { delete object; }

QXScriptObject::QXScriptObject(QXScriptObjectTypeInfo* type, uint32_t pendingCount)
    : m_flags(kFlagChainValid | (pendingCount << kPendingShift)), m_type(type), m_state(GetEmptyFixedString()) {}

QXScriptObject::~QXScriptObject() = default;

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
