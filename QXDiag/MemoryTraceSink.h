#pragma once
// The memory trace's allocation listener. Once created it sees every heap
// block the memory manager hands out or takes back, on the allocating or
// freeing thread: it stamps each new block with the thread's memory context
// and keeps the usage tracker's per-context byte counts up to date. Call
// stacks are recorded only while a trace is active, which the editor never
// starts.

#include "QXCore/Memory/IMemoryStoreListener.h"
#include "QXCore/QXTSingleton.h"

class MemoryTraceSink : public IMemoryStoreListener, public QXTSingletonSDM<MemoryTraceSink> {
 public:
  // Becomes the memory manager's listener.
  MemoryTraceSink();
  // Gives the manager its default listener back.
  ~MemoryTraceSink() override;

  void OnAllocate(IMemoryStoreBase* store, void* block, size_t size, uint32_t kind) override;
  void OnFree(IMemoryStoreBase* store, void* block, size_t size, uint32_t kind) override;
};
