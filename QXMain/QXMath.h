#pragma once
// QXMath: planar helpers of the engine, and the float rounding and range
// wrapping that the path search, movement, sky and water code use.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>

class QXMath {
 public:
  // An axis-aligned rectangle of whole numbers; y grows upwards, so top is
  // the larger y. Valid when left < right and bottom < top.
  struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };

  // Whether the segment p -> q reaches the rectangle's border (only x and y
  // count); out receives the border point that matters (z 0, or p itself
  // for a single point) and is written only on true. An invalid rectangle
  // is reported as a consistency failure and answers false.
  [[nodiscard]] static bool GetSegmentRectBorderPoint(const Rect& rect, const NiPoint3& p, const NiPoint3& q,
                                                      NiPoint3& out);
};

// The largest whole number not above value. Defined for |value| < 2^31
// (outside, value is returned unchanged).
float FloorFloat(float value);
// The smallest whole number not below value; same range.
float CeilFloat(float value);
// Wraps value into [minimum, maximum]: a value above lands in [minimum,
// maximum), one below in (minimum, maximum]; inside values (bounds included)
// stay. An inverted range (maximum < minimum) changes nothing, nor does an
// empty one (maximum == minimum).
void WrapFloatIntoRange(float& value, float minimum, float maximum);
