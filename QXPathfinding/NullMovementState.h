#pragma once
// NullMovementState: the movement state every agent and arbiter points to
// until its owner gives it a real one. Each call reports that the null state
// is in use and answers as a standing actor at the origin: zeros, false and
// the shared default movement parameters. One instance, made on first use.

#include "QXPathfinding/IMovementState.h"

class NullMovementState : public IMovementState {
 public:
  static NullMovementState* GetInstance();

  uint32_t GetOwnerID() const override;
  void GetLocation(QXPathingLocation& out) const override;
  NiPoint3& GetPosition(NiPoint3& out) const override;
  NiPoint3& GetAngles(NiPoint3& out) const override;
  float GetSpeed() const override;
  float GetRotationSpeed() const override;
  void GetMovementAngles(NiPoint3& out) const override;
  bool GetMovementSpeedData(MovementSpeedRecord& out) const override;
  float GetRadius() const override;
  float GetWidth() const override;
  float GetLength() const override;
  float GetSpareValue() const override;
  float GetAimHeight() const override;
  bool GetDefaultMovementParameters(QXTSmartPointer<MovementParameters>& out) const override;
  MovementParameters* GetMovementParameters() const override;
  bool SetSpareFlag(uint32_t value) override;
  uint32_t GetMovementMode() const override;
  bool IsAvoidanceEnabled() const override;
};
