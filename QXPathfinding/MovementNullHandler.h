#pragma once
// MovementNullHandler: the shared do-nothing object; it is never deleted
// through its release test.

class MovementNullHandler {
 public:
  virtual ~MovementNullHandler() = default;
  virtual void Update() {}
  // Whether its holder may delete it on release.
  virtual bool MayDelete() const { return false; }
};
