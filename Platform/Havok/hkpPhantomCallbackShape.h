#pragma once
// hkpPhantomCallbackShape: the physics kit's shape that hears which bodies
// begin and stop overlapping the phantom holding it. Here it hangs on a
// shape phantom (hkpSimpleShapePhantom::setPhantomCallbackShape): after every
// step of the phantom's world the bodies its shape penetrates are compared
// with those of the step before, and each body that came in is told to
// phantomEnterEvent, each that went (also by leaving the world, or the
// phantom leaving it) to phantomLeaveEvent, while the body still exists.
// The collidable of a body is its entity. Called under the world's lock, on
// the thread that steps the world.

class hkpEntity;
class hkpSimpleShapePhantom;

class hkpPhantomCallbackShape {
 public:
  virtual ~hkpPhantomCallbackShape() = default;
  virtual void phantomEnterEvent(const hkpSimpleShapePhantom* phantom, const hkpEntity* collidable) = 0;
  virtual void phantomLeaveEvent(const hkpSimpleShapePhantom* phantom, const hkpEntity* collidable) = 0;
};
