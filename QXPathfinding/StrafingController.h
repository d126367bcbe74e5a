#pragma once
// StrafingController: a handler-stage agent that lets an actor back-pedal:
// when the planned movement runs almost straight against the planned
// facing, the facing is turned round to look along the movement.

#include "QXPathfinding/MovementHandlerAgent.h"

class StrafingController : public MovementHandlerAgent {
 public:
  static constexpr int8_t kSaveType = 8;
  static const QXFixedString& GetClassName();

  QXFixedString GetName() const override { return GetClassName(); }
  int8_t GetSaveType() const override { return kSaveType; }
  void Handle(HandleData* data) override;
  void HandleDirect(HandleDirectData*) override {}
};
