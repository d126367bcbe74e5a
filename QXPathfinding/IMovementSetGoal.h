#pragma once
// IMovementSetGoal: gives the path manager stage a goal ("IMovementSetGoal").

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;
class QXPathingSolution;

class IMovementSetGoal : public IMovementInterface {
 public:
  // Starts building a path for request; false when it cannot be built.
  virtual bool SetGoal(const QXTSmartPointer<QXPathingRequest>& request) = 0;
  // Follows a path built elsewhere.
  virtual void SetGoalWithPath(const QXTSmartPointer<QXPathingSolution>& path,
                               const QXTSmartPointer<QXPathingRequest>& request) = 0;
  virtual void ClearGoal() = 0;
  // Builds a new path for the current goal from where the actor is now.
  virtual void Repath() = 0;
};
