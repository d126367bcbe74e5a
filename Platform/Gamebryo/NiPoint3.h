/*
 * Supplies small value types for float vector maths, with named constants for zero and the three
 * axes. The arithmetic operators return new vectors, while += and Unitize change the object in
 * place. UnitCross chains Cross and Unitize.
 */
#pragma once
// NiPoint3 and NiPoint2: the kit's float vectors. Equality is exact.

#include <cmath>

class NiPoint3 {
 public:
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr NiPoint3() = default;
  constexpr NiPoint3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

  NiPoint3 operator+(const NiPoint3& p) const { return {x + p.x, y + p.y, z + p.z}; }
  NiPoint3 operator-(const NiPoint3& p) const { return {x - p.x, y - p.y, z - p.z}; }
  NiPoint3 operator*(float s) const { return {x * s, y * s, z * s}; }
  NiPoint3 operator/(float s) const { return {x / s, y / s, z / s}; }
  NiPoint3 operator-() const { return {-x, -y, -z}; }
  NiPoint3& operator+=(const NiPoint3& p) { x += p.x; y += p.y; z += p.z; return *this; }
  bool operator==(const NiPoint3& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const NiPoint3& p) const { return !(*this == p); }
  float Dot(const NiPoint3& p) const { return x * p.x + y * p.y + z * p.z; }
  // Order matters: UNIT_X.Cross(UNIT_Y) is UNIT_Z, and swapping the two negates the result.
  NiPoint3 Cross(const NiPoint3& p) const { return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrLength() const { return x * x + y * y + z * z; }
  // Scales to unit length and returns the old length; a length of at most
  // 1e-6 makes the vector zero and returns 0.
  float Unitize() {
    float length = Length();
    // For (3, 0, 4) the length is 5 and the vector becomes (0.6, 0, 0.8). A NaN length fails this
    // test, so it too ends as the zero vector.
    if (length > 1e-06f) {
      x /= length; y /= length; z /= length;
      return length;
    }
    x = y = z = 0.0f;
    return 0.0f;
  }
  // The cross product scaled to unit length.
  NiPoint3 UnitCross(const NiPoint3& p) const {
    NiPoint3 cross = Cross(p);
    // When the cross product is too short, as with a zero input, the caller gets the zero vector
    // and not a unit one.
    cross.Unitize();
    return cross;
  }

  static const NiPoint3 ZERO;
  static const NiPoint3 UNIT_X;
  static const NiPoint3 UNIT_Y;
  static const NiPoint3 UNIT_Z;
};

// Defined after the class because NiPoint3 must be a complete type before a constexpr object of it
// can be made.
inline constexpr NiPoint3 NiPoint3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr NiPoint3 NiPoint3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr NiPoint3 NiPoint3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr NiPoint3 NiPoint3::UNIT_Z{0.0f, 0.0f, 1.0f};

class NiPoint2 {
 public:
  float x = 0.0f, y = 0.0f;
  constexpr NiPoint2() = default;
  constexpr NiPoint2(float fx, float fy) : x(fx), y(fy) {}
  bool operator==(const NiPoint2& p) const { return x == p.x && y == p.y; }
  bool operator!=(const NiPoint2& p) const { return !(*this == p); }
};
