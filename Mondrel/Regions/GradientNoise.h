#pragma once
// GradientNoise2D: two-dimensional gradient noise over a 256-unit lattice
// with process-wide permutation and gradient tables rebuilt from a seed. The
// tables draw from their own std::mt19937, so one seed gives the same tables
// on every platform and no other caller of a random generator disturbs them.
// Used by the heightmap noise and the region generation. UI thread only.

#include <cstdint>

class GradientNoise2D {
 public:
  static constexpr int32_t kTableSize = 256;
  static constexpr int32_t kTableEntries = kTableSize + kTableSize + 2;

  // Rebuilds the tables from seed (0: the current time in seconds, never 0);
  // returns the seed used.
  static uint32_t SeedNoise(uint32_t seed);
  // The noise at (x, y), roughly in [-0.7, 0.7] and 0 at integer points;
  // builds the tables from the current time when they were never built.
  static float Noise2(float x, float y);

  // Whether the tables were built.
  static bool IsInitialised();
};
