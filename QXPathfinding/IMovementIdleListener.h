#pragma once
// IMovementIdleListener: told by the owner's idle selection when an idle it
// was asked to play has ended. Counted through its implementer.

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class IMovementIdleListener {
 public:
  virtual void OnIdleDone(const QXFixedString& eventName) = 0;
  virtual void IncRefCount() = 0;
  virtual void DecRefCount() = 0;

 protected:
  ~IMovementIdleListener() = default;
};

using MovementIdleListenerPointer =
    QXTSmartPointer<IMovementIdleListener, QXTSmartPointerHandleRefCount<IMovementIdleListener>>;
