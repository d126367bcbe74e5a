/*
 * Packs bit fields into 32-bit words by read-modify-write, keeping the bits on both sides of a
 * field. Write and Poke check the count and share Store, which relies on that check.
 */
#include "QXMain/QXBitWriter.h"

#include "QXCore/IAssertionHandler.h"

// With position 28 and count 8, 0xAB puts 0xB in the top four bits of this word and 0xA in the low
// four of the next. The next word is touched only when the field crosses into it.
void QXBitWriter::Store(uint32_t value, uint32_t count) const {
  const uint64_t mask = ((uint64_t(1) << count) - 1u) << m_bitPosition;
  const uint64_t bits = (uint64_t(value) << m_bitPosition) & mask;
  m_word[0] = uint32_t((m_word[0] & ~mask) | bits);
  if (m_bitPosition + count > 32) m_word[1] = uint32_t((m_word[1] & ~(mask >> 32)) | (bits >> 32));
}

void QXBitWriter::Write(uint32_t value, uint32_t count) {
  if (count == 0 || count > 31) {
    ReportAssertionFailure("QXMain\\QXBitWriter", __LINE__, "Invalid bit count for QXBitWriter::Write");
    return;
  }
  Store(value, count);
  m_bitPosition += count;
  if (m_bitPosition >= 32) {
    ++m_word;
    m_bitPosition -= 32;
  }
}

void QXBitWriter::Poke(uint32_t value, uint32_t count) const {
  if (count == 0 || count > 31) {
    ReportAssertionFailure("QXMain\\QXBitWriter", __LINE__, "Invalid bit count for QXBitWriter::Poke");
    return;
  }
  Store(value, count);
}

void QXBitWriter::WriteWord(uint32_t value) {
  const uint64_t bits = uint64_t(value) << m_bitPosition;
  // At position 0 the value fills one word, and the word after it is left alone.
  if (m_bitPosition == 0) {
    m_word[0] = value;
  } else {
    const uint32_t keep = (1u << m_bitPosition) - 1u;
    m_word[0] = (m_word[0] & keep) | uint32_t(bits);
    m_word[1] = (m_word[1] & ~keep) | uint32_t(bits >> 32);
  }
  ++m_word;
}
