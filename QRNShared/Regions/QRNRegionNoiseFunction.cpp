/*
 * Turns a position into a repeatable pseudo-random value by summing hashed octaves. Evaluate
 * scales the point for each octave and takes the raw hash, the smoothed hash or the interpolated
 * one; Interpolated builds on Smoothed, and Smoothed on Hash. Nothing is stored between calls, so
 * equal input gives equal output.
 */
#include "QRNShared/Regions/QRNRegionNoiseFunction.h"

#include <algorithm>
#include <cmath>

namespace {

struct HashConstants {
  uint32_t k, a, b, c;
  float d;
};

constexpr HashConstants kHashes[3] = {
    {41, 15731, 789221, 771171059, 1073741824.0f},
    {43, 16931, 787547, 777451125, 1073735424.0f},
    {61, 15217, 786553, 777471469, 1073722496.0f},
};

}  // namespace

// Cutting the octaves to kMaxOctaves keeps the highest octave number at 3, the number of rows in
// kHashes.
QRNRegionNoiseFunction::QRNRegionNoiseFunction(uint16_t persistence, uint16_t octaves)
    : m_persistence(std::max<uint16_t>(persistence, 1)), m_octaves(std::min(octaves, kMaxOctaves)) {
  // Counted down to 1: every octave has amplitude 1.
  while (m_persistence > 1) --m_persistence;
}

float QRNRegionNoiseFunction::Hash(uint32_t which, int32_t x, int32_t y) {
  // Numbers outside 1 to 3 use the nearest row: 0 takes the first and 7 the third.
  const HashConstants& h = kHashes[std::clamp<uint32_t>(which, 1, 3) - 1];
  // 32-bit arithmetic with wrap-around.
  uint32_t n = uint32_t(x) + h.k * uint32_t(y);
  n ^= n << 13;
  // The mask keeps 31 bits, so the value is never negative. With the first row, v = 1073741824
  // gives 1.0.
  const uint32_t v = (n * (n * n * h.a + h.b) - h.c) & 0x7FFFFFFFu;
  return float(v) / h.d;
}

float QRNRegionNoiseFunction::Smoothed(int32_t x, int32_t y, uint32_t which) {
  const float corners =
      (Hash(which, x - 1, y - 1) + Hash(which, x + 1, y - 1) + Hash(which, x - 1, y + 1) + Hash(which, x + 1, y + 1)) /
      16.0f;
  const float sides =
      (Hash(which, x - 1, y) + Hash(which, x + 1, y) + Hash(which, x, y - 1) + Hash(which, x, y + 1)) / 8.0f;
  const float centre = Hash(which, x, y) / 4.0f;
  // The weights add up to 1 (4/16 + 4/8 + 1/4), so nine equal hashes give that same value back.
  return corners + sides + centre;
}

float QRNRegionNoiseFunction::CosineBlend(float a, float b, float t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  // Eases in and out: t = 0.5 gives f = 0.5, while t = 0.25 gives only about 0.146.
  const float f = (1.0f - std::cos(t * 3.14159265f)) * 0.5f;
  return a * (1.0f - f) + b * f;
}

float QRNRegionNoiseFunction::Interpolated(float x, float y, uint32_t which) {
  // Integer division truncating toward zero.
  const int32_t i = int32_t(x) / 64;
  const int32_t j = int32_t(y) / 64;
  const float s00 = Smoothed(i, j, which);
  const float s10 = Smoothed(i + 64, j, which);
  const float s01 = Smoothed(i, j + 64, which);
  const float s11 = Smoothed(i + 64, j + 64, which);
  // For x = 100, i is 1 and fx is 0.5625. For x = -10, i is 0 and fx is -0.15625, which
  // CosineBlend answers with its first value.
  const float fx = (x - 64.0f * float(i)) / 64.0f;
  const float fy = (y - 64.0f * float(j)) / 64.0f;
  return CosineBlend(CosineBlend(s00, s10, fx), CosineBlend(s01, s11, fx), fy);
}

float QRNRegionNoiseFunction::Evaluate(float x, float y, bool interpolate, bool smooth) const {
  // Without octaves there is nothing to average.
  if (m_octaves == 0) return 0.0f;
  float sum = 0.0f;
  // Starts at 1, so a single octave adds nothing and the result is 0.
  for (uint32_t octave = 1; octave < m_octaves; ++octave) {
    const float frequency = float(1u << octave);
    const float amplitude = std::pow(float(m_persistence), float(octave));
    float value = 0.0f;
    // interpolate wins when both flags are set.
    if (interpolate) {
      value = Interpolated(x * frequency, y * frequency, octave);
    } else if (smooth) {
      value = Smoothed(int32_t(x * frequency), int32_t(y * frequency), octave);
    } else {
      value = Hash(octave, int32_t(x * frequency), int32_t(y * frequency));
    }
    sum += value * amplitude;
  }
  // The divisor counts octave 0 too: with four octaves, three terms are divided by 4.
  return sum / float(m_octaves);
}

float QRNRegionNoiseFunction::EvaluatePoint(const float (&point)[3], bool interpolate, bool smooth) const {
  // Guards the division; a z of 0 means the point is used unscaled.
  if (point[2] != 0.0f) return Evaluate(point[0] / point[2], point[1] / point[2], interpolate, smooth);
  return Evaluate(point[0], point[1], interpolate, smooth);
}
