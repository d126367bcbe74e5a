/*
 * Supplies an empty argument list by clearing whatever the caller's array held, and always
 * succeeds.
 */
#include "QXScript/NoArguments.h"

#include "QXCore/Memory/MemoryContextTracker.h"

namespace QXScript {

bool NoArguments::FillArguments(QXTArray<QXScriptVariable>& arguments) {
  MemoryContextTracker context(20, true, __FILE__, __LINE__);
  arguments.Clear(false);
  return true;
}

}  // namespace QXScript
