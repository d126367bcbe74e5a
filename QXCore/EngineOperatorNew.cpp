/*
 * Forwards the request to the memory manager singleton with alignment argument 0.
 */
#include "QXCore/EngineOperatorNew.h"

#include "QXCore/Memory/MemoryManager.h"

void* EngineOperatorNew(size_t size) { return MemoryManager::GetSingleton().Allocate(size, 0, false); }
