#pragma once
// MovementDirectUpdateData: the record of an update in which the owner moves
// the actor itself, handed to every arbiter's UpdateDirect. Only the time
// step is read here; the values after it are the owner's.

#include <cstdint>

struct MovementDirectUpdateData {
  float timeStep = 0.0f;
  uint32_t ownerValue = 0;
  uint32_t updateValue = 0;
  uint8_t directValue[16] = {};
  uint32_t secondValue = 0;
};
