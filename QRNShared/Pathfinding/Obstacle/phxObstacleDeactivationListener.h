#pragma once
// phxObstacleDeactivationListener: the obstacle manager's listener on the
// bodies its obstacles were fitted to, told when one falls asleep or wakes
// up. It checks that the manager exists and does nothing else: the editor
// moves no obstacle when its body moves. Called on the stepping thread.

#include "Platform/Havok/hkpEntityListenerTable.h"

class phxObstacleDeactivationListener : public hkpEntityActivationListener {
 public:
  void entityDeactivatedCallback(hkpEntity* entity) override;
  void entityActivatedCallback(hkpEntity* entity) override;
  // Callbacks heard while the manager existed (for checks).
  uint32_t GetHeardCount() const { return m_heard; }

 private:
  uint32_t m_heard = 0;
};
