#include "QXHavok/PhysicsGlue.h"

namespace {
double g_time = 0.0;
}  // namespace

void PhysicsGlue::AdvanceTime(float seconds) {
  if (seconds > 0.0f) g_time += seconds;
}

double PhysicsGlue::GetTime() { return g_time; }
