#include "QXPathfinding/QXNavmeshTriangle.h"

#include <cmath>

namespace {

// The reciprocal of the 16-unit cover step, computed once.
const float kCoverStepReciprocal = 1.0f / 16.0f;

}  // namespace

uint32_t QXNavmeshTriangle::GetCoverValueForHeight(float height, bool roundDown, bool roundToNearest) {
  const float steps = height * kCoverStepReciprocal;
  float rounded;
  if (roundToNearest) {
    const float lower = std::floor(steps);
    rounded = steps - lower < 0.25f ? lower : std::ceil(steps);
  } else {
    rounded = roundDown ? std::floor(steps) : std::ceil(steps);
  }
  // Compared unsigned: a negative step count wraps above 15. Values past the
  // range of an integer (or NaN) count as too high too.
  if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return 15;
  const uint32_t value = static_cast<uint32_t>(static_cast<int32_t>(rounded));
  return value > 15 ? 15 : value;
}
