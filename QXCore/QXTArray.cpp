/*
 * Does the type-independent work of growing, opening and closing gaps in array buffers. The base
 * class decides from size and capacity whether a slot fits, and otherwise goes through the functor
 * to an allocator, which gets a new block, copies the elements across as raw bytes, releases the
 * old block and then records the new one. The size belongs to the base and the capacity to the
 * allocator, and the size is raised only once the room exists, so a failed growth leaves the array
 * as it was. After a successful growth, buffer pointers and capacities read earlier are stale and
 * must be fetched again.
 */
#include "QXCore/QXTArray.h"

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

namespace {

// Blocks of heap arrays: the memory manager's default alignment. The frame
// scope makes memory tracing attribute the block to the array's caller.
void* AllocateHeapBuffer(uint64_t bytes) {
  MemoryFrameScope frame;
  return MemoryManager::GetSingleton().Allocate(static_cast<size_t>(bytes), 0, false);
}

void FreeHeapBuffer(void* block) {
  MemoryFrameScope frame;
  MemoryManager::GetSingleton().Deallocate(block, false);
}

ScrapHeap* GetCallingThreadScrapHeap() { return MemoryManager::GetSingleton().GetThreadScrapHeap(); }

// Scrap buffers are aligned for pointer-sized elements (the 32-bit program
// used 4 bytes, the size of its pointers).
constexpr uint32_t kScrapAlignment = alignof(void*);

void* AllocateScrapBuffer(ScrapHeap* heap, uint64_t bytes) {
  // Without a heap the result is a null block, which the scrap allocator treats like any failed
  // allocation.
  if (heap == nullptr) {
    return nullptr;
  }
  return heap->Allocate(static_cast<size_t>(bytes), kScrapAlignment);
}

void FreeScrapBuffer(ScrapHeap* heap, void* block) {
  if (heap != nullptr) {
    heap->Deallocate(block);
  }
}

}  // namespace

// Exchanges raw bytes with no constructor or assignment run, so whatever the elements own simply
// changes place with them.
void SwapMemory(void* a, void* b, void* temporary, uint32_t byteCount) {
  std::memcpy(temporary, a, byteCount);
  std::memcpy(a, b, byteCount);
  std::memcpy(b, temporary, byteCount);
}

bool QXTArrayBase::AllocateInitial(IAllocatorFunctor& functor, uint32_t count, uint32_t elementSize) {
  if (count == 0) {
    return true;
  }
  return functor.Allocate(count, elementSize);
}

uint32_t QXTArrayBase::AddUninitialized(IAllocatorFunctor& functor, uint32_t capacity, uint32_t elementSize) {
  QX_ASSERT_FILE(QX_ARRAY_FILE, m_size <= capacity, "Array Overflow");
  // The old size is the new slot's index: size 3 of capacity 4 returns 3 and leaves size 4. The
  // slot holds no object until the caller constructs one.
  if (m_size < capacity) {
    return m_size++;
  }
  // Capacity 0 means there is no buffer yet, so there is nothing to copy. The heap allocator turns
  // this request for 1 into 4.
  if (capacity == 0) {
    if (!functor.Allocate(1, elementSize)) {
      return kInvalidIndex;
    }
    m_size = 1;
    return 0;
  }
  // All current elements form the front run. Asking for just one more is enough, because the
  // allocator picks the real growth step.
  if (!functor.Reallocate(m_size + 1, m_size, 0, 0, elementSize)) {
    return kInvalidIndex;
  }
  return m_size++;
}

bool QXTArrayBase::InsertUninitialized(IAllocatorFunctor& functor, void* buffer, uint32_t capacity, uint32_t index,
                                       uint32_t elementSize) {
  if (index > m_size || m_size > capacity) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Array overflow");
    return false;
  }
  if (index == m_size) {
    return AddUninitialized(functor, capacity, elementSize) != kInvalidIndex;
  }
  // Growing and opening the gap happen in one copy, so the tail moves only once. Inserting at 1
  // into a full buffer of 4 passes front 1, shift 1, back 3: element 0 stays and elements 1 to 3
  // land at 2 to 4.
  if (m_size == capacity) {
    if (!functor.Reallocate(m_size + 1, index, 1, m_size - index, elementSize)) {
      return false;
    }
    ++m_size;
    return true;
  }
  // The slot past the end is raw memory: count it before the move.
  ++m_size;
  // MoveItems checks both ranges against m_size, so the increment has to come first. With 4
  // elements and index 1 it moves 3 items from 1 to 2, which fits only in a size of 5.
  MoveItems(buffer, index + 1, index, m_size - 1 - index, elementSize);
  return true;
}

bool QXTArrayBase::SetAllocSize(IAllocatorFunctor& functor, uint32_t oldCapacity, uint32_t newCapacity,
                                uint32_t elementSize) {
  if (newCapacity >= kMaxCount) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "invalid new buffer size");
    return false;
  }
  // A request below the live size is reported and raised to that size, so no element is cut off.
  // As a result the Free branch below is reached only by an empty array.
  if (newCapacity < m_size) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Alloc size underflow");
    newCapacity = m_size;
  }
  // Also catches 0 requested with no buffer, which would otherwise make Free report a null buffer.
  if (newCapacity == oldCapacity) {
    return true;
  }
  if (newCapacity == 0) {
    functor.Free();
    return true;
  }
  // Counts as success: the larger buffer is kept.
  if (newCapacity < oldCapacity) {
    return true;
  }
  if (oldCapacity == 0) {
    return functor.Allocate(newCapacity, elementSize);
  }
  return functor.Reallocate(newCapacity, m_size, 0, 0, elementSize);
}

void QXTArrayBase::MoveItems(void* buffer, uint32_t destination, uint32_t source, uint32_t count,
                             uint32_t elementSize) {
  if (count == 0) {
    return;
  }
  // Each count is compared with the room left after its start, because a sum such as source +
  // count could wrap in 32 bits.
  if (source > m_size || count > m_size - source || destination > m_size || count > m_size - destination) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "move item over/underflow");
    return;
  }
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  // The ranges usually overlap when a gap is opened or closed, so memcpy would not do.
  std::memmove(bytes + static_cast<size_t>(destination) * elementSize,
               bytes + static_cast<size_t>(source) * elementSize, static_cast<size_t>(count) * elementSize);
}

namespace {

// Reports reallocation arguments that do not describe a growth of a buffer of
// capacity elements; false when the request cannot be carried out.
bool CheckGrowth(uint32_t capacity, uint32_t newCapacity, uint32_t frontCopy, uint32_t shift, uint32_t backCopy) {
  // Summed in 64 bits so that huge counts cannot wrap and pass. The runs must fit the old buffer,
  // and the runs plus the gap must fit the new one.
  const uint64_t copied = uint64_t(frontCopy) + shift + backCopy;
  if (copied > newCapacity || uint64_t(frontCopy) + backCopy > capacity) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Copy counts overflow alloc size.");
    return false;
  }
  return true;
}

// Copies the front and back runs of an old buffer into a new one.
void CopyRuns(void* newBuffer, const void* oldBuffer, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
              uint32_t elementSize) {
  uint8_t* target = static_cast<uint8_t*>(newBuffer);
  const uint8_t* source = static_cast<const uint8_t*>(oldBuffer);
  if (frontCopy > 0) {
    std::memcpy(target, source, static_cast<size_t>(frontCopy) * elementSize);
  }
  if (backCopy > 0) {
    // The shift elements between the runs stay uninitialised for the caller to construct.
    // CheckGrowth has bounded frontCopy + shift by the new capacity, so the 32-bit sum cannot
    // wrap.
    std::memcpy(target + static_cast<size_t>(frontCopy + shift) * elementSize,
                source + static_cast<size_t>(frontCopy) * elementSize, static_cast<size_t>(backCopy) * elementSize);
  }
}

// A first allocation through Reallocate: no runs may be given.
bool CheckFirstAllocation(uint32_t frontCopy, uint32_t shift, uint32_t backCopy) {
  // Tests all three counts before returning, so one bad call reports every wrong argument.
  bool ok = true;
  if (frontCopy != 0) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Front copy count should be 0");
    ok = false;
  }
  if (shift != 0) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Shift count should be 0");
    ok = false;
  }
  if (backCopy != 0) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Back copy count should be 0");
    ok = false;
  }
  return ok;
}

}  // namespace

bool QXTArrayHeapAllocator::Allocate(uint32_t count, uint32_t elementSize) {
  if (m_data != nullptr) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Buffer should be null.");
    return false;
  }
  const uint32_t capacity = count > 4 ? count : 4;
  void* block = AllocateHeapBuffer(uint64_t(capacity) * elementSize);
  if (block == nullptr) {
    return false;
  }
  // The members change only after the block is obtained, so a failure leaves the allocator empty
  // and usable.
  m_data = block;
  m_capacity = capacity;
  return true;
}

bool QXTArrayHeapAllocator::Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                                       uint32_t elementSize) {
  if (m_data == nullptr) {
    if (!CheckFirstAllocation(frontCopy, shift, backCopy)) {
      return false;
    }
    return Allocate(minimumCount, elementSize);
  }
  if (minimumCount <= m_capacity) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "New size smaller than old size");
    return false;
  }
  const uint64_t doubled = uint64_t(m_capacity) * 2;
  // Capacity 4 grows to 8 for a request of 5, but to 20 for a request of 20. Doubling is done in
  // 64 bits and capped at the largest 32-bit count.
  const uint32_t capacity = doubled > minimumCount ? static_cast<uint32_t>(doubled < 0xFFFFFFFFu ? doubled : 0xFFFFFFFFu)
                                                   : minimumCount;
  if (!CheckGrowth(m_capacity, capacity, frontCopy, shift, backCopy)) {
    return false;
  }
  void* block = AllocateHeapBuffer(uint64_t(capacity) * elementSize);
  if (block == nullptr) {
    return false;
  }
  // The old block must outlive the copy. No destructors run on it, since the copied bytes now are
  // the elements.
  CopyRuns(block, m_data, frontCopy, shift, backCopy, elementSize);
  FreeHeapBuffer(m_data);
  m_data = block;
  m_capacity = capacity;
  return true;
}

// Releases memory only; elements must have been destroyed before. The members are reset even after
// the null report.
void QXTArrayHeapAllocator::Free() {
  if (m_data == nullptr) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "freeing null buffer");
  } else {
    FreeHeapBuffer(m_data);
  }
  m_data = nullptr;
  m_capacity = 0;
}

namespace {

// Reports a scrap array that is used on another thread than the one whose
// scrap heap holds its buffer.
void CheckScrapThread(ScrapHeap* heap) {
  // This only reports; the caller carries on with the operation.
  if (heap != nullptr && heap != GetCallingThreadScrapHeap()) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Scrap array used inconsistently across threads.");
  }
}

}  // namespace

bool QXScrapArrayAllocator::Allocate(uint32_t count, uint32_t elementSize) {
  if (m_data != nullptr || m_heap != nullptr) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Should only be here when allocating for the first time");
    return false;
  }
  ScrapHeap* heap = GetCallingThreadScrapHeap();
  void* block = AllocateScrapBuffer(heap, uint64_t(count) * elementSize);
  if (block == nullptr) {
    return false;
  }
  m_heap = heap;
  m_data = block;
  m_capacity = count;
  return true;
}

bool QXScrapArrayAllocator::Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                                       uint32_t elementSize) {
  if (m_data == nullptr) {
    if (!CheckFirstAllocation(frontCopy, shift, backCopy)) {
      return false;
    }
    return Allocate(minimumCount, elementSize);
  }
  CheckScrapThread(m_heap);
  uint32_t capacity = 4;
  // A request of 5 gives 8. Doubling stops at 0x80000000, since the next step would wrap to 0; a
  // larger request is then taken as it is.
  while (capacity < minimumCount && capacity < 0x80000000u) {
    capacity *= 2;
  }
  if (capacity < minimumCount) {
    capacity = minimumCount;
  }
  // Nothing here demands that the new capacity exceed the old, only that the runs fit both
  // buffers.
  if (!CheckGrowth(m_capacity, capacity, frontCopy, shift, backCopy)) {
    return false;
  }
  ScrapHeap* heap = GetCallingThreadScrapHeap();
  void* block = AllocateScrapBuffer(heap, uint64_t(capacity) * elementSize);
  if (block == nullptr) {
    return false;
  }
  CopyRuns(block, m_data, frontCopy, shift, backCopy, elementSize);
  // The old block goes back to the heap it came from, so m_heap may be replaced only after this
  // call.
  FreeScrapBuffer(m_heap, m_data);
  m_heap = heap;
  m_data = block;
  m_capacity = capacity;
  return true;
}

void QXScrapArrayAllocator::Free() {
  if (m_data == nullptr) {
    ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "freeing null buffer");
  } else {
    CheckScrapThread(m_heap);
    FreeScrapBuffer(m_heap, m_data);
  }
  // Allocate insists on a null heap as well as null data, so both must be cleared before the array
  // can be filled again.
  m_heap = nullptr;
  m_data = nullptr;
  m_capacity = 0;
}
