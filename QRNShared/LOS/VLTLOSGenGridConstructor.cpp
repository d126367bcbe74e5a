/*
 * Encodes visibility rows as run-length codes and packs column tables into blocks. CompressRow
 * tries the code orders with MeasureRow, which runs WriteStream on a counting writer; EncodeRow
 * then runs the same WriteStream on the real buffer, so measured and written sizes agree.
 * MakeSparseColumns works apart from these and swaps the caller's table only if the packed form is
 * smaller.
 */
#include "QRNShared/LOS/VLTLOSGenGridConstructor.h"

#include <cstring>
#include <vector>

#include "QRNShared/LOS/VLTLOSBitWriter.h"
#include "QRNShared/LOS/VLTLOSBits.h"
#include "QXCore/QXAssert.h"

namespace {

uint32_t SignificantBits(uint32_t value) {
  uint32_t bits = 0;
  while (value != 0) ++bits, value >>= 1;
  return bits;
}

// Length 10 with order 2: length - 1 is 9, b = (9 >> 2) + 1 = 3 and j = 2, so the bits are 0, 1,
// then 1 0 (the low two bits of 9, lowest first), then 1 (the low bit of 3). The top bit of b is
// not written, as the count of leading zeros implies it.
void WriteRunCode(VLTLOSBitWriter& writer, uint32_t length, uint32_t order) {
  const uint32_t b = ((length - 1) >> order) + 1;
  // b is at least 1 for a run of one or more bits, so j - 1 can't wrap.
  const uint32_t j = SignificantBits(b);
  writer.WriteBits(0, j - 1);
  writer.WriteBits(1, 1);
  writer.WriteBits(length - 1, order);
  writer.WriteBits(b, j - 1);
}

// The stream of the row (everything after the header byte).
void WriteStream(VLTLOSBitWriter& writer, const uint8_t* bits, uint32_t n, const uint8_t orders[2]) {
  if (n == 0) return;
  writer.WriteBits(GetBit(bits, 0) ? 0 : 1, 1);
  uint32_t start = 0;
  while (start < n) {
    const bool value = GetBit(bits, start);
    uint32_t end = start + 1;
    while (end < n && GetBit(bits, end) == value) ++end;
    WriteRunCode(writer, end - start, orders[value ? 1 : 0] & 0xF);
    start = end;
  }
}

// The size in bits of the row with the orders, without storing it.
uint32_t MeasureRow(const uint8_t* bits, uint32_t n, const uint8_t orders[2]) {
  VLTLOSBitWriter counter(nullptr, 0, true);
  WriteStream(counter, bits, n, orders);
  return 8 + counter.GetBitCount();
}

}  // namespace

uint32_t VLTLOSGenGridConstructor::EncodeRow(const uint8_t* bits, uint32_t n, uint8_t* out, uint32_t outSize,
                                             const uint8_t orders[2]) {
  if (out != nullptr) std::memset(out, 0, outSize);
  VLTLOSBitWriter writer(out, outSize);
  writer.WriteBits(uint32_t(orders[0] & 0xF) | (uint32_t(orders[1] & 0xF) << 4), 8);
  if (outSize <= 1) QX_REPORT("Bitwriter is writing outside the buffer");
  WriteStream(writer, bits, n, orders);
  return writer.GetBitCount();
}

uint32_t VLTLOSGenGridConstructor::CompressRow(const uint8_t* bits, uint32_t n, uint8_t* out, uint32_t outSize) {
  uint8_t best[2] = {0, 0};
  for (uint32_t which = 0; which < 2; ++which) {
    uint32_t bestSize = 0;
    for (uint8_t order = 0; order < 16; ++order) {
      uint8_t trial[2] = {0, 0};
      // An order changes just the codes of its own kind of run, so each can be searched while the
      // other stays 0: 32 measurements instead of 256 pairs.
      trial[which] = order;
      const uint32_t size = MeasureRow(bits, n, trial);
      if (order == 0 || size < bestSize) bestSize = size, best[which] = order;
    }
  }
  return (EncodeRow(bits, n, out, outSize, best) + 7) / 8;
}

bool VLTLOSGenGridConstructor::MakeSparseColumns(std::vector<std::vector<uint16_t>>& columns, uint32_t& dimX,
                                                 uint32_t& dimY, std::vector<uint16_t>& blocks) {
  const uint32_t tableX = (dimX + 3) / 4, tableY = (dimY + 3) / 4;
  std::vector<std::vector<uint16_t>> table(tableX, std::vector<uint16_t>(tableY, 0xFFFF));
  blocks.clear();
  for (uint32_t x = 0; x < dimX && x < columns.size(); ++x) {
    for (uint32_t y = 0; y < dimY && y < columns[x].size(); ++y) {
      const uint16_t entry = columns[x][y];
      if (entry == 0xFFFF) continue;
      uint16_t& block = table[x >> 2][y >> 2];
      if (block == 0xFFFF) {
        // Block numbers share the 16-bit table with 0xFFFF for none.
        if (blocks.size() / 16 >= 0xFFFF) {
          blocks.clear();
          return false;
        }
        block = uint16_t(blocks.size() / 16);
        blocks.resize(blocks.size() + 16, 0xFFFF);
      }
      // Entry x = 6, y = 9 belongs to table[1][2] and takes slot (2 << 2) | 1 = 9 of that block.
      blocks[size_t(block) * 16 + (((x & 3) << 2) | (y & 3))] = entry;
    }
  }
  // For 16 x 16 columns the dense form takes 512 bytes. With 14 used blocks the packed form takes
  // (16 + 224) * 2 = 480 and wins; with 15 it reaches 512, and the tie keeps the dense form.
  const uint64_t sparseBytes = (uint64_t(tableX) * tableY + blocks.size()) * 2;
  const uint64_t denseBytes = uint64_t(dimX) * dimY * 2;
  if (!(sparseBytes < denseBytes)) {
    blocks.clear();
    return false;
  }
  columns = std::move(table);
  dimX = tableX;
  dimY = tableY;
  return true;
}
