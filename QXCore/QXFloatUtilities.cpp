#include "QXCore/QXFloatUtilities.h"

#include <cmath>

void ClampFloat(float& value, float minimum, float maximum) {
  if (value > maximum) {
    value = maximum;
  } else if (value < minimum) {
    value = minimum;
  }
}

float AbsFloat(float value) { return std::fabs(value); }

float SqrtFloat(float value) { return std::sqrt(value); }

bool FloatsNearlyEqual(float a, float b, float tolerance) {
  return std::fabs(a - b) < tolerance;
}

bool FloatsWithinTolerance(float a, float b, float tolerance) {
  return std::fabs(a - b) <= tolerance;
}

float RoundToNearestMultiple(float value, float step) {
  const float steps = value / step;
  const float whole = std::trunc(steps);
  if (steps - whole >= 0.5f) {
    return step * (whole + 1.0f);
  }
  return step * whole;
}
