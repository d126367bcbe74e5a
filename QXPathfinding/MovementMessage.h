#pragma once
// MovementMessage: what the movement code tells an actor's owner (a new or
// finished path, a blocked way) and what a path node asks of the actor when
// it gets there (open a door, jump). Counted; stored as its type key (the
// CRC-32 of the class name) and its own data, and made again from the key.

#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"

class MovementActionHandler;
class QXPathingNumericIDVisitor;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class MovementMessage : public QXIntrusiveRefCounted {
 public:
  // Reports "Bad refcount" when destroyed while still held.
  ~MovementMessage() override;
  virtual uint32_t GetTypeKey() const = 0;
  virtual bool Save(QXPathingStreamWrite& stream) const = 0;
  virtual bool Load(QXPathingStreamRead& stream) = 0;
  virtual void VisitNumericIDs(QXPathingNumericIDVisitor& visitor);
  // What acts on the path follower at the message's node, or null.
  virtual MovementActionHandler* GetActionHandler();
};
