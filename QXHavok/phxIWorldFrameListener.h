#pragma once
// phxIWorldFrameListener: told by a physics world once per Update that
// stepped, with the frame's physics time (phxWorld::AddFrameListener). It is
// also the kit world's post-simulation listener, told after each sub-step.
// The world owns it from its registration on. Runs on the thread that
// updates the world, under the world's write lock.

#include "Platform/Havok/hkpWorld.h"

class phxIWorldFrameListener : public hkpWorldPostSimulationListener {
 public:
  // The frame's work; physicsTime is the frame's physics time in seconds.
  virtual void FrameUpdate(float physicsTime) = 0;
  void postSimulationCallback(hkpWorld* /*world*/) override {}
};
