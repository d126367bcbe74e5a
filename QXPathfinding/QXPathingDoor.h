#pragma once
// QXPathingDoor: a counted pathing object naming a door that leads out of a
// navmesh. The game supplies the class; the pathing factory creates it from
// its type key. Reference counts change on any thread.

#include <cstddef>
#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingLocation;
class QXPathingNumericIDVisitor;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXPathingDoor : public QXIntrusiveRefCounted {
 public:
  // The CRC-32 of the class name under which the pathing factory registers it.
  virtual uint32_t GetTypeKey() const = 0;
  virtual bool Save(QXPathingStreamWrite& stream) const = 0;
  virtual bool Load(QXPathingStreamRead& stream) = 0;
  virtual void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) = 0;
  // Where the door's own teleport marker stands; false when it has none.
  virtual bool GetThisSideDoorLoc(QXPathingLocation& out) const = 0;
  // Where the linked door's teleport marker stands; false without a link or marker.
  virtual bool GetOtherSideDoorLoc(QXPathingLocation& out) const = 0;
  // The linked door; false without one.
  virtual bool GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const = 0;
  // The same class and the same door.
  virtual bool IsSameDoor(const QXPathingDoor& other) const = 0;
  // Writes the door's name into buffer (size bytes, terminated).
  virtual void GetDescription(char* buffer, size_t size) const = 0;
};
