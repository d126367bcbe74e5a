/*
 * Packs base, height and row offset into the word that both interior and exterior groups use, and
 * tests heights against it.
 */
#include "QRNShared/LOS/VLTLOSQuadInterior.h"

#include "QXCore/QXAssert.h"

uint32_t PackLOSQuadWord(uint32_t base, uint32_t height, uint32_t offset) {
  QX_ASSERT(base % VLTLOSQuadInterior::kGranularity == 0, "Base height is not a multiple of the base height granularity");
  QX_ASSERT(height % VLTLOSQuadInterior::kGranularity == 0, "Base height is not a multiple of the height granularity");
  QX_ASSERT(base <= 16383, "Base height is too large");
  // The 16-bit wrap lets one test catch both ends: height 48 becomes 65520.
  QX_ASSERT(uint16_t(height - VLTLOSQuadInterior::kMinimumHeight) <= 127, "Height is too large");
  QX_ASSERT(offset <= 262143, "Offset is too large");
  const uint32_t baseField = (base / VLTLOSQuadInterior::kGranularity) & 0x3FF;
  const uint32_t heightField = (uint32_t(uint16_t(height - VLTLOSQuadInterior::kMinimumHeight)) / 16) & 0xF;
  // Base 160, height 96 and offset 5 give fields 10, 2 and 5, packed as 0x1480A.
  return baseField | (heightField << 10) | (offset << 14);
}

void VLTLOSQuadInterior::Set(uint32_t base, uint32_t height, uint32_t offset) {
  m_word = PackLOSQuadWord(base, height, offset);
}

bool VLTLOSQuadInterior::Contains(uint32_t z) const { return GetBase() <= z && z <= GetHeight() + GetBase(); }
