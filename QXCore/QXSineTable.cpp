/*
 * Fills both tables once, in double precision before narrowing to float, inside a function-local
 * static whose initialisation is thread-safe. Both lookups share SineTableIndex and do not
 * interpolate.
 */
#include "QXCore/QXSineTable.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

struct SineCosineTables {
  std::array<float, kSineTableSize> sine{};
  std::array<float, kSineTableSize> cosine{};
  SineCosineTables() {
    for (uint32_t i = 0; i < kSineTableSize; ++i) {
      const double angle = 2.0 * std::numbers::pi * double(i) / double(kSineTableSize);
      sine[i] = float(std::sin(angle));
      cosine[i] = float(std::cos(angle));
    }
  }
};

const SineCosineTables& Tables() {
  static const SineCosineTables tables;
  return tables;
}

}  // namespace

uint32_t SineTableIndex(float angle) {
  const float scaled = angle * float(kSineTableSize) / (2.0f * std::numbers::pi_v<float>);
  // Out-of-range and NaN angles give entry 0 rather than an undefined conversion.
  if (!(std::fabs(scaled) < 2147483647.0f)) return 0;
  // The conversion truncates toward zero and the mask wraps whole turns: pi/2 gives 128, while
  // -pi/2 gives -128, which masks to 384.
  return uint32_t(int32_t(scaled)) & (kSineTableSize - 1);
}

float SineTable(float angle) { return Tables().sine[SineTableIndex(angle)]; }

float CosineTable(float angle) { return Tables().cosine[SineTableIndex(angle)]; }
