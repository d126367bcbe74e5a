#pragma once
// Internal to Platform/Recast: a library structure made in a block of the
// library's allocator. The library's own makers construct into the block
// without looking at it, so a failed allocation would be written through;
// this one answers null instead. The library's free functions destroy and
// free such a structure as they do their own.

#include <new>

#include <recastnavigation/RecastAlloc.h>

template <class T>
T* AllocateRecastObject() {
  void* block = rcAlloc(sizeof(T), RC_ALLOC_PERM);
  return block != nullptr ? new (block) T : nullptr;
}
