#include "QXMain/QXBitReader.h"

#include "QXCore/IAssertionHandler.h"

uint32_t QXBitReader::Read(uint32_t count) {
  if (count == 0 || count > 31) {
    ReportAssertionFailure("QXMain\\QXBitReader", __LINE__, "Invalid bit count in QXBitReader::Read");
    return 0;
  }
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

uint32_t QXBitReader::ReadWord() {
  uint32_t value = *m_word >> m_bitPosition;
  ++m_word;
  if (m_bitPosition != 0) value |= *m_word << (32 - m_bitPosition);
  return value;
}

uint32_t QXBitReader::Peek(uint32_t count) const {
  if (count == 0 || count > 31) {
    ReportAssertionFailure("QXMain\\QXBitReader", __LINE__, "Invalid bit count in QXBitReader::Peek");
    return 0;
  }
  QXBitReader copy(*this);
  return copy.Read(count);
}
