#pragma once
// QXPathingCell: a counted pathing object that names the cell a navmesh or a
// location belongs to: a worldspace with exterior-cell coordinates, or an
// interior cell. The game supplies the class; the pathing factory creates it
// from its type key. Reference counts change on any thread.

#include <cstddef>
#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"

class QXPathingNumericIDVisitor;
class QXPathingStreamRead;
class QXPathingStreamWrite;
class phxWorld;

class QXPathingCell : public QXIntrusiveRefCounted {
 public:
  // The CRC-32 of the class name under which the pathing factory registers it.
  virtual uint32_t GetTypeKey() const = 0;
  virtual bool Save(QXPathingStreamWrite& stream) const = 0;
  virtual bool Load(QXPathingStreamRead& stream) = 0;
  virtual void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) = 0;
  // It names a worldspace or an interior cell.
  virtual bool IsValid() const = 0;
  // The named cell exists and is in one of its loaded states.
  virtual bool IsLoaded() const = 0;
  // The named cell is attached (load state 7).
  virtual bool IsAttached() const = 0;
  // The same class and the same worldspace, or for interiors the same cell.
  virtual bool IsInSameSpace(const QXPathingCell& other) const = 0;
  // Writes the cell's name for messages into buffer (size bytes, terminated).
  virtual void GetDescription(char* buffer, size_t size) const = 0;
  // The named cell's physics world, or null.
  virtual phxWorld* GetPhysicsWorld() const { return nullptr; }
};
