#pragma once
// IQXNavmeshObstacleCostEvaluator: the caller's price of a closed door or a
// cut-in obstacle on a triangle a path would cross. Counted; used on the
// caller's thread.

#include "QXSystem/QXIntrusiveRefCounted.h"

class QXNavmeshObstacle;
class QXPathingDoor;

class IQXNavmeshObstacleCostEvaluator : public QXIntrusiveRefCounted {
 public:
  // Whether the door may be passed; cost: its price (set, not added).
  virtual bool GetCost(const QXPathingDoor& door, float& cost) const = 0;
  // Whether the ground beside the obstacle box may be crossed; cost as above.
  virtual bool GetCost(const QXNavmeshObstacle& obstacle, float& cost) const = 0;
};
