#pragma once
// hkpShapeShrinker: takes the convex radius out of a shape tree's convex
// shapes, so that each core plus its radius is as large as the core alone
// was (files written before the kit added the radius around the core).
// Boxes, cylinders and convex hulls get a smaller core; where the core is
// too thin to lose the whole radius, the radius is made smaller with it, so
// the outer size is always kept. Spheres, capsules and multi-spheres are
// their radius and stay; triangles, planes, meshes and tree shapes (and
// everything below a tree) are left as they are. A container whose
// children changed is made again over the new children (a list keeps its
// filter infos). Shapes are never changed in place: the replacements are
// new shapes, listed with the shapes they replace.

#include <memory>
#include <vector>

#include "Platform/Havok/hkpRigidBody.h"

class hkpShapeShrinker {
 public:
  struct ShapePair {
    std::shared_ptr<hkpShape> originalShape;
    std::shared_ptr<hkpShape> newShape;
  };
  // The shrunk tree of shape (shape itself when nothing changed); every
  // replaced shape and its replacement are appended to doneShapes when
  // given. optimize drops hull points that the shrinking made coincide.
  static std::shared_ptr<hkpShape> shrinkByConvexRadius(const std::shared_ptr<hkpShape>& shape,
                                                        std::vector<ShapePair>* doneShapes, bool optimize = false);
};
