#pragma once
// hkpConstraintListener: told by a world of its constraints that the last
// single-threaded step left violated (their pivots apart by more than the
// world's maxConstraintViolation). Called on the stepping thread under the
// world's write lock; the listener is the caller's.

class hkpConstraintInstance;

class hkpConstraintListener {
 public:
  virtual ~hkpConstraintListener() = default;
  virtual void constraintViolatedCallback(hkpConstraintInstance* constraint) = 0;
};
