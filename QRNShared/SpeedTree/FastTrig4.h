#pragma once
// Four-lane sine and cosine for the tree wind: each lane is brought into
// -pi..pi by the nearest whole number of turns (inputs beyond 2^23 turns by
// an exact remainder, so every result stays bounded) and then approximated
// by a polynomial in x squared. The results stay within 0.003 (sine) and
// 0.006 (cosine) of the true values and within -1..1. Inline: the wind runs
// them for every bone of every near tree each frame. Any thread.

#include <bit>
#include <cmath>
#include <cstdint>

struct FastTrig4Lanes {
  float v[4];
};

namespace FastTrig4Detail {

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kInverseTwoPi = 0.15915494f;
inline constexpr float kReductionLimit = 8388608.0f;  // 2^23 turns: no fraction left to keep

// The lanes with a lane past the limit (or not a number): reduced exactly; such lanes give 0 when not finite.
void ReduceLarge(const FastTrig4Lanes& in, float (&x)[4]);

// Four floats in one register (the compilers' vector extension; plain SSE2 on x86-64).
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

inline Lanes Load(const FastTrig4Lanes& in) { return Lanes{in.v[0], in.v[1], in.v[2], in.v[3]}; }

inline Lanes Reduce(const FastTrig4Lanes& in) {
  const Lanes x = Load(in);
  const Lanes turns = x * kInverseTwoPi;
  // Sign and magnitude by their bits: 0.5 with the sign of turns rounds to the nearest turn.
  const IntLanes bits = std::bit_cast<IntLanes>(turns);
  const IntLanes signBits = bits & static_cast<int32_t>(0x80000000u);
  const IntLanes magnitudeBits = bits & 0x7FFFFFFF;
  const Lanes magnitude = std::bit_cast<Lanes>(magnitudeBits);
  const IntLanes small = magnitude < kReductionLimit;
  if (!(small[0] && small[1] && small[2] && small[3])) {
    float reduced[4];
    ReduceLarge(in, reduced);
    return Lanes{reduced[0], reduced[1], reduced[2], reduced[3]};
  }
  const IntLanes halfBits = signBits | 0x3F000000;  // 0.5f
  const Lanes half = std::bit_cast<Lanes>(halfBits);
  const IntLanes n = __builtin_convertvector(turns + half, IntLanes);
  return x - kTwoPi * __builtin_convertvector(n, Lanes);
}

}  // namespace FastTrig4Detail

inline FastTrig4Lanes FastSin4(const FastTrig4Lanes& in) {
  const FastTrig4Detail::Lanes x = FastTrig4Detail::Reduce(in);
  const FastTrig4Detail::Lanes c = x * x;
  const FastTrig4Detail::Lanes r = x * (1.0f + c * (-0.16652186f + c * (0.008199913f - 0.00016147594f * c)));
  return {{r[0], r[1], r[2], r[3]}};
}

inline FastTrig4Lanes FastCos4(const FastTrig4Lanes& in) {
  const FastTrig4Detail::Lanes x = FastTrig4Detail::Reduce(in);
  const FastTrig4Detail::Lanes c = x * x;
  const FastTrig4Detail::Lanes r = 1.0f + c * (-0.495348f + c * (0.0387826f - 0.00092458795f * c));
  return {{r[0], r[1], r[2], r[3]}};
}
