#pragma once
// IMovementPlannerSetArbitration: how the planner stage combines its agents'
// plans, and whether it plans at all yet ("IMovementPlannerSetArbitration").

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/IMovementInterface.h"
#include "QXPathfinding/MovementArbitrationFunction.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementVector.h"
#include "QXSystem/QXTSmartPointer.h"

class IMovementPlannerSetArbitration : public IMovementInterface {
 public:
  using TranslationScheme = QXTSmartPointer<MovementArbitrationFunction<MovementVector>>;
  using AngleScheme = QXTSmartPointer<MovementArbitrationFunction<NiPoint3>>;
  using ParameterScheme = QXTSmartPointer<MovementArbitrationFunction<QXTSmartPointer<MovementParameters>>>;

  virtual void SetTranslationArbitration(const TranslationScheme& scheme) = 0;
  virtual void SetAngleArbitration(const AngleScheme& scheme) = 0;
  // The scheme that chooses the movement parameters.
  virtual void SetMovementDirectionArbitration(const ParameterScheme& scheme) = 0;
  // The next update holds the current facing at speed 0.
  virtual void ResetPlanning() = 0;
  virtual bool IsPlanningInitialized() const = 0;
  // How long every way round the moving obstacles has been blocked.
  virtual float GetBlockedTime() const = 0;
};
