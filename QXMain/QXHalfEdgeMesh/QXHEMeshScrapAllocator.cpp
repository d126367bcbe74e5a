#include "QXMain/QXHalfEdgeMesh/QXHEMeshScrapAllocator.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXHalfEdgeMesh/InvalidTopologyException.h"

#include <cstdint>

namespace {
constexpr const char* kAllocatorFile = "QXMain\\QXHalfEdgeMesh\\QXHEMeshScrapAllocator";
constexpr const char* kExhausted = "QXHEMesh internal heap exhausted.";
}  // namespace

void* QXHEMeshScrapAllocatorBase::Allocate(ZeroOverheadHeap* heap, size_t size) {
  QX_ASSERT_FILE(kAllocatorFile, heap != nullptr, "QXHEMeshScrapAllocator needs a heap to use.");
  if (heap == nullptr) throw InvalidTopologyException{kExhausted};
  // Each block follows a 4-byte header: the block is aligned when the heap's
  // top sits at 4 mod 8, and a size of 8k + 4 keeps it there for the next.
  if (reinterpret_cast<uintptr_t>(heap->GetTop()) % 8 != 4) {
    if (heap->HeapAllocate(0, 0) == nullptr) throw InvalidTopologyException{kExhausted};
  }
  const size_t padded = size <= 4 ? 4 : ((size - 4 + 7) & ~static_cast<size_t>(7)) + 4;
  void* block = heap->HeapAllocate(padded, 8);
  if (block == nullptr) throw InvalidTopologyException{kExhausted};
  return block;
}
