#pragma once
// IMovementState: the read-only view of a moving actor that movement agents
// and arbiters consult: place, orientation, motion, size, movement
// parameters and speed data. The actor side implements it; the non-virtual
// operations turn its speed record into speeds and combine its angles.
// Angles are (pitch x, roll y, heading z) in radians.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/IMovementInterface.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingLocation;
struct MovementSpeedRecord;

class IMovementState : public IMovementInterface {
 public:
  virtual uint32_t GetOwnerID() const = 0;
  virtual void GetLocation(QXPathingLocation& out) const = 0;
  virtual NiPoint3& GetPosition(NiPoint3& out) const = 0;
  // The orientation.
  virtual NiPoint3& GetAngles(NiPoint3& out) const = 0;
  virtual float GetSpeed() const = 0;
  virtual float GetRotationSpeed() const = 0;
  // The direction of movement relative to the orientation.
  virtual void GetMovementAngles(NiPoint3& out) const = 0;
  virtual bool GetMovementSpeedData(MovementSpeedRecord& out) const = 0;
  virtual float GetRadius() const = 0;
  virtual float GetWidth() const = 0;
  virtual float GetLength() const = 0;
  virtual float GetSpareValue() const = 0;
  // Added to the position's height when aiming at a point.
  virtual float GetAimHeight() const = 0;
  virtual bool GetDefaultMovementParameters(QXTSmartPointer<MovementParameters>& out) const = 0;
  virtual MovementParameters* GetMovementParameters() const = 0;
  virtual bool SetSpareFlag(uint32_t value) = 0;
  // 0 ground (distances to a path are horizontal), 3 to 5 three-dimensional.
  virtual uint32_t GetMovementMode() const = 0;
  virtual bool IsAvoidanceEnabled() const = 0;

  // The speed operations answer 0 (or false) without speed data.
  float GetSpeedAtOne() const;
  // Speed data whose four leading speeds are all positive.
  bool HasSpeedData() const;
  // 0 standing, 1 and 2 the record's two speeds, blended between, linear above.
  float NormalizedToSpeed(float normalized) const;
  // As NormalizedToSpeed on the magnitude, keeping the sign.
  float NormalizedToRotationSpeed(float normalized) const;
  float ScaleBySpeedAtTwo(float value) const;
  float ScaleByTurnRate(float value) const;
  // The world direction of movement.
  void GetForward(NiPoint3& out) const;
  void GetWorldMovementAngles(NiPoint3& out) const;
  float GetWorldMovementHeading() const;
};
