#pragma once
// The engine's sine and cosine tables: 512 entries over one full turn. An
// angle in radians is looked up at index angle x 512 / 2 pi, masked with 511,
// so any angle (negative ones too) finds its entry. Built on first use; any thread.

#include <cstdint>

inline constexpr uint32_t kSineTableSize = 512;

// sin(angle) from the table.
float SineTable(float angle);
// cos(angle) from the table beside it, indexed the same way.
float CosineTable(float angle);
// The table index of an angle (0-511).
uint32_t SineTableIndex(float angle);
