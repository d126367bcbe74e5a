#pragma once
// hkpPhysicsContext: the worlds a visual debugger shows. It does not own its
// worlds; a world leaves the context before it is destroyed. Reference counted.

#include <vector>

#include "Platform/Havok/hkReferencedObject.h"

class hkpWorld;

class hkpPhysicsContext : public hkReferencedObject {
 public:
  // Adds a world once; null is ignored.
  void addWorld(hkpWorld* world);
  void removeWorld(hkpWorld* world);
  const std::vector<hkpWorld*>& getWorlds() const { return m_worlds; }
  // The step timers of the worlds; our worlds keep none, so nothing to gather.
  void syncTimers() {}

 private:
  std::vector<hkpWorld*> m_worlds;
};
