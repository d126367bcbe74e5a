/*
 * Keeps readers and one writer apart with a single atomic word, where a failed try waits and
 * starts again, with no queue among the waiting threads.
 */
#include "QXResource/QXResourceReaderCountLock.h"

#include "Platform/Win32/Win32.h"

namespace QXResource {

void ReaderCountLock::Wait(uint32_t attempt) { Sleep(attempt < 10000 ? 0 : 1); }

void ReaderCountLock::EnterRead() {
  for (uint32_t attempt = 0;; ++attempt) {
    // Masking the writer bit makes the exchange fail while a writer is in: 0x80000000 gives an
    // expected value of 0, which does not match.
    uint32_t word = GetWord() & ~kWriterBit;
    if (__atomic_compare_exchange_n(&m_word, &word, word + 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      return;
    }
    Wait(attempt);
  }
}

void ReaderCountLock::LeaveRead() { __atomic_sub_fetch(&m_word, 1, __ATOMIC_SEQ_CST); }

bool ReaderCountLock::TryUpgrade() {
  uint32_t expected = 1;
  return __atomic_compare_exchange_n(&m_word, &expected, kWriterBit, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

void ReaderCountLock::LeaveWrite() { __atomic_store_n(&m_word, 0, __ATOMIC_SEQ_CST); }

void ReaderCountLock::EnterWrite() {
  for (uint32_t attempt = 0;; ++attempt) {
    uint32_t expected = 0;
    if (__atomic_compare_exchange_n(&m_word, &expected, kWriterBit, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      return;
    }
    Wait(attempt);
  }
}

}  // namespace QXResource
