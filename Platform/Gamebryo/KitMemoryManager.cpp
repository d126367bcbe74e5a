/*
 * Sends the kit's allocations and frees to the installed manager's allocator, or to a zero-filling
 * C-heap fallback when there is none. Both directions choose by reading one atomic pointer at the
 * time of the call, and a block carries no mark of who served it. A block therefore has to be
 * freed while the same side is in charge; Install checks the count of live fallback blocks for
 * this reason.
 */
#include "Platform/Gamebryo/KitMemoryManager.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Platform/Gamebryo/NiAssert.h"

namespace {

std::atomic<KitMemoryManager*> g_manager{nullptr};
// Blocks served by the C-heap fallback and not yet freed.
std::atomic<int64_t> g_fallbackBlocks{0};

// Null both when no manager is installed and when the manager holds no allocator; either way the
// callers use the C heap.
NiAllocator* CurrentAllocator() {
  KitMemoryManager* manager = g_manager.load(std::memory_order_acquire);
  return manager ? manager->GetAllocator() : nullptr;
}

void* FallbackAllocate(size_t size, size_t alignment) {
  // NiMalloc passes alignment 0, so this floor also keeps the division below from dividing by
  // zero.
  if (alignment < 16) alignment = 16;
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at 16 become 35 /
  // 16 * 16 = 32.
  size_t rounded = (size + alignment - 1) / alignment * alignment;
  // A zero-byte request still gets a real block, so null means failure.
  if (rounded == 0) rounded = alignment;
  void* block = std::aligned_alloc(alignment, rounded);
  if (block) {
    std::memset(block, 0, rounded);
    g_fallbackBlocks.fetch_add(1, std::memory_order_relaxed);
  }
  return block;
}

void FallbackFree(void* memory) {
  if (!memory) return;
  g_fallbackBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(memory);
}

void* AllocateThrough(size_t size, size_t alignment, NiMemEventType eventType) {
  if (NiAllocator* allocator = CurrentAllocator()) {
    return allocator->Allocate(size, alignment, eventType, false, __FILE__, __LINE__, __func__);
  }
  return FallbackAllocate(size, alignment);
}

void FreeThrough(void* memory, NiMemEventType eventType) {
  if (!memory) return;
  if (NiAllocator* allocator = CurrentAllocator()) {
    allocator->Deallocate(memory, eventType, static_cast<size_t>(-1));
    return;
  }
  FallbackFree(memory);
}

}  // namespace

void KitMemoryManager::Install(KitMemoryManager* manager) {
  if (!manager) return;
  if (g_fallbackBlocks.load(std::memory_order_relaxed) != 0) {
    NiAssert::Report(__FILE__, __LINE__, "Kit memory was allocated before the allocator was installed.");
  }
  g_manager.store(manager, std::memory_order_release);
  manager->m_bInitialized = true;
  if (manager->m_pAllocator) manager->m_pAllocator->Initialize();
}

void KitMemoryManager::Uninstall() {
  // The exchange hands the manager to a single caller, so a repeated or concurrent call finds null
  // and does not shut the allocator down again.
  KitMemoryManager* manager = g_manager.exchange(nullptr, std::memory_order_acq_rel);
  if (manager) {
    if (manager->m_pAllocator) manager->m_pAllocator->Shutdown();
    manager->m_bInitialized = false;
  }
}

KitMemoryManager* KitMemoryManager::Get() { return g_manager.load(std::memory_order_acquire); }

void* NiMalloc(size_t size) { return AllocateThrough(size, 0, NI_MALLOC); }

void NiFree(void* memory) { FreeThrough(memory, NI_FREE); }

void* NiRealloc(void* memory, size_t size) {
  if (!memory) return NiMalloc(size);
  if (NiAllocator* allocator = CurrentAllocator()) {
    size_t alignment = 0;
    return allocator->Reallocate(memory, size, alignment, NI_REALLOC, false, static_cast<size_t>(-1), __FILE__,
                                 __LINE__, __func__);
  }
  // aligned_alloc blocks may be resized with realloc; the fallback keeps its count.
  return std::realloc(memory, size ? size : 16);
}

void* NiAlignedMalloc(size_t size, size_t alignment) { return AllocateThrough(size, alignment, NI_ALIGNEDMALLOC); }

void NiAlignedFree(void* memory) { FreeThrough(memory, NI_ALIGNEDFREE); }

void* NiMemObject::operator new(size_t size) { return NiMalloc(size); }
void* NiMemObject::operator new[](size_t size) { return NiMalloc(size); }
void NiMemObject::operator delete(void* memory) { NiFree(memory); }
void NiMemObject::operator delete[](void* memory) { NiFree(memory); }
