/*
 * Turns kit memory requests into MemoryManager calls. Each of the six overrides opens a
 * MemoryFrameScope, reduces the event type to an aligned flag with IsAligned and passes it to one
 * of three shared helpers. The ordinary and external families differ only in the event pair they
 * accept. CreateKitAllocator builds and installs the objects that connect the kit to these
 * overrides.
 */
#include "QXMain/QXNiAllocator.h"

#include <cstring>
#include <new>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

namespace {

constexpr const char* kSourceFile = "Gamebryo\\CoreLibs\\NiSystem\\QXNiAllocator";

// Each entry point raises the thread's memory call depth for its whole run.

// Whether the request of a slot is aligned: the slot's aligned event says
// yes, its unaligned event no; anything else is reported and served unaligned.
bool IsAligned(NiMemEventType eventType, NiMemEventType unaligned, NiMemEventType aligned) {
  // The pair belongs to one slot: NI_ALIGNEDMALLOC gives true in Allocate, but in Reallocate it
  // matches neither event, so it is reported and yields false.
  if (eventType == aligned) return true;
  if (eventType != unaligned) ReportAssertionFailure(kSourceFile, __LINE__, "Unexpected event type");
  return false;
}

void* AllocateZeroed(size_t size, size_t alignment, bool aligned) {
  void* block =
      MemoryManager::GetSingleton().Allocate(size, aligned ? static_cast<uint32_t>(alignment) : 0, aligned);
  // A failed allocation returns null, so the block is tested before the fill.
  if (block && size != 0) std::memset(block, 0, size);
  return block;
}

void Free(void* memory, bool aligned) {
  MemoryManager::GetSingleton().Deallocate(memory, aligned);
}

// For an unaligned event the alignment is passed as 0, whatever the caller's reference holds.
// Bytes gained by growing are not cleared here.
void* Resize(void* memory, size_t size, size_t alignment, bool aligned) {
  return MemoryManager::GetSingleton().Reallocate(memory, size, aligned ? static_cast<uint32_t>(alignment) : 0,
                                                  aligned);
}

}  // namespace

void* QXNiAllocator::Allocate(size_t& size, size_t& alignment, NiMemEventType eventType, bool, const char*, int,
                              const char*) {
  // Declared first so that IsAligned, with any report it makes, also runs at the raised depth.
  MemoryFrameScope frame;
  return AllocateZeroed(size, alignment, IsAligned(eventType, NI_MALLOC, NI_ALIGNEDMALLOC));
}

void QXNiAllocator::Deallocate(void* memory, NiMemEventType eventType, size_t) {
  MemoryFrameScope frame;
  Free(memory, IsAligned(eventType, NI_FREE, NI_ALIGNEDFREE));
}

void* QXNiAllocator::Reallocate(void* memory, size_t& size, size_t& alignment, NiMemEventType eventType, bool,
                                size_t, const char*, int, const char*) {
  MemoryFrameScope frame;
  return Resize(memory, size, alignment, IsAligned(eventType, NI_REALLOC, NI_ALIGNEDREALLOC));
}

void* QXNiAllocator::AllocateExternal(size_t& size, size_t& alignment, NiMemEventType eventType, bool, const char*,
                                      int, const char*) {
  MemoryFrameScope frame;
  return AllocateZeroed(size, alignment, IsAligned(eventType, NI_EXTERNALMALLOC, NI_EXTERNALALIGNEDMALLOC));
}

void QXNiAllocator::DeallocateExternal(void* memory, NiMemEventType eventType, size_t) {
  MemoryFrameScope frame;
  Free(memory, IsAligned(eventType, NI_EXTERNALFREE, NI_EXTERNALALIGNEDFREE));
}

void* QXNiAllocator::ReallocateExternal(void* memory, size_t& size, size_t& alignment, NiMemEventType eventType,
                                        bool, size_t, const char*, int, const char*) {
  MemoryFrameScope frame;
  return Resize(memory, size, alignment, IsAligned(eventType, NI_EXTERNALREALLOC, NI_EXTERNALALIGNEDREALLOC));
}

KitMemoryManager* QXNiAllocator::CreateKitAllocator() {
  // Both objects are placed in blocks taken straight from MemoryManager, so building them does not
  // need the kit manager, which is installed last.
  void* block = MemoryManager::GetSingleton().Allocate(sizeof(QXNiAllocator), 0, false);
  QXNiAllocator* allocator = block ? new (block) QXNiAllocator : nullptr;
  void* managerBlock = MemoryManager::GetSingleton().Allocate(sizeof(KitMemoryManager), 0, false);
  auto* manager = new (managerBlock) KitMemoryManager(allocator);
  KitMemoryManager::Install(manager);
  return manager;
}
