#pragma once
// Recast's memory: every block the library takes and gives back goes through
// the two functions installed here (start-up points them at the engine's
// memory manager). Before an install the library's own allocator is used.
// Install during single-threaded start-up only.

#include <cstddef>

class RecastAllocator {
 public:
  // size bytes, or null when out of memory.
  using AllocateFunction = void* (*)(size_t size);
  using FreeFunction = void (*)(void* block);

  // Routes the library's allocations to the two functions (both non-null);
  // installing the same pair again changes nothing.
  static void Install(AllocateFunction allocate, FreeFunction free);
  static bool IsInstalled();
  // Blocks taken through the installed functions and not yet given back.
  static long GetLiveBlocks();
};
