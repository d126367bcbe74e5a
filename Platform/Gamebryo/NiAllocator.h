#pragma once
// NiAllocator: the interface through which the scene-graph kit takes all of
// its memory. The engine installs one implementation at start-up (see
// NiMemManager); the kit calls it through these virtual slots, in this order.
// Two families of entry points exist (the kit's own requests and requests
// made on behalf of outside code); the event type names each request's kind.

#include <cstddef>
#include <cstdint>

// Kinds of memory request, as numbered by the kit.
enum NiMemEventType : uint32_t {
  NI_UNKNOWN = 0,
  NI_OPER_NEW = 1,
  NI_OPER_NEW_ARRAY = 2,
  NI_OPER_DELETE = 3,
  NI_OPER_DELETE_ARRAY = 4,
  NI_MALLOC = 5,
  NI_REALLOC = 6,
  NI_ALIGNEDMALLOC = 7,
  NI_ALIGNEDREALLOC = 8,
  NI_FREE = 9,
  NI_ALIGNEDFREE = 10,
  NI_EXTERNALMALLOC = 11,
  NI_EXTERNALREALLOC = 12,
  NI_EXTERNALALIGNEDMALLOC = 13,
  NI_EXTERNALALIGNEDREALLOC = 14,
  NI_EXTERNALFREE = 15,
  NI_EXTERNALALIGNEDFREE = 16,
};

class NiAllocator {
 public:
  virtual ~NiAllocator() = default;

  // Slot 1: a block of size bytes (zero-filled by the engine's allocator).
  // size and alignment may be changed by the allocator to what it gave.
  virtual void* Allocate(size_t& size, size_t& alignment, NiMemEventType eventType, bool provideAccurateSizeOnDeallocate,
                         const char* file, int line, const char* function) = 0;
  // Slot 2: frees a block of this family.
  virtual void Deallocate(void* memory, NiMemEventType eventType, size_t sizeInBytes) = 0;
  // Slot 3: resizes a block; returns the new block.
  virtual void* Reallocate(void* memory, size_t& size, size_t& alignment, NiMemEventType eventType,
                           bool provideAccurateSizeOnDeallocate, size_t currentSize, const char* file, int line,
                           const char* function) = 0;
  // Slots 4-6: the same for the second family.
  virtual void* AllocateExternal(size_t& size, size_t& alignment, NiMemEventType eventType,
                                 bool provideAccurateSizeOnDeallocate, const char* file, int line,
                                 const char* function) = 0;
  virtual void DeallocateExternal(void* memory, NiMemEventType eventType, size_t sizeInBytes) = 0;
  virtual void* ReallocateExternal(void* memory, size_t& size, size_t& alignment, NiMemEventType eventType,
                                   bool provideAccurateSizeOnDeallocate, size_t currentSize, const char* file,
                                   int line, const char* function) = 0;
  // Slot 7: called once when the kit's memory manager starts.
  virtual void Initialize() = 0;
  // Slot 8: called when the kit's memory manager shuts down.
  virtual void Shutdown() = 0;
  // Slot 9: whether the address is one this allocator could have handed out.
  virtual bool VerifyAddress(const void* memory) = 0;
};
