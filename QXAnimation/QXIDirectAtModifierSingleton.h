#pragma once
// QXIDirectAtModifierSingleton: where a direct-at modifier's target is, as
// the game decides it. The game may publish one instance (Set); this
// program publishes none. Graph thread.

#include <cstdint>

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkpWorld.h"

class QXIDirectAtModifierSingleton {
 public:
  virtual ~QXIDirectAtModifierSingleton() = default;
  // May change whether there is a target and where it is (world units).
  virtual void GetTarget(const hkbContext& context, bool& hasTarget, hkVector4& targetLocation, uint32_t userInfo) = 0;

  static QXIDirectAtModifierSingleton* Get();
  // Publishes the instance (not owned; null withdraws it).
  static void Set(QXIDirectAtModifierSingleton* instance);
};
