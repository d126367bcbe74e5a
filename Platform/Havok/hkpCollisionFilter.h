#pragma once
// The kit's collision filter: asked by a world for every pair of bodies the broad phase finds and
// every body a filtered ray meets, with the two 32-bit collision filter infos; then for each child
// of a list shape the narrow phase meets (by its shape key), and for each mesh triangle with an
// info of its own (with that info). A world holds a pointer to the filter; the filter's owner
// keeps it alive while any world uses it.
// Called from the thread that steps or casts.

#include <cstdint>

class hkpRigidBody;

class hkpCollisionFilter {
 public:
  // The key of no child: the body as a whole.
  static constexpr uint32_t kInvalidShapeKey = 0xFFFFFFFFu;
  virtual ~hkpCollisionFilter() = default;
  // Whether objects (or a ray and an object) with these infos may collide.
  virtual bool isCollisionEnabled(uint32_t infoA, uint32_t infoB) const = 0;
  // Whether body a (its child keyA of a list shape, or kInvalidShapeKey for
  // the whole body) may collide with body b (or its child keyB). The two
  // bodies' infos decide unless a filter looks at the children.
  virtual bool isCollisionEnabled(const hkpRigidBody& a, uint32_t keyA, const hkpRigidBody& b, uint32_t keyB) const;
};
