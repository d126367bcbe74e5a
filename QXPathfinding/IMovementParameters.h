#pragma once
// IMovementParameters: how fast an actor may move and turn, counted and
// streamed as a pathing request's extension. The speed is normalized (0
// standing, 1 and 2 the actor's two reference speeds).

#include "QXPathfinding/QXPathingRequestExtension.h"

class IMovementParameters : public QXPathingRequestExtension {
 public:
  virtual float GetSpeed() const = 0;
  virtual float GetAcceleration() const = 0;
  virtual float GetDeceleration() const = 0;
  virtual float GetAngularAcceleration() const = 0;
  virtual float GetMaxRotationSpeed() const = 0;
  // The CRC-32 of the class name.
  virtual uint32_t GetType() const = 0;
  uint32_t GetTypeKey() const override { return GetType(); }
};
