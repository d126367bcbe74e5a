#pragma once
// Small value helpers shared by the engine. Pure functions, any thread.

#include <cstdint>

inline uint32_t UIntMin(uint32_t a, uint32_t b) { return a < b ? a : b; }
inline float MaxFloat(float a, float b) { return a > b ? a : b; }
inline float FloatMin(float a, float b) { return a < b ? a : b; }
// Limits value to [minimum, maximum]; the maximum is tested first.
void ClampFloat(float& value, float minimum, float maximum);
float AbsFloat(float value);
inline float FloatAbs(float value) { return AbsFloat(value); }
float SqrtFloat(float value);
// |a - b| < tolerance (strict); false for a negative tolerance.
bool FloatsNearlyEqual(float a, float b, float tolerance);
// |a - b| <= tolerance (inclusive).
bool FloatsWithinTolerance(float a, float b, float tolerance);
// The multiple of step nearest to value; halves go to the larger multiple, and
// the step count is truncated toward zero first (-2.7 steps gives -2 steps).
float RoundToNearestMultiple(float value, float step);
