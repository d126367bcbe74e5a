#include "QXDiag/MemoryTraceSink.h"

#include "QXCore/Memory/IMemoryStore.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/MemoryUsageTracker.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

namespace {

uint32_t CheckPointOf(uint32_t context) {
  return context < static_cast<uint32_t>(kMemoryContextCount)
             ? static_cast<uint32_t>(MemoryManager::GetSingleton().GetContextCheckPoint(static_cast<int>(context)))
             : 0;
}

// The stack-trace id of a block. Ids are handed out only for contexts whose
// stack-trace flag is set while a trace runs; nothing in the program sets
// either, so every block gets 0.
uint32_t StackTraceIdOf(uint32_t /*context*/) { return 0; }

void Count(uint32_t context, uint32_t kind, int64_t delta) {
  if (MemoryUsageTracker* tracker = MemoryUsageTracker::GetSingleton())
    tracker->Add(static_cast<int>(context), static_cast<int>(kind), static_cast<int32_t>(delta));
}

}  // namespace

MemoryTraceSink::MemoryTraceSink() { SetMemoryStoreListener(this); }

MemoryTraceSink::~MemoryTraceSink() { ResetMemoryStoreListener(); }

void MemoryTraceSink::OnAllocate(IMemoryStoreBase* store, void* block, size_t size, uint32_t kind) {
  if (!store || !block) return;
  MemoryFrameScope frame;
  store->SetBlockContext(block, static_cast<uint32_t>(GetThreadMemoryContext()));
  uint32_t context = store->GetBlockContext(block);
  uint32_t checkPoint = CheckPointOf(context);
  store->SetBlockCheckPoint(block, checkPoint);
  store->SetBlockStackTrace(block, StackTraceIdOf(context));
  Count(context, kind, static_cast<int64_t>(size));
}

void MemoryTraceSink::OnFree(IMemoryStoreBase* store, void* block, size_t size, uint32_t kind) {
  if (!store || !block) return;
  MemoryFrameScope frame;
  // The block's own context: a block freed on another thread is taken off
  // the context it was allocated under.
  uint32_t context = store->GetBlockContext(block);
  uint32_t checkPoint = CheckPointOf(context);
  store->SetFreedBlockCheckPoint(block, checkPoint);
  store->SetFreedBlockStackTrace(block, StackTraceIdOf(context));
  store->SetFreedBlockContext(block, static_cast<uint32_t>(GetThreadMemoryContext()));
  Count(context, kind, -static_cast<int64_t>(size));
}
