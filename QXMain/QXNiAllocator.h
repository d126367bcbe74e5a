#pragma once
// QXNiAllocator: the engine's allocator for the scene-graph kit. Every kit
// request ends in MemoryManager, so kit objects live in the engine's heaps,
// memory contexts and statistics. Stateless; one instance exists for the
// whole run, created by CreateKitAllocator at start-up. Any thread.

#include "Platform/Gamebryo/NiAllocator.h"

class KitMemoryManager;

class QXNiAllocator : public NiAllocator {
 public:
  QXNiAllocator() = default;

  // Zero-filled block; event NI_ALIGNEDMALLOC (or the second family's
  // aligned kind) asks for the alignment behind the reference, anything else
  // is unaligned (an event of neither kind of the slot is reported first).
  void* Allocate(size_t& size, size_t& alignment, NiMemEventType eventType, bool provideAccurateSizeOnDeallocate,
                 const char* file, int line, const char* function) override;
  void Deallocate(void* memory, NiMemEventType eventType, size_t sizeInBytes) override;
  // Not zero-filled.
  void* Reallocate(void* memory, size_t& size, size_t& alignment, NiMemEventType eventType,
                   bool provideAccurateSizeOnDeallocate, size_t currentSize, const char* file, int line,
                   const char* function) override;
  void* AllocateExternal(size_t& size, size_t& alignment, NiMemEventType eventType,
                         bool provideAccurateSizeOnDeallocate, const char* file, int line,
                         const char* function) override;
  void DeallocateExternal(void* memory, NiMemEventType eventType, size_t sizeInBytes) override;
  void* ReallocateExternal(void* memory, size_t& size, size_t& alignment, NiMemEventType eventType,
                           bool provideAccurateSizeOnDeallocate, size_t currentSize, const char* file, int line,
                           const char* function) override;
  void Initialize() override {}
  void Shutdown() override {}
  bool VerifyAddress(const void*) override { return true; }

  // Start-up step: creates the one QXNiAllocator, wraps it in a new kit
  // memory manager (with no allocator when the allocation fails), installs
  // that as the kit's memory manager (which initialises the allocator) and
  // returns it. Call once, before the kit allocates. Lives to the end.
  static KitMemoryManager* CreateKitAllocator();
};
