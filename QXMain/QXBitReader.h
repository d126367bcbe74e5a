#pragma once
// QXBitReader: reads bit fields of up to 31 bits, and whole 32-bit words,
// from a run of 32-bit words, taking bits from the least significant end of
// each word upwards; a field that runs past a word continues in the low
// bits of the next. The script machine's packed type records are read with
// it. Any thread; a reader belongs to one.

#include <cstdint>

class QXBitReader {
 public:
  QXBitReader(const uint32_t* words, uint32_t bitPosition = 0) : m_word(words), m_bitPosition(bitPosition & 31) {}

  // The next count bits (1-31), the reader moved past them. A count outside
  // 1-31 asserts "Invalid bit count in QXBitReader::Read" and reads nothing
  // (0, the reader stays): a shift by 32 or more has no defined result.
  // Always inline: the script interpreter reads its code through it field by field.
  [[gnu::always_inline]] uint32_t Read(uint32_t count) {
    if (count == 0 || count > 31) return ReportInvalidCount();
    uint32_t value = *m_word >> m_bitPosition;
    const uint32_t end = m_bitPosition + count;
    if (end >= 32) {
      // The field's upper bits come from the low bits of the next word.
      ++m_word;
      const uint32_t taken = 32 - m_bitPosition;
      if (taken < count) value |= *m_word << taken;
      m_bitPosition = end - 32;
    } else {
      m_bitPosition = end;
    }
    return value & ((1u << count) - 1u);
  }
  // The next count bits (1-31) without moving the reader; a count outside
  // 1-31 asserts "Invalid bit count in QXBitReader::Peek" and gives 0.
  uint32_t Peek(uint32_t count) const;
  // The next 32 bits; the reader stands in the next word at the same position.
  [[gnu::always_inline]] uint32_t ReadWord() {
    uint32_t value = *m_word >> m_bitPosition;
    ++m_word;
    if (m_bitPosition != 0) value |= *m_word << (32 - m_bitPosition);
    return value;
  }

  const uint32_t* GetWord() const { return m_word; }
  uint32_t GetBitPosition() const { return m_bitPosition; }

 private:
  // Asserts "Invalid bit count in QXBitReader::Read"; 0.
  static uint32_t ReportInvalidCount();

  const uint32_t* m_word;
  uint32_t m_bitPosition;
};
