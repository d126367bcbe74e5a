#pragma once
// The program's allocation operator: a block of size bytes from the memory
// manager with the default (16-byte) alignment, freed with
// MemoryManager::Deallocate (not aligned). Any thread may call it.

#include <cstddef>

[[nodiscard]] void* EngineOperatorNew(size_t size);
