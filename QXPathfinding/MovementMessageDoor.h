#pragma once
// MovementMessageDoor: the base of the messages about a door (which may be
// none). Stored as a flag byte, 1 when a door is held, then the door as a
// pathing object.

#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXSystem/QXTSmartPointer.h"

class MovementMessageDoor : public MovementMessage {
 public:
  explicit MovementMessageDoor(const QXTSmartPointer<QXPathingDoor>& door) : m_door(door) {}
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) override;

  QXTSmartPointer<QXPathingDoor> m_door;
};
