#pragma once
// MovementUpdateOutput: one update's movement as the handler stage writes it
// and as it was applied: movement angles relative to the orientation, the
// speed and the three angular speeds. Seven floats; plain data.

#include "Platform/Gamebryo/NiPoint3.h"

struct MovementUpdateOutput {
  NiPoint3 movementAngles{0.0f, 0.0f, 0.0f};
  float speed = 0.0f;
  NiPoint3 angularSpeeds{0.0f, 0.0f, 0.0f};
};
