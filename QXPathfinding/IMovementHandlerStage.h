#pragma once
// IMovementHandlerStage: an agent's part in the handler stage ("Handler
// Stage"): it turns the planned movement into the update's output.

#include <cstdint>

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXFixedString.h"

struct MovementPlannedMovement;
struct MovementUpdateOutput;

class IMovementHandlerStage : public IMovementInterface {
 public:
  struct HandleData {
    MovementPlannedMovement* planned;
    MovementUpdateOutput* output;
  };
  struct HandleDirectData {
    uint8_t directValue[16];
    uint32_t* secondValue;
  };

  static const QXFixedString& GetStageName();

  // The agent's name.
  virtual QXFixedString GetName() const = 0;
  virtual void Handle(HandleData* data) = 0;
  virtual void HandleDirect(HandleDirectData* data) = 0;
};
