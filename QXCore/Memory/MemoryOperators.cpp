// The program-wide allocation operators: every form of global new and delete
// ends in MemoryManager::Allocate and MemoryManager::Deallocate. Without
// exceptions, a request that cannot be met at all is a fatal error.

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"

#include <cstdlib>
#include <new>

namespace {

// Should FatalError return, abort still ends the process, as noreturn promises, so AllocateOrDie
// never hands out null.
[[noreturn]] void OutOfMemory() {
  GetAssertionHandler()->FatalError("MemoryManager - Out of Memory");
  std::abort();
}

// Backs the forms without nothrow, whose callers may assume a non-null result, so failure ends the
// process here. A request of 0 bytes passes the test, because Allocate answers it with a non-null
// marker.
inline void* AllocateOrDie(std::size_t size, uint32_t alignment, bool aligned) {
  void* block = MemoryManager::GetSingleton().Allocate(size, alignment, aligned);
  if (!block) OutOfMemory();
  return block;
}

// Raises small alignments to 4: 1 and 2 become 4, while 64 stays 64. The result is never the 0
// that Allocate reads as its 16-byte default.
inline uint32_t Alignment(std::align_val_t alignment) {
  const auto value = static_cast<std::size_t>(alignment);
  return static_cast<uint32_t>(value < 4 ? 4 : value);
}

}  // namespace

// Alignment 0 asks for the 16-byte default. The false flag has to match the one that the unaligned
// delete forms pass.
void* operator new(std::size_t size) { return AllocateOrDie(size, 0, false); }
void* operator new[](std::size_t size) { return AllocateOrDie(size, 0, false); }
// The nothrow forms bypass AllocateOrDie and hand a null to the caller, who must test for it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return MemoryManager::GetSingleton().Allocate(size, 0, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return MemoryManager::GetSingleton().Allocate(size, 0, false);
}
// The true flag pairs with the align_val_t forms of delete.
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrDie(size, Alignment(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrDie(size, Alignment(alignment), true);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return MemoryManager::GetSingleton().Allocate(size, Alignment(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return MemoryManager::GetSingleton().Allocate(size, Alignment(alignment), true);
}

void operator delete(void* block) noexcept { MemoryManager::GetSingleton().Deallocate(block, false); }
void operator delete[](void* block) noexcept { MemoryManager::GetSingleton().Deallocate(block, false); }
// The size is dropped, since Deallocate takes just the block and the flag.
void operator delete(void* block, std::size_t) noexcept { MemoryManager::GetSingleton().Deallocate(block, false); }
void operator delete[](void* block, std::size_t) noexcept { MemoryManager::GetSingleton().Deallocate(block, false); }
void operator delete(void* block, const std::nothrow_t&) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, false);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, false);
}
// The alignment value is not needed to free; only the aligned flag is passed on, as the aligned
// new forms gave it to Allocate.
void operator delete(void* block, std::align_val_t) noexcept { MemoryManager::GetSingleton().Deallocate(block, true); }
void operator delete[](void* block, std::align_val_t) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, true);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, true);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, true);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, true);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  MemoryManager::GetSingleton().Deallocate(block, true);
}
