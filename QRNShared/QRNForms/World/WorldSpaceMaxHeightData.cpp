/*
 * Converts the maximum-height block between its sub-record bytes and a struct, accepting only a
 * size that agrees with the rectangle in the header.
 */
#include "QRNShared/QRNForms/World/WorldSpaceMaxHeightData.h"

#include <cstring>

#include "QRNShared/FormComponents/QRNRecordBuffer.h"

uint64_t WorldSpaceMaxHeightData::ExpectedSize(int16_t minimumX, int16_t minimumY, int16_t maximumX,
                                               int16_t maximumY) {
  // Both edges count: x from -2 to 1 gives width 4, y from 0 to 2 gives height 3, so 4 * 3 * 4 + 8
  // = 56 bytes. The subtraction is done in int; the cast then wraps, so the full range of 65536
  // positions becomes 0.
  const uint16_t width = uint16_t(maximumX - minimumX + 1);
  const uint16_t height = uint16_t(maximumY - minimumY + 1);
  return uint64_t(width) * uint64_t(height) * 4 + kHeaderSize;
}

std::unique_ptr<WorldSpaceMaxHeightData> WorldSpaceMaxHeightData::Parse(const uint8_t* data, uint32_t size, bool swap,
                                                                        uint64_t* expected) {
  if (expected != nullptr) *expected = 0;
  if (data == nullptr || size < kHeaderSize) return nullptr;
  auto block = std::make_unique<WorldSpaceMaxHeightData>();
  block->m_minimumX = int16_t(QRNRecordBuffer::GetUInt16(data, swap));
  block->m_minimumY = int16_t(QRNRecordBuffer::GetUInt16(data + 2, swap));
  block->m_maximumX = int16_t(QRNRecordBuffer::GetUInt16(data + 4, swap));
  block->m_maximumY = int16_t(QRNRecordBuffer::GetUInt16(data + 6, swap));
  const uint64_t wanted = ExpectedSize(block->m_minimumX, block->m_minimumY, block->m_maximumX, block->m_maximumY);
  if (expected != nullptr) *expected = wanted;
  // The size must match exactly; a longer sub-record is refused like a shorter one, and expected
  // still tells the caller the size wanted.
  if (wanted != size) return nullptr;
  block->m_entries.assign(data + kHeaderSize, data + size);
  return block;
}

std::vector<uint8_t> WorldSpaceMaxHeightData::Serialize(bool swap) const {
  std::vector<uint8_t> bytes(kHeaderSize + m_entries.size());
  QRNRecordBuffer::PutUInt16(bytes.data(), uint16_t(m_minimumX), swap);
  QRNRecordBuffer::PutUInt16(bytes.data() + 2, uint16_t(m_minimumY), swap);
  QRNRecordBuffer::PutUInt16(bytes.data() + 4, uint16_t(m_maximumX), swap);
  QRNRecordBuffer::PutUInt16(bytes.data() + 6, uint16_t(m_maximumY), swap);
  // The entries go out as they were read, whatever swap says. An empty vector may have a null data
  // pointer, which memcpy must not be given.
  if (!m_entries.empty()) std::memcpy(bytes.data() + kHeaderSize, m_entries.data(), m_entries.size());
  return bytes;
}
