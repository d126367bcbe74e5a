#pragma once
// NiMatrix3: a 3x3 float matrix, row-major (m_pEntry[row][column]); rotation
// matrices of the scene graph. Equality is exact.

#include <cmath>

#include "Platform/Gamebryo/NiPoint3.h"

class NiMatrix3 {
 public:
  float m_pEntry[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

  constexpr NiMatrix3() = default;
  NiMatrix3(const NiPoint3& row0, const NiPoint3& row1, const NiPoint3& row2) {
    SetRow(0, row0);
    SetRow(1, row1);
    SetRow(2, row2);
  }

  void MakeIdentity() { *this = NiMatrix3(); }
  float GetEntry(int row, int column) const { return m_pEntry[row][column]; }
  void SetEntry(int row, int column, float value) { m_pEntry[row][column] = value; }
  void SetRow(int row, const NiPoint3& p) {
    m_pEntry[row][0] = p.x;
    m_pEntry[row][1] = p.y;
    m_pEntry[row][2] = p.z;
  }
  NiPoint3 GetRow(int row) const { return {m_pEntry[row][0], m_pEntry[row][1], m_pEntry[row][2]}; }

  NiMatrix3 operator*(const NiMatrix3& m) const {
    NiMatrix3 product;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        product.m_pEntry[r][c] =
            m_pEntry[r][0] * m.m_pEntry[0][c] + m_pEntry[r][1] * m.m_pEntry[1][c] + m_pEntry[r][2] * m.m_pEntry[2][c];
      }
    }
    return product;
  }
  NiPoint3 operator*(const NiPoint3& p) const {
    return {m_pEntry[0][0] * p.x + m_pEntry[0][1] * p.y + m_pEntry[0][2] * p.z,
            m_pEntry[1][0] * p.x + m_pEntry[1][1] * p.y + m_pEntry[1][2] * p.z,
            m_pEntry[2][0] * p.x + m_pEntry[2][1] * p.y + m_pEntry[2][2] * p.z};
  }
  bool operator==(const NiMatrix3& m) const {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (m_pEntry[r][c] != m.m_pEntry[r][c]) return false;
      }
    }
    return true;
  }
  bool operator!=(const NiMatrix3& m) const { return !(*this == m); }

  static const NiMatrix3 IDENTITY;

  // The rotation by x about the X axis, y about Y and z about Z (radians),
  // composed as X * Y * Z in this layout (each factor turns column vectors
  // counter-clockwise).
  void FromEulerAnglesXYZ(float x, float y, float z) {
    const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    m_pEntry[0][0] = cy * cz;
    m_pEntry[0][1] = -cy * sz;
    m_pEntry[0][2] = sy;
    m_pEntry[1][0] = cx * sz + sx * sy * cz;
    m_pEntry[1][1] = cx * cz - sx * sy * sz;
    m_pEntry[1][2] = -sx * cy;
    m_pEntry[2][0] = sx * sz - cx * sy * cz;
    m_pEntry[2][1] = sx * cz + cx * sy * sz;
    m_pEntry[2][2] = cx * cy;
  }
  // The angles FromEulerAnglesXYZ takes; false at y = +-pi/2, where x is 0
  // and z carries the whole turn about the remaining axis.
  bool ToEulerAnglesXYZ(float& x, float& y, float& z) const {
    const float sy = m_pEntry[0][2];
    if (sy < 1.0f && sy > -1.0f) {
      // Adding 0 turns a negative zero into zero, so printed angles never show "-0".
      y = std::asin(sy) + 0.0f;
      x = std::atan2(-m_pEntry[1][2], m_pEntry[2][2]) + 0.0f;
      z = std::atan2(-m_pEntry[0][1], m_pEntry[0][0]) + 0.0f;
      return true;
    }
    y = sy >= 1.0f ? 1.5707963f : -1.5707963f;
    x = 0.0f;
    z = std::atan2(m_pEntry[1][0], m_pEntry[1][1]) + 0.0f;
    return false;
  }
};

inline constexpr NiMatrix3 NiMatrix3::IDENTITY{};
