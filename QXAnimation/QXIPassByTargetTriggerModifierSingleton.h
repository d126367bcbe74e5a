#pragma once
// QXIPassByTargetTriggerModifierSingleton: the target and the movement
// direction of a pass-by trigger, as the game decides them. The game may
// publish one instance (Set); this program publishes none. Graph thread.

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkpWorld.h"

class QXIPassByTargetTriggerModifierSingleton {
 public:
  virtual ~QXIPassByTargetTriggerModifierSingleton() = default;
  // May overwrite the target position.
  virtual void GetTargetPosition(hkVector4& targetPosition) = 0;
  virtual void GetMovementDirection(const hkbContext& context, hkVector4& direction) = 0;

  static QXIPassByTargetTriggerModifierSingleton* Get();
  // Publishes the instance (not owned; null withdraws it).
  static void Set(QXIPassByTargetTriggerModifierSingleton* instance);
};
