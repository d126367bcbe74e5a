#pragma once
// VLTLOSQuadInterior: the packed word of one quad group of an interior cell.
// Bits 0-9 the base height / 16, bits 10-12 (height - 64) / 16, bits 14-31
// the byte offset of the group's row in the rows blob. Heights are game
// units above the owning grid's minimum corner.

#include <cstdint>

class VLTLOSQuadInterior {
 public:
  static constexpr uint32_t kGranularity = 16;
  static constexpr uint32_t kMinimumHeight = 64;

  // Packs the word; each bad value is reported and packed as given.
  void Set(uint32_t base, uint32_t height, uint32_t offset);
  // base <= z <= base + 64 + height field x 16.
  bool Contains(uint32_t z) const;
  uint32_t GetBase() const { return (m_word & 0x3FF) * kGranularity; }
  uint32_t GetHeight() const { return kMinimumHeight + ((m_word >> 10) & 7) * kGranularity; }
  uint32_t GetRowOffset() const { return m_word >> 14; }

  uint32_t m_word = 0;
};

// The packing of a first word shared by interior and exterior groups.
uint32_t PackLOSQuadWord(uint32_t base, uint32_t height, uint32_t offset);
