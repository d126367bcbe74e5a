#pragma once
// QXBitWriter: writes bit fields of up to 31 bits, and whole 32-bit words,
// into a run of 32-bit words in the order QXBitReader reads them: from the
// least significant end of each word upwards, a field that runs past a word
// continuing in the low bits of the next. The bits written replace what was
// there; the caller sizes the run. Any thread; a writer belongs to one.

#include <cstdint>

class QXBitWriter {
 public:
  QXBitWriter(uint32_t* words, uint32_t bitPosition = 0) : m_word(words), m_bitPosition(bitPosition & 31) {}
  // Writes the low count bits (1-31) of value and moves past them. A count
  // outside 1-31 asserts "Invalid bit count for QXBitWriter::Write" and
  // writes nothing.
  void Write(uint32_t value, uint32_t count);
  // As Write without moving the writer ("Invalid bit count for
  // QXBitWriter::Poke"): patches a field written before from a copy of the
  // writer that stood there.
  void Poke(uint32_t value, uint32_t count) const;
  // Writes all 32 bits of value; the writer stands in the next word at the same position.
  void WriteWord(uint32_t value);
  uint32_t* GetWord() const { return m_word; }
  uint32_t GetBitPosition() const { return m_bitPosition; }

 private:
  void Store(uint32_t value, uint32_t count) const;

  uint32_t* m_word;
  uint32_t m_bitPosition;
};
