#pragma once
// KitMemoryManager: the scene-graph kit's process-wide memory manager. It holds
// the allocator every kit allocation goes through. The engine creates its
// allocator at start-up, wraps it in a KitMemoryManager and installs it before
// any kit object exists; until then the kit falls back to the C heap.
// NiMalloc and its siblings are the kit's allocation entry points.

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiAllocator.h"

class KitMemoryManager {
 public:
  // Holds allocator (not owned; may be null, then the C heap serves). The flag is cleared.
  explicit KitMemoryManager(NiAllocator* allocator) : m_pAllocator(allocator) {}
  KitMemoryManager(const KitMemoryManager&) = delete;
  KitMemoryManager& operator=(const KitMemoryManager&) = delete;

  NiAllocator* GetAllocator() const { return m_pAllocator; }
  bool IsInitialized() const { return m_bInitialized; }

  // Makes manager the process-wide kit memory manager and runs the kit's memory
  // start-up: its allocator becomes the current allocator and is initialised.
  // Call once at start-up, before the kit allocates anything (a report is made
  // when blocks of the C-heap fallback are still alive). Not owned.
  static void Install(KitMemoryManager* manager);
  // Shuts the current allocator down and returns to the C-heap fallback.
  static void Uninstall();
  // The installed manager, or null.
  static KitMemoryManager* Get();

 private:
  NiAllocator* m_pAllocator;
  bool m_bInitialized = false;
};

// Zero-filled block of size bytes (16-byte aligned) for the kit; null only when memory is exhausted.
void* NiMalloc(size_t size);
// Frees a block from NiMalloc/NiRealloc (null is ignored).
void NiFree(void* memory);
// Resizes a block from NiMalloc (null allocates).
void* NiRealloc(void* memory, size_t size);
// Zero-filled block aligned to alignment (a power of two); free with NiAlignedFree.
void* NiAlignedMalloc(size_t size, size_t alignment);
void NiAlignedFree(void* memory);

// Base of kit classes allocated with new: their storage comes from the kit's
// allocator (as plain kit blocks: the allocator sees only malloc/free kinds).
class NiMemObject {
 public:
  static void* operator new(size_t size);
  static void* operator new[](size_t size);
  static void operator delete(void* memory);
  static void operator delete[](void* memory);
  static void* operator new(size_t, void* place) { return place; }
  static void operator delete(void*, void*) {}
};
