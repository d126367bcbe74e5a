#include "QXScript/QXScriptInternalIFuncCallQuery.h"

#include "QXCore/IAssertionHandler.h"

QXScriptInternalIFuncCallQuery::~QXScriptInternalIFuncCallQuery() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXScript\\QXScriptInternalIFuncCallQuery", __LINE__, "Bad refcount");
}
