#pragma once
// MovementMessageJump: the message of a ledge node: jump by this height.

#include "QXPathfinding/MovementMessage.h"

class MovementMessageJump : public MovementMessage {
 public:
  explicit MovementMessageJump(float height) : m_height(height) {}
  static const QXFixedString& GetClassTypeName();
  const QXFixedString& GetTypeName() const override { return GetClassTypeName(); }

  float m_height;
};
