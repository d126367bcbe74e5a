#include "QXScript/QXScriptStack.h"

#include "QXCore/IAssertionHandler.h"

QXScriptStack::~QXScriptStack() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXScript\\QXScriptStack", __LINE__, "Bad refcount");
}

void QXScriptStack::AddRef() { __atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST); }

void QXScriptStack::Release() {
  uint32_t count = GetRefCount();
  do {
    if (count == 0) {
      ReportAssertionFailure("QXScript\\QXScriptStack", __LINE__, "Bad refcount");
      return;
    }
  } while (!__atomic_compare_exchange_n(&m_refCount, &count, count - 1, true, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
  if (count == 1) delete this;
}
