/*
 * Deletes the singleton; when there is none, delete receives null and does nothing.
 */
#include "QXHavok/phxPhantomOverlapListener.h"

#include "QXCore/Memory/MemoryContextTracker.h"

void phxPhantomOverlapListener::DeleteSingleton() {
  MemoryContextTracker memoryContext(53, false, __FILE__, __LINE__);
  delete GetSingletonOrNull();
}
