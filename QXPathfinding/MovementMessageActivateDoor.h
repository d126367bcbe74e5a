#pragma once
// MovementMessageActivateDoor: the message of a door node: the door to open.

#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementMessageActivateDoor : public MovementMessage {
 public:
  explicit MovementMessageActivateDoor(const QXTSmartPointer<QXPathingDoor>& door) : m_door(door) {}
  static const QXFixedString& GetClassTypeName();
  const QXFixedString& GetTypeName() const override { return GetClassTypeName(); }

  QXTSmartPointer<QXPathingDoor> m_door;
};
