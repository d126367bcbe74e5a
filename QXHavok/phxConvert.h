#pragma once
// phxConvert: conversions between the physics kit's and the scene graph's types.

#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Havok/hkQsTransform.h"

class phxConvert {
 public:
  // A kit transform as a scene-graph transform: the rotation normalised into
  // a matrix, the translation copied, the x scale as the uniform scale (a
  // HAVOK warning when the three scales differ by 0.001 or more).
  static void HK2NINS(const hkQsTransform& in, NiTransform& out);
};
