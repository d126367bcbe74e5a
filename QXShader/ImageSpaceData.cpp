/*
 * Gathers one frame's image-space values in a single float array. CopyBase and ResetAccumulators
 * run first, then ApplyModifierValues and AccumulateModifierExtras add the modifiers, and
 * Normalize closes the frame. Tint and fade colours are summed multiplied by their amounts, so
 * they are not usable until Normalize has divided them back.
 */
#include "QXShader/ImageSpaceData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {
void SwapWords(float* words, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &words[i], 4);
    bits = __builtin_bswap32(bits);
    std::memcpy(&words[i], &bits, 4);
  }
}
}  // namespace

ImageSpaceData::ImageSpaceData() {
  static const float kDefaults[kBaseWords] = {3.0f, 7.0f, 0.6f, 0.5f, 0.15f, 0.15f, 1.8f, 1.5f, 3.5f, 0.9f,
                                              1.5f, 1.1f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f, 0.0f, 0.0f, 2.0f};
  std::fill(std::begin(m_afData), std::end(m_afData), 0.0f);
  std::copy(std::begin(kDefaults), std::end(kDefaults), m_afData);
}

void ImageSpaceData::CopyBase(const float base[kBaseWords]) {
  std::memcpy(m_afData, base, kBaseWords * sizeof(float));
  float* w = m_afData;
  // w38 tracks the largest single tint amount while w12 becomes the sum. ResetAccumulators does
  // not touch w38, so this is where it starts a frame.
  w[38] = w[12];
  for (int i = 13; i <= 15; ++i) w[i] *= w[12];
}

void ImageSpaceData::ResetAccumulators() {
  float* w = m_afData;
  std::fill(w + 20, w + 27, 0.0f);
  w[33] = w[37] = w[39] = 0.0f;
}

void ImageSpaceData::ApplyModifierValues(const float multiply[16], const float add[12], float x) {
  float* w = m_afData;
  // A linear blend: w = 2, multiply 1.5, add 0.5 and x = 0.5 aim at 3.5 and give 2.75. The tint
  // below is not scaled by x.
  for (int i = 0; i < 12; ++i) w[i] = w[i] - (w[i] - (w[i] * multiply[i] + add[i])) * x;
  const float a = multiply[12];
  w[38] = std::max(w[38], a);
  w[12] += a;
  for (int i = 13; i <= 15; ++i) w[i] += a * multiply[i];
}

void ImageSpaceData::AccumulateModifierExtras(const float e[18]) {
  float* w = m_afData;
  w[39] = std::max(w[39], e[0]);
  w[20] += e[0];
  for (int i = 1; i <= 3; ++i) w[20 + i] += e[0] * e[i];
  w[24] = std::max(w[24], e[4]);
  w[25] = std::max(w[25], e[5]);
  // The seven words are taken together from the modifier with the largest first word, never mixed;
  // on a tie the earlier one stays.
  if (w[26] < e[6]) std::copy(e + 6, e + 13, w + 26);
  if (w[33] < e[13]) std::copy(e + 13, e + 17, w + 33);
  w[37] = std::max(w[37], e[17]);
}

// Run this once per accumulation. Amounts 0.5 (red 1) and 0.25 (red 0) leave w13 = 0.5 and w12 =
// 0.75, so red becomes 0.67 and the amount 0.5; a second call would divide red by 0.5 again.
void ImageSpaceData::Normalize() {
  float* w = m_afData;
  if (w[12] > 0.0f) {
    for (int i = 13; i <= 15; ++i) w[i] /= w[12];
    w[12] = w[38];
  }
  if (w[20] > 0.0f) {
    for (int i = 21; i <= 23; ++i) w[i] /= w[20];
    w[20] = w[39];
  }
  if (w[33] == 0.0f) std::copy(w + 16, w + 20, w + 33);
}

void ImageSpaceData::Accumulate(const ImageSpaceData& other, float x) {
  float* w = m_afData;
  for (int i = 0; i <= 18; ++i) w[i] += x * other.m_afData[i];
  // Bits 3-6 hold a small count, weighted like the values (kept to its four
  // bits); every other flag bit is ORed.
  const int32_t b = static_cast<int32_t>(w[19]);
  const int32_t c = static_cast<int32_t>(other.m_afData[19]);
  // The sum is truncated: counts 1 and 4 at x = 0.3 make 2.2, stored as 2.
  int32_t count = static_cast<int32_t>(static_cast<float>((b >> 3) & 0xF) + x * static_cast<float>((c >> 3) & 0xF));
  count = std::clamp(count, 0, 15);
  w[19] = static_cast<float>(((b | c) & ~0x78) | (count << 3));
}

void ImageSpaceData::SwapByteOrderHNAM() { SwapWords(m_afData, 9); }
void ImageSpaceData::SwapByteOrderCNAM() { SwapWords(m_afData + 9, 3); }
void ImageSpaceData::SwapByteOrderTNAM() { SwapWords(m_afData + 12, 4); }
void ImageSpaceData::SwapByteOrderDNAM() { SwapWords(m_afData + 16, 4); }
