/*
 * Plain colour values with float channels that are stored as given, without clamping. A default
 * NiColorA has alpha 0 as well as black channels.
 */
#pragma once
// NiColor and NiColorA: float colours (r, g, b[, a]); equality is exact.

class NiColor {
 public:
  float r = 0.0f, g = 0.0f, b = 0.0f;
  constexpr NiColor() = default;
  constexpr NiColor(float red, float green, float blue) : r(red), g(green), b(blue) {}
  // No tolerance is applied: colours that differ by a rounding step are unequal, and a NaN channel
  // makes a colour unequal even to itself.
  bool operator==(const NiColor& c) const { return r == c.r && g == c.g && b == c.b; }
  bool operator!=(const NiColor& c) const { return !(*this == c); }
};

class NiColorA {
 public:
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  constexpr NiColorA() = default;
  constexpr NiColorA(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
  bool operator==(const NiColorA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const NiColorA& c) const { return !(*this == c); }
};
