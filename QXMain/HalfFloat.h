#pragma once
// Conversions between 32-bit floats and the engine's 16-bit half floats
// (instance positions, packed vertex data, shader constants). A half has a
// sign bit, five exponent bits (bias 15) and ten mantissa bits; exponent 31
// is an ordinary exponent (no infinities or NaNs), so the largest magnitude
// is 0x7FFF = 131008. Any thread.

#include <cstdint>

// Rounds to nearest, ties to even; magnitudes from 131040 (and infinities,
// NaNs) give the largest half with the input's sign; below 2^-25 a signed zero.
uint16_t FloatToHalf(float value);
// Exact; subnormal halves (exponent 0) are mantissa * 2^-24.
float HalfToFloat(uint16_t half);
