#pragma once
// QXNavmeshCastArc: a turn around a circle for arc casts: the unit 2-D
// normals (from the centre) where it starts and ends, and its sense
// (counterClockwise: positive angles). Plain value.

#include "Platform/Gamebryo/NiPoint3.h"

struct QXNavmeshCastArc {
  NiPoint2 startNormal;
  NiPoint2 endNormal;
  bool counterClockwise = true;
};
