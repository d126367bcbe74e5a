/*
 * Manages the storage behind a small array that lives either in an inline buffer inside its owner
 * or in a block from the memory manager. One word carries both the capacity and a flag bit telling
 * which storage is in use, so heapData is read only when that flag is clear. Allocate starts from
 * the empty state, Reallocate moves to new storage while optionally opening a gap, and Free
 * returns to the empty state. Elements are relocated as raw bytes; no constructor or destructor
 * runs here.
 */
#include "QXCore/QXTSmallArray.h"

#include <cstring>

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

#define QX_SMALL_ARRAY_FILE "QXCore\\QXTSmallArray"

namespace {

// Raises count so that a heap block holds at least 16 bytes, rounding up: 12-byte elements give
// (16 + 11) / 12 = 2, so a request for 1 becomes 2. elementSize must not be zero.
uint32_t MinimumHeapCount(uint32_t count, uint32_t elementSize) {
  const uint32_t sixteenBytes = (16 + elementSize - 1) / elementSize;
  return count > sixteenBytes ? count : sixteenBytes;
}

void* AllocateHeapBuffer(uint64_t bytes) {
  MemoryFrameScope frame;
  return MemoryManager::GetSingleton().Allocate(static_cast<size_t>(bytes), 0, false);
}

void FreeHeapBuffer(void* block) {
  MemoryFrameScope frame;
  MemoryManager::GetSingleton().Deallocate(block, false);
}

}  // namespace

bool QXTSmallArrayHeapAllocatorBase::Allocate(uint32_t& capacityWord, void*& heapData, uint32_t count,
                                              uint32_t elementSize, uint32_t inlineSize) {
  const bool isInline = (capacityWord & kInlineBit) != 0;
  // Empty means the inline flag with capacity 0, or no flag with a null heap pointer.
  if ((isInline && (capacityWord & kCapacityMask) != 0) || (!isInline && heapData != nullptr)) {
    ReportAssertionFailure(QX_SMALL_ARRAY_FILE, __LINE__, "Buffer should be empty.");
    return false;
  }
  if (uint64_t(count) * elementSize <= inlineSize) {
    capacityWord = kInlineBit | (inlineSize / elementSize);
    return true;
  }
  const uint32_t capacity = MinimumHeapCount(count, elementSize);
  void* block = AllocateHeapBuffer(uint64_t(capacity) * elementSize);
  if (block == nullptr) {
    return false;
  }
  heapData = block;
  capacityWord = capacity;
  return true;
}

// The first frontCopy elements keep their index and the next backCopy move up by shift. With 2, 1
// and 3, old elements 2 to 4 land at 3 to 5 and slot 2 is left for the caller to fill.
bool QXTSmallArrayHeapAllocatorBase::Reallocate(uint32_t& capacityWord, void*& heapData, void* inlineBuffer,
                                                uint32_t minimumCount, uint32_t frontCopy, uint32_t shift,
                                                uint32_t backCopy, uint32_t elementSize, uint32_t inlineSize) {
  const bool wasInline = (capacityWord & kInlineBit) != 0;
  const uint32_t oldCapacity = capacityWord & kCapacityMask;
  void* oldBuffer = wasInline ? inlineBuffer : heapData;
  if (!wasInline && heapData == nullptr) {
    ReportAssertionFailure(QX_SMALL_ARRAY_FILE, __LINE__,
                           "Allocator is using an external buffer but the buffer is NULL");
    return false;
  }
  if (uint64_t(frontCopy) + backCopy > oldCapacity ||
      uint64_t(frontCopy) + shift + backCopy > (minimumCount > oldCapacity ? minimumCount : oldCapacity)) {
    ReportAssertionFailure(QX_SMALL_ARRAY_FILE, __LINE__, "Copy counts overflow alloc size.");
    return false;
  }
  void* newBuffer;
  uint32_t newWord;
  if (uint64_t(minimumCount) * elementSize <= inlineSize) {
    newBuffer = inlineBuffer;
    newWord = kInlineBit | (inlineSize / elementSize);
  } else {
    uint32_t capacity = MinimumHeapCount(minimumCount, elementSize);
    // Doubling in 64 bits cannot wrap before the clamp to the capacity bits. Growing from 10 to at
    // least 11 gives 20.
    const uint64_t doubled = uint64_t(oldCapacity) * 2;
    if (doubled > capacity) {
      capacity = doubled < kCapacityMask ? static_cast<uint32_t>(doubled) : kCapacityMask;
    }
    newBuffer = AllocateHeapBuffer(uint64_t(capacity) * elementSize);
    // Nothing has been changed yet, so on failure the array keeps its old buffer and contents.
    if (newBuffer == nullptr) {
      return false;
    }
    newWord = capacity;
  }
  uint8_t* target = static_cast<uint8_t*>(newBuffer);
  const uint8_t* source = static_cast<const uint8_t*>(oldBuffer);
  // Within the same buffer the front run is already in place; the back run
  // moves only when it shifts.
  if (newBuffer != oldBuffer && frontCopy > 0) {
    std::memcpy(target, source, size_t(frontCopy) * elementSize);
  }
  if ((newBuffer != oldBuffer || shift != 0) && backCopy > 0) {
    // Source and target overlap when the inline buffer is kept, hence memmove.
    std::memmove(target + size_t(frontCopy + shift) * elementSize, source + size_t(frontCopy) * elementSize,
                 size_t(backCopy) * elementSize);
  }
  if (!wasInline && oldBuffer != newBuffer) {
    FreeHeapBuffer(oldBuffer);
  }
  if (newBuffer != inlineBuffer) {
    heapData = newBuffer;
  }
  capacityWord = newWord;
  return true;
}

void QXTSmallArrayHeapAllocatorBase::Free(uint32_t& capacityWord, void*& heapData) {
  if ((capacityWord & kInlineBit) == 0) {
    if (heapData == nullptr) {
      ReportAssertionFailure(QX_SMALL_ARRAY_FILE, __LINE__, "freeing null buffer");
    } else {
      FreeHeapBuffer(heapData);
    }
  }
  // Leaves the state Allocate accepts as empty; the old heapData value stays but is ignored while
  // the flag is set.
  capacityWord = kInlineBit;
}
