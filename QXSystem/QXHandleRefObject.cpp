#include "QXSystem/QXHandleRefObject.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"

#define QX_HANDLE_REF_OBJECT_FILE "QXMain\\QXHandleRefObject"

void QXHandleRefObject::IncRefCount() {
  if ((GetWord() & kCountMask) == kCountMask) {
    ReportAssertionFailure(QX_HANDLE_REF_OBJECT_FILE, __LINE__,
                           "QXHandleRefObject - IncRefCount is about to cause refcount wraparound to 0.");
    return;
  }
  const uint32_t word = static_cast<uint32_t>(InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_word)));
  if ((word & kCountMask) == 0) {
    ReportAssertionFailure(QX_HANDLE_REF_OBJECT_FILE, __LINE__,
                           "QXHandleRefObject - IncRefCount caused refcount wraparound to 0!");
  }
}

void QXHandleRefObject::DecRefCount() {
  if ((GetWord() & kCountMask) == 0) {
    ReportAssertionFailure(QX_HANDLE_REF_OBJECT_FILE, __LINE__,
                           "QXHandleRefObject - DecRefCount called with refcount already 0.");
    return;
  }
  const uint32_t word = static_cast<uint32_t>(InterlockedDecrement(reinterpret_cast<volatile LONG*>(&m_word)));
  if ((word & kCountMask) == 0) {
    DeleteThis();
  }
}

void QXHandleRefObject::DeleteThis() { delete this; }
