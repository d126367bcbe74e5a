#pragma once
// Bit access on line-of-sight bitmaps and the 5 x 5 neighbourhood index.
// Bit i of a buffer is bit (i & 7) of byte i / 8. Any thread.

#include <cstdint>

// Sets or clears bit i of buffer.
void SetBit(uint8_t* buffer, uint32_t i, bool value);
bool GetBit(const uint8_t* buffer, uint32_t i);

// The entry of the 25-entry neighbour table for a cell (dx, dy) away:
// dy x 5 + dx + 12 for offsets in -2 to 2, else 0xFFFF.
uint16_t GetNeighbourIndex(int32_t dx, int32_t dy);
