#include "QRNShared/SpeedTree/FastTrig4.h"

namespace FastTrig4Detail {

void ReduceLarge(const FastTrig4Lanes& in, float (&x)[4]) {
  for (int lane = 0; lane < 4; ++lane) {
    const float turns = in.v[lane] * kInverseTwoPi;
    if (std::fabs(turns) < kReductionLimit) {
      const int32_t n = static_cast<int32_t>(turns + (turns >= 0.0f ? 0.5f : -0.5f));
      x[lane] = in.v[lane] - kTwoPi * static_cast<float>(n);
    } else if (std::isfinite(in.v[lane])) {
      // Past 2^23 turns the whole-turn step has no fraction left; the
      // polynomial would run away, so the lane is reduced exactly.
      x[lane] = static_cast<float>(std::remainder(double(in.v[lane]), 6.283185307179586));
    } else {
      x[lane] = 0.0f;
    }
  }
}

}  // namespace FastTrig4Detail
