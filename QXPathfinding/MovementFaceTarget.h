#pragma once
// MovementFaceTarget: what an actor should face: nothing, a fixed heading,
// or a point (heading and pitch, or heading only), with the tolerance the
// heading may stray before the actor turns again. Plain value.

#include <cfloat>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class IMovementState;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class MovementFaceTarget {
 public:
  enum Kind : uint32_t { kNone = 0, kHeading = 1, kPoint = 2, kPointHeadingOnly = 3 };

  // out starts as (0, 0, the current heading); kinds without a usable target leave it so.
  void ComputeFaceAngles(const NiPoint3& position, const NiPoint3& currentAngles, float aimHeight,
                         NiPoint3& out) const;
  void GetTargetAngles(const IMovementState& state, NiPoint3& out) const;
  bool IsFacing(const IMovementState& state) const;
  bool IsSet() const { return m_kind != kNone; }
  // Kind, heading, point and tolerance.
  bool Save(QXPathingStreamWrite& stream) const;
  bool Load(QXPathingStreamRead& stream);

  uint32_t m_kind = kNone;
  NiPoint3 m_point{FLT_MAX, FLT_MAX, FLT_MAX};
  float m_heading = 0.0f;
  float m_tolerance = FLT_MAX;
};
