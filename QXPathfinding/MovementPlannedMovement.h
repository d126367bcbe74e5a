#pragma once
// MovementPlannedMovement: the planner stage's part of a movement update:
// the obstacles it plans around (filled before it runs) and the movement it
// decides, with the rates the handler stage follows. The translation's speed
// is a real speed.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/MovementMovingCircle.h"
#include "QXPathfinding/MovementVector.h"
#include "QXPathfinding/VelocityObstacle.h"

struct MovementPlannedMovement {
  QXTArray<MovementMovingCircle> movingObstacles;
  QXTArray<VelocityObstacle> staticObstacles;
  MovementVector translation;
  // Euler angles to face.
  NiPoint3 angles{0.0f, 0.0f, 0.0f};
  bool hasPredictedGoal = false;
  float predictedGoal[2] = {0.0f, 0.0f};
  bool predictedGoalFlag = false;
  // The update record's update value, copied every update.
  uint32_t updateValue = 0;
  float acceleration = 0.0f;
  float deceleration = 0.0f;
  float limitedRotationSpeed = 0.0f;
  float rotationSpeed = 0.0f;
  float angularAcceleration = 0.0f;
};
