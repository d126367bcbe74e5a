/*
 * Supplies the default buffer report and the in-place byte reversal for streams.
 */
#include "Platform/Gamebryo/NiBinaryStream.h"

void NiBinaryStream::GetBufferInfo(BufferInfo& info) {
  // Clears the caller's struct, so everything but the position reads null or zero.
  info = BufferInfo();
  info.m_uiPosition = GetPosition();
}

void NiBinaryStream::DoByteSwap(void* data, uint32_t bytes, const uint32_t* componentSizes, uint32_t componentCount) {
  if (!data || !componentSizes || componentCount == 0) return;
  auto* cursor = static_cast<uint8_t*>(data);
  uint32_t done = 0;
  uint32_t component = 0;
  uint32_t skipped = 0;
  while (done < bytes) {
    uint32_t size = componentSizes[component];
    component = (component + 1) % componentCount;
    if (size == 0) {
      if (++skipped >= componentCount) return;  // a layout of zero sizes would never advance
      continue;
    }
    skipped = 0;
    // A component cut off by the end stays unswapped: with sizes {4} and 10 bytes, two groups are
    // reversed and the last 2 bytes remain.
    if (size > bytes - done) return;
    for (uint32_t i = 0; i < size / 2; ++i) {
      uint8_t swap = cursor[i];
      cursor[i] = cursor[size - 1 - i];
      cursor[size - 1 - i] = swap;
    }
    cursor += size;
    done += size;
  }
}
