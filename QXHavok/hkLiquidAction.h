#pragma once
// hkLiquidAction: the engine's own kit action under the liquid action
// wrapper: every simulation step it wakes its body and gives it the stored
// force for the step's time, at the body's position. The wrapper computes
// the force once per world update (phxLiquidAction). Counted.

#include <vector>

#include "Platform/Havok/hkpAction.h"

class hkLiquidAction : public hkpUnaryAction {
 public:
  explicit hkLiquidAction(hkpEntity* body, uintptr_t userData = 0);
  void applyAction(float seconds) override;
  // With exactly one new entity and no new phantom: a new action on it with
  // the same user data and force (the caller holds its reference); else null.
  hkLiquidAction* clone(const std::vector<hkpEntity*>& newEntities, const std::vector<const void*>& newPhantoms) const;

  hkVector4 m_force;  // the kit's units, world space
};
