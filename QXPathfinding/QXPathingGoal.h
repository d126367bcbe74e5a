#pragma once
// QXPathingGoal: where a request wants to go and how close it must get. Bits
// 0x0C of the location's owner byte choose the arrival heading: 4 the stored
// heading (the target's x), 8 and 12 face the target point.

#include <cfloat>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXPathingLocation.h"

class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXPathingGoal {
 public:
  // How the actor is to face on arrival: kind 0 as it likes, 1 the angle
  // (in target.x), 2 and 3 toward the point; with the goal's arrival value.
  struct OrientationCommand {
    int32_t kind = 0;
    NiPoint3 target;
    float arrival = FLT_MAX;
  };

  static constexpr uint8_t kHeadingModeMask = 0x0C;
  static constexpr uint8_t kStoredHeading = 0x04;
  static constexpr uint8_t kFaceTarget = 0x08;

  // A radius of 0 or less stores FLT_MAX.
  void SetRadius(float radius) { m_radius = radius > 0.0f ? radius : FLT_MAX; }
  float GetRadius() const { return m_radius; }

  // The arrival heading from point (radians from +y toward +x, in [-pi, pi]),
  // FLT_MAX when none is asked for.
  float GetTargetHeading(const NiPoint3& from) const;
  void GetOrientationCommand(OrientationCommand& out) const;

  // The location, then radius, parameter, target x, y, z, arrival and extra.
  bool Save(QXPathingStreamWrite& stream) const;
  bool Load(QXPathingStreamRead& stream);

  NiPoint3 m_target;
  float m_arrival = FLT_MAX;
  QXPathingLocation m_location;
  float m_parameter = 180.0f;
  // The normalized speed the actor should still have at the goal; not stored.
  float m_endSpeed = 0.0f;
  float m_extra = 0.0f;

 private:
  float m_radius = 35.0f;
};
