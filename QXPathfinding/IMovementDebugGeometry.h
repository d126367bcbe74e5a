#pragma once
// IMovementDebugGeometry: what an agent or arbiter draws for debugging.

class IMovementDebugGeometry {
 public:
  virtual ~IMovementDebugGeometry() = default;
  virtual void CreateDebugGeometry() = 0;
  virtual void ClearDebugGeometry() = 0;
};
