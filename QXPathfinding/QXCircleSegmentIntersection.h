#pragma once
// QXCircleSegmentIntersection: where a line or a segment crosses a circle in
// XY. The points are relative to the circle ((point - centre) / radius, unit
// vectors); the parameters run from 0 at the segment's start to 1 at its end.
// Plain data; any thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

struct QXCircleSegmentIntersection {
  enum Type : uint32_t {
    kNoContact = 0,
    kExits = 1,     // starts inside and leaves: the exit in the first slot
    kEnters = 2,    // enters and ends inside: the entry in the first slot
    kTouches = 3,   // the line touches the circle
    kCrosses = 4,   // entry first, exit second (the smaller parameter first)
    kInside = 5,    // the whole segment lies inside
  };
  enum Kind : uint32_t { kKindNone = 0, kStrictlyInside = 1, kAtEnd = 2 };

  uint32_t type = kNoContact;
  uint32_t firstKind = kKindNone;
  NiPoint2 firstPoint;
  float firstParameter = 0.0f;
  uint32_t secondKind = kKindNone;
  NiPoint2 secondPoint;
  float secondParameter = 0.0f;
};
