#pragma once
// The general heap over the system's virtual memory. The memory manager makes
// one, the "Default Heap" (200 MiB reserved, 150 MiB committed at once).

#include "QXCore/Memory/AbstractHeap.h"

class MemoryHeap : public AbstractHeap {
 public:
  static constexpr size_t kGranularity = 0x10000;

  // Reserves reservedSize and commits initialCommit at once. Without a range:
  // "Unable to allocate memory heap." and the process ends (exit code 0).
  MemoryHeap(size_t reservedSize, size_t initialCommit, const char* name, bool dumpsDisabled,
             bool decommitEnabled);
  // Frees the range; the heap holds nothing afterwards.
  ~MemoryHeap() override;

  char* ReserveMemory(size_t size, size_t initialCommit) override;
  void ReleaseMemory(char* base) override;
  size_t CommitMemory(char* base, size_t offset, size_t size) override;
  size_t DecommitMemory(char* base, size_t endOffset, size_t size) override;

  bool IsDestroyed() const { return m_destroyed; }

 private:
  bool m_destroyed = false;
};
