#pragma once
// NiStripFrame: the cross-section of a trail at one of its points. A point's
// frame is (direction of travel, normal, binormal); its four corners span two
// crossed ribbons of the given width: corners 0 and 1 along the binormal (a
// ribbon facing the normal), corners 2 and 3 along the normal (facing the
// binormal). Successive frames turn as little as possible: the normal is the
// previous one carried through the smallest rotation from the previous
// direction to the new one.
#include "Platform/Gamebryo/NiPoint3.h"

struct NiStripFrame {
  NiPoint3 m_akCorners[4];
  NiPoint3 m_akFrame[3];

  // previousFrame (three vectors) or null for the first point; next the
  // position the trail goes on to, or null (the direction then stays the
  // previous one's).
  static NiStripFrame Compute(const NiPoint3* previousFrame, const NiPoint3& position, const NiPoint3* next,
                              float width);
};
