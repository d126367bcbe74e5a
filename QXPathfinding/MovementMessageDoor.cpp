/*
 * Writes and reads a message's door behind a flag, so an absent door takes no further data.
 * Loading a false flag releases any door already held, which keeps a reused message from retaining
 * its old one.
 */
#include "QXPathfinding/MovementMessageDoor.h"

#include "QXPathfinding/QXTPathingFactory.h"

bool MovementMessageDoor::Save(QXPathingStreamWrite& stream) const {
  if (!stream.WriteBool(bool(m_door))) return false;
  return !m_door || QXTPathingFactory<QXPathingDoor>::SaveSmartPointer(stream, m_door);
}

bool MovementMessageDoor::Load(QXPathingStreamRead& stream) {
  bool hasDoor = false;
  if (!stream.ReadBool(&hasDoor)) return false;
  if (!hasDoor) {
    m_door.Release();
    return true;
  }
  return QXTPathingFactory<QXPathingDoor>::LoadSmartPointer(stream, m_door);
}

void MovementMessageDoor::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) {
  if (m_door) m_door.Get()->VisitNumericIDs(visitor);
}
