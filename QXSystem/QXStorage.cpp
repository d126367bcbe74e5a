#include "QXSystem/QXStorage.h"

#include "QXCore/IAssertionHandler.h"

QXStorage::~QXStorage() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}
