#pragma once
// hkbCondition: what a state machine's transition asks before it is taken.

#include "Platform/Havok/hkReferencedObject.h"

struct hkbContext;

class hkbCondition : public hkReferencedObject {
 public:
  // Whether the condition holds for the context's character.
  virtual bool IsTrue(const hkbContext& context) const = 0;
};
