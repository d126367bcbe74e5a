#pragma once
// MovementVector: an orientation (pitch x, roll y, heading z; radians, a
// heading of 0 facing +Y) with a speed (FLT_MAX while unset). Plain value.
// The checks report and go on.

#include <cfloat>

#include "Platform/Gamebryo/NiPoint3.h"

class MovementVector {
 public:
  // Every angle finite and not FLT_MAX.
  bool HasValidAngles() const;
  void Validate() const;
  float GetSpeed() const;
  // Stored as given; angles that are not finite or are FLT_MAX are reported.
  void SetAngles(float x, float y, float z);
  // Stored as given; a negative or NaN speed is reported.
  void SetSpeed(float speed);
  void Set(float x, float y, float z, float speed);
  void SetSpeed(const NiPoint3& angles, float speed);
  // Heading and pitch from v, no roll; answers the pitch before negation.
  float SetFromDirection(const NiPoint3& v);
  void GetDirection(NiPoint3& out) const;
  void GetVelocity(NiPoint3& out) const;

  NiPoint3 m_angles{FLT_MAX, FLT_MAX, FLT_MAX};
  float m_speed = FLT_MAX;
};
