/*
 * Converts by integer work on the raw float bits. FloatToHalf splits off the sign, rebiases or
 * shifts the magnitude and rounds it; HalfToFloat goes the other way and normalises subnormals
 * first.
 */
#include "QXMain/HalfFloat.h"

#include <cstring>

uint16_t FloatToHalf(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  const uint32_t sign = (bits >> 16) & 0x8000u;
  uint32_t magnitude = bits & 0x7FFFFFFFu;
  // Above this bound the rounding below would carry into bit 15, the sign.
  if (magnitude > 0x47FFEFFFu) return static_cast<uint16_t>(sign | 0x7FFFu);
  if (magnitude < 0x38800000u) {
    // Below the smallest normal half: shift the mantissa (with its hidden bit) into a subnormal.
    const uint32_t shift = 113u - (magnitude >> 23);
    magnitude = shift >= 32 ? 0 : (0x800000u | (magnitude & 0x7FFFFFu)) >> shift;
  } else {
    magnitude -= 0x38000000u;  // rebias the exponent by 112
  }
  // The odd bit settles ties: a remainder of 0x1000 carries only when the kept value is odd. 1.0f
  // arrives as 0x07800000 and gives 0x3C00.
  return static_cast<uint16_t>(((magnitude + 0x0FFFu + ((magnitude >> 13) & 1u)) >> 13) | sign);
}

float HalfToFloat(uint16_t half) {
  uint32_t mantissa = half & 0x3FFu;
  int32_t exponent = (half >> 10) & 0x1F;
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  uint32_t bits = 0;
  if (exponent == 0 && mantissa == 0) {
    bits = sign;
  } else {
    if (exponent == 0) {
      // Subnormal: normalise the mantissa.
      exponent = 1;
      // Ends because the mantissa is not zero here; 0x0001 takes ten shifts, which leaves exponent
      // -9 and the result 2^-24.
      do {
        --exponent;
        mantissa <<= 1;
      } while ((mantissa & 0x400u) == 0);
      mantissa &= 0x3FFu;
    }
    bits = sign | static_cast<uint32_t>(exponent + 112) << 23 | mantissa << 13;
  }
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}
