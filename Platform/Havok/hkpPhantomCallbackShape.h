#pragma once
// hkpPhantomCallbackShape: the physics kit's shape that hears which bodies
// begin and stop overlapping the phantom holding it. Here it hangs on a
// shape phantom (hkpSimpleShapePhantom::setPhantomCallbackShape): after every
// step of the phantom's world the bodies its shape penetrates are compared
// with those of the step before, and each body that came in is told to
// phantomEnterEvent, each that went (also by leaving the world, or the
// phantom leaving it) to phantomLeaveEvent, while the body still exists.
// The collidable of a body is its entity. Called under the world's lock, on
// the thread that steps the world. World rays pass through a phantom
// unless its callback shape answers them (castRay; only rays that ask for
// phantoms, hkpWorld::castRayWithPhantoms).

class hkpAllRayHitCollector;
class hkpEntity;
class hkpSimpleShapePhantom;
struct hkVector4;

class hkpPhantomCallbackShape {
 public:
  virtual ~hkpPhantomCallbackShape() = default;
  virtual void phantomEnterEvent(const hkpSimpleShapePhantom* phantom, const hkpEntity* collidable) = 0;
  virtual void phantomLeaveEvent(const hkpSimpleShapePhantom* phantom, const hkpEntity* collidable) = 0;
  // The shape's ray entry for a ray between two world positions: hits go to
  // collector. The shape hangs on phantom. By default it is never hit.
  virtual void castRay(const hkpSimpleShapePhantom& /*phantom*/, const hkVector4& /*from*/, const hkVector4& /*to*/,
                       hkpAllRayHitCollector& /*collector*/) const {}
};
