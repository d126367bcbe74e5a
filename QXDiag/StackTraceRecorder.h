#pragma once
// A compact store of many call stacks. Stacks that share their outer frames
// share the entries that hold them: each distinct stack suffix is kept once
// and found again by hashing, so recording costs a few probes and never
// allocates. Capacity is fixed at 262,144 entries (18-bit indices); when it
// runs out the recorder keeps what fits and warns. Any thread may record.
//
// An entry is a frame (a return address, at least 0x40000) or a continuation
// (an entry index below 0x40000). A stack is named by the index of its
// innermost frame's entry; reading goes down from there (index, index - 1, ...)
// and jumps at continuations, until it reaches index 0.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTSingleton.h"

#include <cstddef>
#include <cstdint>

class StackTraceRecorder : public QXTSingletonExplicit<StackTraceRecorder> {
 public:
  static constexpr uint32_t kEntryCount = 0x40000;
  static constexpr uint32_t kIndexMask = 0x3FFFF;
  static constexpr uint32_t kSlotCount = 0x40000;
  static constexpr uint32_t kSlotBits = 18;
  static constexpr size_t kSlotTableBytes = kSlotCount * kSlotBits / 8;  // 589,824
  static constexpr uint32_t kMaxFrames = 99;

  StackTraceRecorder();
  ~StackTraceRecorder();
  StackTraceRecorder(const StackTraceRecorder&) = delete;
  StackTraceRecorder& operator=(const StackTraceRecorder&) = delete;

  // Stores a stack (frames[0] the innermost return address, count 1 to 99)
  // and returns its index; the same stack always gets the same index. 0 for
  // any other count or a frame address below 0x40000 (reported).
  uint32_t Record(const uint64_t* frames, uint32_t count);
  // Copies up to capacity frames of the stack with that index, innermost
  // first, and returns how many were copied (0 for index 0 or out of range).
  uint32_t GetStack(uint32_t index, uint64_t* frames, uint32_t capacity) const;
  // Entries in use, the reserved entry 0 included.
  uint32_t GetUsedCount() const { return m_used; }

  // The hash of each suffix frames[i..count-1] into hashes[i].
  static void HashSuffixes(const uint64_t* frames, uint32_t count, uint32_t* hashes);

 private:
  uint32_t GetSlot(uint32_t slot) const;
  void SetSlot(uint32_t slot, uint32_t value);
  // Whether the chain from entry index holds exactly frames[0..count-1] and ends at index 0.
  bool ChainEquals(uint32_t index, const uint64_t* frames, uint32_t count) const;
  // The stored suffix of frames from first on that matches, or 0.
  uint32_t FindSuffix(uint32_t hash, const uint64_t* frames, uint32_t count) const;
  void InsertSlot(uint32_t hash, uint32_t index);

  QXSpinLock m_lock;
  uint32_t m_used = 1;  // entry 0 is the end of every chain
  uint64_t* m_entries;  // kEntryCount
  uint8_t* m_slots;     // kSlotTableBytes (+ padding for unaligned reads)
};
