#pragma once
// phxObstacleRemovalListener: the obstacle manager's listener on the bodies
// its obstacles were fitted to, told when one leaves its physics world. It
// checks that the manager exists and does nothing else (a door's obstacles
// go with the door's reference). Called under the world's lock.

#include <cstdint>

#include "Platform/Havok/hkpWorld.h"

class phxObstacleRemovalListener : public hkpEntityListener {
 public:
  void entityAddedCallback(hkpEntity* entity) override;
  void entityRemovedCallback(hkpEntity* entity) override;
  // Removals heard while the manager existed (for checks).
  uint32_t GetHeardCount() const { return m_heard; }

 private:
  uint32_t m_heard = 0;
};
