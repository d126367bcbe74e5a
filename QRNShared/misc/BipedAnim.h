#pragma once
// BipedAnim: the biped object of an actor reference (what it wears and holds
// on each body slot), held through QXTSmartPointer by the reference's
// ExtraBiped. The last release destroys it through its virtual destructor;
// a release that finds the count at 0 is reported as "Bad refcount".

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class BipedAnim : public QXIntrusiveRefCounted {
 public:
  BipedAnim() = default;
  ~BipedAnim() override = default;
};

using BipedAnimPtr = QXTSmartPointer<BipedAnim>;
