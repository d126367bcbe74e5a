#pragma once
// MovementMovingCircle: another actor as a local-avoidance obstacle: a
// circle (the two radii added) moving with a velocity. Plain record.

#include "Platform/Gamebryo/NiPoint3.h"

struct MovementMovingCircle {
  NiPoint3 centre{0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
  NiPoint3 velocity{0.0f, 0.0f, 0.0f};
};
