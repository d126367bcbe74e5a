#pragma once
// VLTLOSQuadGridSparse<Q>: the quad grid whose columns hold a table of
// block numbers (0xFFFF: an empty block) of ceil(X / 4) x ceil(Y / 4), each
// block 16 column entries in the block store; position (x, y) is entry
// ((x & 3) << 2) | (y & 3) of block [x >> 2][y >> 2]. Its stored dimensions
// are the table's; GetDimensions answers them times 4.

#include <cstdint>
#include <utility>
#include <vector>

#include "QRNShared/LOS/VLTLOSQuadGridDefault.h"

template <class Q>
class VLTLOSQuadGridSparse : public VLTLOSQuadGridDefault<Q> {
 public:
  static constexpr uint32_t kBlockEntries = 16;

  uint16_t GetColumnEntry(uint32_t gx, uint32_t gy) const override {
    const uint16_t block = this->m_columns[gx >> 2][gy >> 2];
    if (block == VLTLOSQuadGrid::kNone || (size_t(block) + 1) * kBlockEntries > m_blocks.size()) return VLTLOSQuadGrid::kNone;
    return m_blocks[size_t(block) * kBlockEntries + (((gx & 3) << 2) | (gy & 3))];
  }
  void GetDimensions(uint32_t& x, uint32_t& y) const override { x = this->m_dimX * 4, y = this->m_dimY * 4; }

  // Takes the block store (16 entries per block).
  void SetBlocks(std::vector<uint16_t> blocks) { m_blocks = std::move(blocks); }

 private:
  std::vector<uint16_t> m_blocks;
};
