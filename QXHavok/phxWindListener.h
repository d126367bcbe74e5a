#pragma once
// phxWindListener: pushes the bodies it lists (flag bit 1) with the wind
// each world step. The wind is process-wide: a strength up to 250 (the
// kit's newtons) and a direction angle about +Z (radians), both 0 at start;
// written from the UI thread.

#include "QXHavok/phxEntityListener.h"

class phxWindListener : public phxEntityListener {
 public:
  static constexpr float kMaxWindStrength = 250.0f;

  phxWindListener() : phxEntityListener(1, true) {}
  // Strength = fraction x 250; the angle in radians.
  static void SetWind(float fraction, float angle);
  static float GetWindStrength();
  static float GetWindAngle();

  // A random spread between -x and x of a gust's strength and direction
  // (none here; the cells' listener draws one).
  virtual float RandomSpread(float /*x*/) { return 0.0f; }
  void Step(float seconds) override;
};
