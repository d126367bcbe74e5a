#pragma once
// MovementPlan: one agent's proposal in one update: a weighted translation
// (normalized speed), weighted angles to face and weighted movement
// parameters, with read access to the planned movement's obstacles and a
// predicted goal. Built per agent and update, released after.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/MovementMovingCircle.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementVector.h"
#include "QXPathfinding/VelocityObstacle.h"
#include "QXSystem/QXTSmartPointer.h"

struct MovementPlan {
  MovementPlan() { translation.Set(0.0f, 0.0f, 0.0f, 0.0f); }

  float translationWeight = 0.0f;
  MovementVector translation;
  float angleWeight = 0.0f;
  NiPoint3 angles;
  float parameterWeight = 0.0f;
  QXTSmartPointer<MovementParameters> parameters;
  // Agents that know the nearby actors add them here.
  QXTArray<MovementMovingCircle>* movingObstacles = nullptr;
  const QXTArray<VelocityObstacle>* staticObstacles = nullptr;
  float predictedGoal[2] = {0.0f, 0.0f};
  bool hasPredictedGoal = false;
  bool predictedGoalFlag = false;
};
