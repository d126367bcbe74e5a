#pragma once
// PathingRequestFly: a flight of an actor, the base of the five flight
// kinds; its path options gain 0x10 and 0x40. The take-off, hover and
// landing builders choose the transition idle (and its speed).
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

class PathingRequestFly : public PathingRequest {
 public:
  PathingRequestFly();
  ~PathingRequestFly() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr uint16_t kFlightPathFlags = 0x10 | 0x40;

  ReferenceHandle m_flyingActor;
  QRNIdleForm* m_idle = nullptr;
  float m_idleSpeed = 0.0f;
};
