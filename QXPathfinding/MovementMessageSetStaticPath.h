#pragma once
// MovementMessageSetStaticPath: whether the actor's path is now a static
// one. Stored as one flag byte.

#include "QXPathfinding/MovementMessage.h"

class MovementMessageSetStaticPath : public MovementMessage {
 public:
  explicit MovementMessageSetStaticPath(bool staticPath = false) : m_staticPath(staticPath) {}
  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  bool m_staticPath;
};
