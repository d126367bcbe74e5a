#pragma once
// phxIWorldStepListener: told by a physics world before each of its substeps
// and after its step. A listener registers with the world for one step at a
// time (phxWorld::AddStepListener); the world forgets its listeners after
// telling them the step is over. Step runs on the thread that steps the world
// (a physics worker, the updating thread waiting, when the physics steps
// multithreaded); PostStep on the thread that updates it.

class phxIWorldStepListener {
 public:
  virtual ~phxIWorldStepListener() = default;
  // Before a substep: fraction is the part of the frame's physics time
  // reached once the substep is done (0..1), substepTime its length in
  // seconds. A step without substeps calls it once with (1.0, 0).
  virtual void Step(float fraction, float substepTime) = 0;
  // After the world's step.
  virtual void PostStep() = 0;
};
