/*
 * Destroying a state with a non-zero reference count reports an assertion.
 */
#include "QRNShared/misc/QRNCameraState.h"

#include "QXCore/IAssertionHandler.h"

QRNCameraState::~QRNCameraState() {
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
}
