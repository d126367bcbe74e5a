#include "QXMain/MatrixToAngles.h"

#include <cmath>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"

void MatrixToAngles(const NiMatrix3& rotation, NiPoint3& angles) {
  // Row 0 is (cy cz, cy sz, -sy); the last column (-sy, sx cy, cx cy).
  const float sinY = -rotation.GetEntry(0, 2);
  if (std::fabs(sinY) > 0.9999999f) {
    const float pole = sinY > 0.0f ? 1.0f : -1.0f;
    angles.y = pole * 1.57079632679489661923f;
    angles.z = 0.0f;
    // Row 1 is then (pole sin(x - pole z), cos(x - pole z), 0).
    angles.x = std::atan2(pole * rotation.GetEntry(1, 0), rotation.GetEntry(1, 1));
    return;
  }
  angles.y = std::asin(sinY);
  angles.x = std::atan2(rotation.GetEntry(1, 2), rotation.GetEntry(2, 2));
  angles.z = std::atan2(rotation.GetEntry(0, 1), rotation.GetEntry(0, 0));
}
