#pragma once
// IPathingDoorFilter: which doors a request's actor may pass and at what
// extra cost. Counted; stored in the pathing-factory form (type key, then its
// own data). No class of this program registers in its family yet.

#include <cstddef>
#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"

class QXPathingDoor;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class IPathingDoorFilter : public QXIntrusiveRefCounted {
 public:
  virtual uint32_t GetTypeKey() const = 0;
  virtual bool Save(QXPathingStreamWrite& stream) const = 0;
  virtual bool Load(QXPathingStreamRead& stream) = 0;
  virtual bool MayUse(const QXPathingDoor& door) const = 0;
  // cost: in, out with the door's extra cost added.
  virtual bool MayUseWithCost(const QXPathingDoor& door, float& cost) const = 0;
  // Names the actor for failure messages.
  virtual void Describe(char* buffer, size_t size) const = 0;
};
