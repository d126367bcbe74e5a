#pragma once
// MovementEndIdle: a chosen idle and its placement, counted, as the path
// follower keeps it until it plays.

#include "QXPathfinding/MovementIdleInfo.h"
#include "QXPathfinding/MovementIdlePlacement.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

class MovementEndIdle : public QXIntrusiveRefCounted {
 public:
  // Reports "Bad refcount" when destroyed while still held.
  ~MovementEndIdle() override;

  MovementIdlePlacement placement;
  MovementIdleInfo info;
};
