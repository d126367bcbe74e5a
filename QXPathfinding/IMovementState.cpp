/*
 * Answers speed and direction questions from an actor's raw state. Each speed method fetches a
 * fresh record through GetMovementSpeedData and reads it only when that call returns true, so a
 * record left unfilled never reaches the arithmetic. The direction methods combine the orientation
 * with the movement angles, which are relative to it.
 */
#include "QXPathfinding/IMovementState.h"

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/MovementUtils.h"

float IMovementState::GetSpeedAtOne() const {
  MovementSpeedRecord record;
  return GetMovementSpeedData(record) ? record.speed1 : 0.0f;
}

bool IMovementState::HasSpeedData() const {
  MovementSpeedRecord record;
  return GetMovementSpeedData(record) && MovementUtils::AreAllPositive(record);
}

float IMovementState::NormalizedToSpeed(float normalized) const {
  MovementSpeedRecord record;
  return GetMovementSpeedData(record) ? MovementUtils::InterpolateSpeed(normalized, record) : 0.0f;
}

float IMovementState::NormalizedToRotationSpeed(float normalized) const {
  MovementSpeedRecord record;
  return GetMovementSpeedData(record) ? MovementUtils::InterpolateRotationSpeed(normalized, record) : 0.0f;
}

float IMovementState::ScaleBySpeedAtTwo(float value) const {
  MovementSpeedRecord record;
  return GetMovementSpeedData(record) ? MovementUtils::ScaleSpeed2(value, record) : 0.0f;
}

float IMovementState::ScaleByTurnRate(float value) const {
  MovementSpeedRecord record;
  return GetMovementSpeedData(record) ? MovementUtils::HalfScaleLast(value, record) : 0.0f;
}

void IMovementState::GetForward(NiPoint3& out) const {
  NiPoint3 orientation, movement;
  GetAngles(orientation);
  GetMovementAngles(movement);
  MovementUtils::GetCombinedForward(orientation, movement, out);
}

void IMovementState::GetWorldMovementAngles(NiPoint3& out) const {
  NiPoint3 orientation, movement;
  GetAngles(orientation);
  GetMovementAngles(movement);
  // The order of the product matters: the orientation comes first and the relative movement
  // second. AnglesToMatrix takes heading, pitch, roll, while NiPoint3 holds them as z, x, y.
  NiMatrix3 first, second;
  MovementUtils::AnglesToMatrix(orientation.z, orientation.x, orientation.y, first);
  MovementUtils::AnglesToMatrix(movement.z, movement.x, movement.y, second);
  MovementUtils::MatrixToAngles(first * second, out);
}

float IMovementState::GetWorldMovementHeading() const {
  NiPoint3 orientation;
  GetAngles(orientation);
  // With zero pitch the headings are simply added and no matrices are built. The sum is not
  // wrapped: 3.0 and 1.0 give 4.0.
  if (orientation.x == 0.0f) {
    NiPoint3 movement;
    GetMovementAngles(movement);
    return orientation.z + movement.z;
  }
  NiPoint3 world;
  GetWorldMovementAngles(world);
  return world.z;
}
