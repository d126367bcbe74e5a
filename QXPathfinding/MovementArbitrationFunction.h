#pragma once
// MovementArbitrationFunction: combines the wishes of several movement
// handlers, each an item {weight, value}, into one value. Counted and shared
// by every movement agent; called on the agent's thread.

#include "QXCore/QXAssert.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

template <class Value>
struct MovementArbitrationItem {
  float weight = 0.0f;
  Value value{};
};

// The items to arbitrate, supplied by the caller.
template <class Value>
class IMovementArbitrationItemSource {
 public:
  virtual ~IMovementArbitrationItemSource() = default;
  virtual bool First(MovementArbitrationItem<Value>& out) = 0;
  virtual bool Next(MovementArbitrationItem<Value>& out) = 0;
};

template <class Value>
class MovementArbitrationFunction : public QXIntrusiveRefCounted {
 public:
  ~MovementArbitrationFunction() override {
    if (GetRefCount() != 0) QX_REPORT("Bad refcount");
  }
  // False, out unchanged, when no item can be used.
  virtual bool Arbitrate(IMovementArbitrationItemSource<Value>& items, Value& out) = 0;
};
