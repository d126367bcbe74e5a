/*
 * Sits between Recast and the installed pair of functions: Recast gets the two wrappers, which
 * call the pair and keep an atomic count of live blocks.
 */
#include "Platform/Recast/RecastAllocator.h"

#include <atomic>

#include <recastnavigation/RecastAlloc.h>

namespace {

RecastAllocator::AllocateFunction g_allocate = nullptr;
RecastAllocator::FreeFunction g_free = nullptr;
std::atomic<long> g_liveBlocks{0};

void* AllocateForRecast(size_t size, rcAllocHint) {
  void* block = g_allocate(size);
  // A failed allocation is not counted, matching the null frees skipped below.
  if (block != nullptr) g_liveBlocks.fetch_add(1);
  return block;
}

void FreeForRecast(void* block) {
  // The library frees null pointers through here too.
  if (block == nullptr) return;
  g_liveBlocks.fetch_sub(1);
  g_free(block);
}

}  // namespace

void RecastAllocator::Install(AllocateFunction allocate, FreeFunction free) {
  if (allocate == nullptr || free == nullptr) return;
  if (allocate == g_allocate && free == g_free) return;
  // Set before the wrappers are registered, since they call both pointers unchecked.
  g_allocate = allocate;
  g_free = free;
  rcAllocSetCustom(&AllocateForRecast, &FreeForRecast);
}

bool RecastAllocator::IsInstalled() { return g_allocate != nullptr; }

long RecastAllocator::GetLiveBlocks() { return g_liveBlocks.load(); }
