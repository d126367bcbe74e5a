#pragma once
// MovementMessageBlocked: the actor's way is blocked. No data; the movement
// manager holds the one instance every sender shares.

#include "QXPathfinding/MovementMessage.h"

class MovementMessageBlocked : public MovementMessage {
 public:
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  bool Save(QXPathingStreamWrite&) const override { return true; }
  bool Load(QXPathingStreamRead&) override { return true; }
};
