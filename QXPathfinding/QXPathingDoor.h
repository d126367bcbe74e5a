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
  // The form ID of the door it names.
  virtual uint32_t GetDoorFormID() const = 0;
  virtual bool Save(QXPathingStreamWrite& stream) const = 0;
  virtual bool Load(QXPathingStreamRead& stream) = 0;
  virtual void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) = 0;
  // The door's state; a door that cannot be found answers true to all four.
  virtual bool IsOpen() const = 0;
  virtual bool IsClosed() const = 0;
  virtual bool IsOpening() const = 0;
  virtual bool IsClosing() const = 0;
  // Where an actor stands in front of the door on its own side; false when
  // the door cannot be found.
  virtual bool GetThisSideDoorLoc(QXPathingLocation& out) const = 0;
  // Where the door leads; false without the door or its link.
  virtual bool GetOtherSideDoorLoc(QXPathingLocation& out) const = 0;
  // The headings (z rotation) at those two places.
  virtual bool GetThisSideHeading(float& out) const = 0;
  virtual bool GetOtherSideHeading(float& out) const = 0;
  // How far from an automatic load door actors fade out, 0 for other doors.
  virtual float GetAutoLoadFadeDistance() const = 0;
  // The linked door; false without one.
  virtual bool GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const = 0;
  // The same class and the same door.
  virtual bool IsSameDoor(const QXPathingDoor& other) const = 0;
  // Writes the door's name into buffer (size bytes, terminated).
  virtual void GetDescription(char* buffer, size_t size) const = 0;
};
