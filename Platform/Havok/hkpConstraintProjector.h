#pragma once
// hkpConstraintProjector: moves the bodies of violated constraints so that
// each constraint's pivots meet again (the kit's repair of violations). The
// correction is shared by the bodies' inverse masses: a fixed or keyframed
// body stays, a dynamic one joined to it takes the whole of it. Only
// constraints with a pivot in each body (ball and socket, hinges, ragdoll
// cones, locked generic joints) are projected. Under the world's write lock.

#include <vector>

class hkpConstraintInstance;

class hkpConstraintProjector {
 public:
  // The distance (the kit's units) between the world positions of the
  // constraint's two pivots; 0 for a constraint not simulated or without a pivot pair.
  static float getViolation(const hkpConstraintInstance& constraint);
  // Projects each constraint in turn (nulls are passed over).
  void project(const std::vector<hkpConstraintInstance*>& constraints) const;
};
