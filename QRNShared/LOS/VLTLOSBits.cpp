/*
 * Addresses single bits in byte arrays without a bounds check, which is left to callers.
 */
#include "QRNShared/LOS/VLTLOSBits.h"

void SetBit(uint8_t* buffer, uint32_t i, bool value) {
  const uint8_t mask = uint8_t(1u << (i & 7));
  if (value) {
    buffer[i >> 3] = uint8_t(buffer[i >> 3] | mask);
  } else {
    buffer[i >> 3] = uint8_t(buffer[i >> 3] & ~mask);
  }
}

bool GetBit(const uint8_t* buffer, uint32_t i) { return ((buffer[i >> 3] >> (i & 7)) & 1) != 0; }

uint16_t GetNeighbourIndex(int32_t dx, int32_t dy) {
  if (dx < -2 || dx > 2 || dy < -2 || dy > 2) return 0xFFFF;
  // (0, 0) gives the middle entry 12, (-2, -2) gives 0 and (2, 2) gives 24.
  return uint16_t(dy * 5 + dx + 12);
}
