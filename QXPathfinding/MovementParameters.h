#pragma once
// MovementParameters: speed, acceleration, deceleration, maximum rotation
// speed and angular acceleration, each >= 0 and not NaN. A bad value is
// reported by name and kept. Counted; destroying it while held reports.

#include "QXPathfinding/IMovementParameters.h"

class MovementParameters : public IMovementParameters {
 public:
  MovementParameters(float speed, float acceleration, float deceleration, float maxRotationSpeed,
                     float angularAcceleration);
  ~MovementParameters() override;

  float GetSpeed() const override { return m_speed; }
  float GetAcceleration() const override { return m_acceleration; }
  float GetDeceleration() const override { return m_deceleration; }
  float GetAngularAcceleration() const override { return m_angularAcceleration; }
  float GetMaxRotationSpeed() const override { return m_maxRotationSpeed; }
  uint32_t GetType() const override { return GetClassTypeKey(); }
  // The five floats in field order.
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static uint32_t GetClassTypeKey();
  // All five values 1.0; made on first use, kept until exit.
  static MovementParameters* GetShared();

 private:
  float m_speed;
  float m_acceleration;
  float m_deceleration;
  float m_maxRotationSpeed;
  float m_angularAcceleration;
};
