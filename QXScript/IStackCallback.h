#pragma once
// QXScript::IStackCallback: what a caller may attach to the stack of its
// call: told the call's result when the stack finishes, and given the
// temporary object a call on a temporary made. Counted (interlocked); the
// holder that drops the count to 0 deletes it.

#include <cstdint>

#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptObject;

namespace QXScript {

class IStackCallback {
 public:
  IStackCallback() = default;
  IStackCallback(const IStackCallback&) = delete;
  IStackCallback& operator=(const IStackCallback&) = delete;
  virtual ~IStackCallback() = default;
  virtual void OnCallFinished(const QXScriptVariable& value) = 0;
  virtual void SetTemporaryObject(QXScriptObject* object) = 0;

  uint32_t* GetRefCountWord() { return &m_refCount; }
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

 private:
  uint32_t m_refCount = 0;
};

using StackCallbackPointer = QXTSmartPointer<IStackCallback>;

}  // namespace QXScript
