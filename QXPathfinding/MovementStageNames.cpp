#include "QXPathfinding/IMovementHandlerStage.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/IMovementPlannerStage.h"

// One interned text each: stage names compare by their text pointer.

const QXFixedString& IMovementPathManagerStage::GetStageName() {
  static const QXFixedString name("Path Manager Stage");
  return name;
}

const QXFixedString& IMovementPlannerStage::GetStageName() {
  static const QXFixedString name("Planner Stage");
  return name;
}

const QXFixedString& IMovementHandlerStage::GetStageName() {
  static const QXFixedString name("Handler Stage");
  return name;
}
