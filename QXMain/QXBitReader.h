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
  uint32_t Read(uint32_t count);
  // The next count bits (1-31) without moving the reader; a count outside
  // 1-31 asserts "Invalid bit count in QXBitReader::Peek" and gives 0.
  uint32_t Peek(uint32_t count) const;
  // The next 32 bits; the reader stands in the next word at the same position.
  uint32_t ReadWord();

  const uint32_t* GetWord() const { return m_word; }
  uint32_t GetBitPosition() const { return m_bitPosition; }

 private:
  const uint32_t* m_word;
  uint32_t m_bitPosition;
};
