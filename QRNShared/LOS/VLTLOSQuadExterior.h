#pragma once
// VLTLOSQuadExterior: the two packed words of one quad group of an exterior
// cell (a 2 x 2 block of quads). The first word is an interior word whose
// base is the lowest sub-quad's; the second holds one 4-bit base offset per
// sub-quad (sx, sy), nibble sy x 2 + sx, in units of 16 above that base, 15
// for a sub-quad without a quad.

#include <cstdint>

class VLTLOSQuadExterior {
 public:
  static constexpr uint32_t kNoSubQuad = 15;

  void Set(uint32_t base, uint32_t height, uint32_t offset);
  // offsets in the order (sx, sy) = (0, 0), (0, 1), (1, 0), (1, 1); 0xFFFF
  // marks a sub-quad without a quad. Bad offsets are reported.
  void SetBaseOffsets(const uint16_t offsets[4]);
  // subQuad = sy x 2 + sx. False for a sub-quad without a quad.
  bool Contains(uint32_t subQuad, uint32_t z) const;
  // The sub-quad's base height, or -1 without a quad.
  int32_t GetBase(uint32_t subQuad) const;
  uint32_t GetHeight() const { return 64 + ((m_word >> 10) & 7) * 16; }
  uint32_t GetRowOffset() const { return m_word >> 14; }
  uint32_t GetNibble(uint32_t subQuad) const { return (m_offsets >> (4 * (subQuad & 3))) & 0xF; }

  uint32_t m_word = 0;
  uint32_t m_offsets = 0;
};
