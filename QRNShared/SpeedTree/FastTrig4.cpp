#include "QRNShared/SpeedTree/FastTrig4.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kReductionLimit = 8388608.0f;  // 2^23: beyond it a float has no fraction left

float Reduce(float x) {
  const float turns = x * kInverseTwoPi;
  // Past 2^23 turns the whole-turn step has no fraction left to keep; the
  // polynomial would run away, so such lanes are reduced exactly instead.
  if (std::fabs(turns) >= kReductionLimit) return static_cast<float>(std::remainder(double(x), 6.283185307179586));
  return x - kTwoPi * std::nearbyint(turns);
}

}  // namespace

FastTrig4Lanes FastSin4(const FastTrig4Lanes& in) {
  FastTrig4Lanes out;
  for (int lane = 0; lane < 4; ++lane) {
    const float x = Reduce(in.v[lane]);
    const float c = x * x;
    out.v[lane] = x - 0.16652186f * x * c + 0.008199913f * x * c * c - 0.00016147594f * x * c * c * c;
  }
  return out;
}

FastTrig4Lanes FastCos4(const FastTrig4Lanes& in) {
  FastTrig4Lanes out;
  for (int lane = 0; lane < 4; ++lane) {
    const float x = Reduce(in.v[lane]);
    const float c = x * x;
    out.v[lane] = 1.0f - 0.495348f * c + 0.0387826f * c * c - 0.00092458795f * c * c * c;
  }
  return out;
}
