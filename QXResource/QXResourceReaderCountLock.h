#pragma once
// The reader-count word of the name cache's top table and of the entry
// tables: bits 0-30 count readers, bit 31 marks the one writer. A writer is
// made only from the state "exactly one reader (the caller)", so a reader
// that finds nothing can turn itself into the writer when it is alone.
// Waiting yields (Sleep 0) for the first 10,000 tries and then sleeps 1 ms.

#include <cstdint>

namespace QXResource {

class ReaderCountLock {
 public:
  static constexpr uint32_t kWriterBit = 0x80000000u;

  constexpr ReaderCountLock() = default;
  ReaderCountLock(const ReaderCountLock&) = delete;
  ReaderCountLock& operator=(const ReaderCountLock&) = delete;

  void EnterRead();
  void LeaveRead();
  // From the caller's own read hold to the write hold; false (still a
  // reader) when other readers are in.
  [[nodiscard]] bool TryUpgrade();
  // Leaves the write hold (the word becomes 0).
  void LeaveWrite();
  // Takes the write hold without a read hold first (waits for 0).
  void EnterWrite();
  uint32_t GetWord() const { return __atomic_load_n(&m_word, __ATOMIC_SEQ_CST); }

  static void Wait(uint32_t attempt);

 private:
  uint32_t m_word = 0;
};

}  // namespace QXResource
