#pragma once
// QRNWindListener: the wind listener of the cells' and previews' physics
// worlds. It pushes the listed bodies as phxWindListener does, in gusts: each
// push's strength and direction spread at random (the shared generator).

#include "QXHavok/phxWindListener.h"

class QRNWindListener : public phxWindListener {
 public:
  QRNWindListener() = default;
  // A uniform random float between -x and x.
  float RandomSpread(float x) override;
};
