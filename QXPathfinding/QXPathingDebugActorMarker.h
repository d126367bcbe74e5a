#pragma once
// QXPathingDebugActorMarker: what the movement code gives the pathing debug
// renderer to mark an actor: position, radius, whether the marker is solid,
// and an optional heading (radians, clockwise from +y: the direction is
// (sin h, cos h, 0)). Plain data.

#include "Platform/Gamebryo/NiPoint3.h"

struct QXPathingDebugActorMarker {
  NiPoint3 position;
  float radius = 0.0f;
  bool solid = false;
  bool hasHeading = false;
  float heading = 0.0f;
};
