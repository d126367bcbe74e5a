/*
 * Packs and tests the heights of a 2 x 2 block of quads that share one height and row offset but
 * have a base each.
 */
#include "QRNShared/LOS/VLTLOSQuadExterior.h"

#include "QRNShared/LOS/VLTLOSQuadInterior.h"
#include "QXCore/QXAssert.h"

void VLTLOSQuadExterior::Set(uint32_t base, uint32_t height, uint32_t offset) {
  m_word = PackLOSQuadWord(base, height, offset);
}

void VLTLOSQuadExterior::SetBaseOffsets(const uint16_t offsets[4]) {
  // Input order (0,0), (0,1), (1,0), (1,1) against nibble sy x 2 + sx.
  static constexpr uint32_t kNibbleOf[4] = {0, 2, 1, 3};
  // Offsets {0, 32, 0xFFFF, 16} become nibbles 0, 2, 15 and 1; the middle two swap places, giving
  // 0x12F0.
  m_offsets = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t nibble = kNoSubQuad;
    if (offsets[i] != 0xFFFF) {
      QX_ASSERT(offsets[i] % 16 == 0, "Base height offset is not a multiple of the base height granularity");
      // 240 would encode as 15, the mark of an empty sub-quad, so 224 is the largest offset.
      QX_ASSERT(offsets[i] < 256 && offsets[i] / 16 != kNoSubQuad, "Base height offset is too large");
      nibble = (offsets[i] / 16) & 0xF;
    }
    m_offsets |= nibble << (4 * kNibbleOf[i]);
  }
}

int32_t VLTLOSQuadExterior::GetBase(uint32_t subQuad) const {
  const uint32_t nibble = GetNibble(subQuad);
  if (nibble == kNoSubQuad) return -1;
  return int32_t(((m_word & 0x3FF) + nibble) * 16);
}

bool VLTLOSQuadExterior::Contains(uint32_t subQuad, uint32_t z) const {
  const int32_t base = GetBase(subQuad);
  // The -1 has to be caught before the unsigned conversions below.
  if (base < 0) return false;
  return uint32_t(base) <= z && z <= uint32_t(base) + GetHeight();
}
