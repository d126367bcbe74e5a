#pragma once
// hkaRaycastInterface: what the kit's foot-placement solver casts its rays
// through. Positions in the kit's units; hitFraction 0 at from, 1 at to.

#include <cstdint>

#include "Platform/Havok/hkpWorld.h"

class hkaRaycastInterface {
 public:
  virtual ~hkaRaycastInterface() = default;
  // The kit's default: the filtered cast with filter word 0.
  virtual bool castRay(const hkVector4& from, const hkVector4& to, float& hitFraction, hkVector4& normal) {
    return castRay(from, to, 0u, hitFraction, normal);
  }
  // True with the nearest hit of a ray that collides with filterInfo.
  virtual bool castRay(const hkVector4& from, const hkVector4& to, uint32_t filterInfo, float& hitFraction,
                       hkVector4& normal) = 0;
};
