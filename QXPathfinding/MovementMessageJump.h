#pragma once
// MovementMessageJump: the message of a ledge node: jump by this height.

#include "QXPathfinding/MovementMessage.h"

class MovementMessageJump : public MovementMessage {
 public:
  explicit MovementMessageJump(float height = 0.0f) : m_height(height) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  // The height as one float.
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  float m_height;
};
