#pragma once
// MovementMessageApproachingDoor: tells the owner the actor is stopping at a
// door. Sent only, never made again from its key.

#include "QXPathfinding/MovementMessageDoor.h"

class MovementMessageApproachingDoor : public MovementMessageDoor {
 public:
  explicit MovementMessageApproachingDoor(const QXTSmartPointer<QXPathingDoor>& door) : MovementMessageDoor(door) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
};
