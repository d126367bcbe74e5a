#pragma once
// MovementMessageActivateDoor: the message of a door node: the door to open.

#include "QXPathfinding/MovementMessageDoor.h"

class MovementMessageActivateDoor : public MovementMessageDoor {
 public:
  explicit MovementMessageActivateDoor(const QXTSmartPointer<QXPathingDoor>& door = QXTSmartPointer<QXPathingDoor>())
      : MovementMessageDoor(door) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
};
