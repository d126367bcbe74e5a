#pragma once
// QRNWindListener: the wind listener of the exterior cell world. It pushes
// the listed bodies as phxWindListener does; gusts are the game's, and the
// editor adds none.

#include "QXHavok/phxWindListener.h"

class QRNWindListener : public phxWindListener {
 public:
  QRNWindListener() = default;
};
