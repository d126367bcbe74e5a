/*
 * Decodes compressed visibility rows. RowReader turns the bit stream at a row offset into
 * alternating runs of equal bits; GetRowBit walks them to find one bit, DecodeRow to fill a
 * stretch of a bitmap. A row covers just the groups after its own, so DecodeFullLOSRow joins one
 * bit from each earlier group's row with the group's own row.
 */
#include "QRNShared/LOS/VLTLOSData.h"

#include <cstring>

#include "QRNShared/LOS/VLTLOSBits.h"
#include "QRNShared/LOS/VLTLOSQuadGrid.h"
#include "QXCore/QXAssert.h"

namespace {

constexpr const char* kCorruptRow = "Line-of-sight row data is corrupt";

// Walks the runs of one row, bounded by the end of the blob.
class RowReader {
 public:
  RowReader(const uint8_t* blob, uint32_t size, uint32_t rowOffset) : m_blob(blob), m_size(size) {
    if (blob == nullptr || rowOffset >= size) {
      m_failed = true;
      return;
    }
    m_orders[0] = blob[rowOffset] & 0xF;
    m_orders[1] = blob[rowOffset] >> 4;
    m_bit = (uint64_t(rowOffset) + 1) * 8;
    uint32_t first = 0;
    if (!ReadBit(first)) return;
    // The first stream bit is the inverse of the row's first bit; after that the value flips with
    // each run, so no run stores its value.
    m_value = first == 0 ? 1 : 0;
  }

  // The next run's value and length; false at the end of the data or on a bad code.
  bool NextRun(uint32_t& value, uint64_t& length) {
    if (m_failed) return false;
    const uint32_t k = m_orders[m_value];
    uint32_t zeros = 0;
    for (uint32_t bit = 0;;) {
      if (!ReadBit(bit)) return false;
      if (bit != 0) break;
      // Run lengths are 32-bit: more prefix zeros cannot come from the encoder.
      if (++zeros + k > 32) return Fail();
    }
    uint64_t s = 0;
    for (uint32_t i = 0; i < k + zeros; ++i) {
      uint32_t bit = 0;
      if (!ReadBit(bit)) return false;
      s |= uint64_t(bit) << i;
    }
    value = m_value;
    // Undoes WriteRunCode. With k = 1 and the bits 0 1 1 1, zeros is 1 and s is 3, so the length
    // is 4 + 3 - 2 + 1 = 6.
    length = (uint64_t(1) << (k + zeros)) + s - (uint64_t(1) << k) + 1;
    m_value ^= 1;
    return true;
  }

  bool HasFailed() const { return m_failed; }

 private:
  bool ReadBit(uint32_t& bit) {
    if ((m_bit >> 3) >= m_size) return Fail();
    bit = (m_blob[m_bit >> 3] >> (m_bit & 7)) & 1;
    ++m_bit;
    return true;
  }
  bool Fail() {
    m_failed = true;
    return false;
  }

  const uint8_t* m_blob;
  uint32_t m_size;
  uint64_t m_bit = 0;
  uint32_t m_orders[2] = {0, 0};
  uint32_t m_value = 0;
  bool m_failed = false;
};

}  // namespace

void VLTLOSData::SetRows(std::unique_ptr<uint8_t[]> blob, uint32_t size, uint16_t groupCount) {
  m_rows = std::move(blob);
  m_blobSize = m_rows != nullptr ? size : 0;
  m_groupCount = groupCount;
}

void VLTLOSData::SetNeighbourTable(std::unique_ptr<uint16_t[]> table) { m_neighbours = std::move(table); }

bool VLTLOSData::GetRowBit(uint32_t rowOffset, uint32_t j) const {
  RowReader reader(m_rows.get(), m_blobSize, rowOffset);
  uint64_t covered = 0;
  uint32_t value = 0;
  uint64_t length = 0;
  while (reader.NextRun(value, length)) {
    covered += length;
    // With runs of 3 zeros and 2 ones, j = 3 is passed over at covered = 3 and answered by the
    // ones at covered = 5.
    if (covered > j) return value != 0;
  }
  if (reader.HasFailed()) QX_REPORT(kCorruptRow);
  return false;
}

bool VLTLOSData::DecodeRow(uint32_t rowOffset, uint8_t* bitmap, uint32_t firstBit, uint32_t count) const {
  // Build stores no bytes for a row without bits, and its offset may equal the blob size, which
  // the reader would take as a failure.
  if (count == 0) return true;
  RowReader reader(m_rows.get(), m_blobSize, rowOffset);
  uint64_t done = 0;
  uint32_t value = 0;
  uint64_t length = 0;
  while (done < count && reader.NextRun(value, length)) {
    // Clipping keeps an overlong last run from writing beyond the count bits.
    const uint64_t end = done + length < count ? done + length : count;
    if (value != 0) {
      for (uint64_t i = done; i < end; ++i) SetBit(bitmap, uint32_t(firstBit + i), true);
    }
    done = end;
  }
  if (done < count) {
    QX_REPORT(kCorruptRow);
    return false;
  }
  return true;
}

std::unique_ptr<uint8_t[]> DecodeFullLOSRow(uint32_t n, const VLTLOSQuadGrid& grid, const VLTLOSData& data) {
  const uint32_t count = data.GetGroupCount();
  if (n >= count || count > grid.GetGroupCount()) {
    QX_REPORT("Line-of-sight row index is outside the quad groups");
    return nullptr;
  }
  const uint32_t bytes = (count + 7) / 8;
  std::unique_ptr<uint8_t[]> bitmap(new uint8_t[bytes]);
  std::memset(bitmap.get(), 0, bytes);
  for (uint32_t i = 0; i < n; ++i) {
    // Visibility is taken as mutual: for n = 5 and i = 2 this reads bit 2 of row 2, which stands
    // for group 2 + 1 + 2 = 5.
    if (data.GetRowBit(grid.GetRowOffset(i), n - i - 1)) SetBit(bitmap.get(), i, true);
  }
  SetBit(bitmap.get(), n, true);
  if (!data.DecodeRow(grid.GetRowOffset(n), bitmap.get(), n + 1, count - n - 1)) return nullptr;
  return bitmap;
}
