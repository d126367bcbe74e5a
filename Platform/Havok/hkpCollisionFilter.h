#pragma once
// The kit's collision filter: asked by a world for every pair of bodies the
// broad phase finds and for every body a filtered ray meets, with the two
// 32-bit collision filter infos. A world holds a pointer to the filter; the
// filter's owner keeps it alive while any world uses it. Called from the
// thread that steps or casts.

#include <cstdint>

class hkpCollisionFilter {
 public:
  virtual ~hkpCollisionFilter() = default;
  // Whether objects (or a ray and an object) with these infos may collide.
  virtual bool isCollisionEnabled(uint32_t infoA, uint32_t infoB) const = 0;
};
