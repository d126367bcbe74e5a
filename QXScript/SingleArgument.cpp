/*
 * Fills a call's argument array with one stored value, whatever size the array had before.
 */
#include "QXScript/SingleArgument.h"

#include "QXCore/Memory/MemoryContextTracker.h"

namespace QXScript {

bool SingleArgument::FillArguments(QXTArray<QXScriptVariable>& arguments) {
  MemoryContextTracker context(20, true, __FILE__, __LINE__);
  arguments.SetSize(1);
  arguments[0] = m_value;
  return true;
}

}  // namespace QXScript
