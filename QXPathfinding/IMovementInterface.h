#pragma once
// IMovementInterface: the base of every interface that movement agents,
// arbiters and their owner hand each other; only deletable through it.

class IMovementInterface {
 public:
  virtual ~IMovementInterface() = default;
};
