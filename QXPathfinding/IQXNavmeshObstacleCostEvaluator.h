#pragma once
// IQXNavmeshObstacleCostEvaluator: the caller's price of a closed door on a
// triangle a path would cross. Counted; used on the caller's thread.

#include "QXSystem/QXIntrusiveRefCounted.h"

class QXPathingDoor;

class IQXNavmeshObstacleCostEvaluator : public QXIntrusiveRefCounted {
 public:
  // Whether the door may be passed; cost: its price (set, not added).
  virtual bool GetCost(const QXPathingDoor& door, float& cost) const = 0;
};
