#pragma once
// MovementMessage: what a path node asks the actor to do when it gets there
// (open a door, jump). Counted; told apart by the class name its type
// operation answers.

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

class MovementMessage : public QXIntrusiveRefCounted {
 public:
  virtual const QXFixedString& GetTypeName() const = 0;
};
