#pragma once
// QXIRagdollContactListenerModifierSingleton: lets the game add and remove
// a contact listener modifier's listeners at a time the physics world may
// change. The game may publish one instance (Set); this program publishes
// none, so the modifier adds and removes them itself.

#include "Platform/Havok/hkbContext.h"

class QXRagdollContactListenerModifier;

class QXIRagdollContactListenerModifierSingleton {
 public:
  virtual ~QXIRagdollContactListenerModifierSingleton() = default;
  virtual void UpdateListeners(hkbContext& context, QXRagdollContactListenerModifier& modifier, bool add) = 0;

  static QXIRagdollContactListenerModifierSingleton* Get();
  // Publishes the instance (not owned; null withdraws it).
  static void Set(QXIRagdollContactListenerModifierSingleton* instance);
};
