#pragma once
// VLTAcousticSpaceListener: the entity listener of a physics world that
// follows the acoustic-space volumes entering and leaving it. It is active
// while its world is; Stop lets go of what it tracks. UI thread.

#include <vector>

#include "Platform/Havok/hkpWorld.h"

class VLTAcousticSpaceListener : public hkpEntityListener {
 public:
  VLTAcousticSpaceListener() = default;
  VLTAcousticSpaceListener(const VLTAcousticSpaceListener&) = delete;
  VLTAcousticSpaceListener& operator=(const VLTAcousticSpaceListener&) = delete;

  void entityAddedCallback(hkpEntity* entity) override;
  void entityRemovedCallback(hkpEntity* entity) override;
  // Forgets the tracked entities.
  void Stop() { m_entities.clear(); }
  bool IsActive() const { return m_active; }
  void SetActive(bool active) { m_active = active; }
  const std::vector<hkpEntity*>& GetEntities() const { return m_entities; }

 private:
  std::vector<hkpEntity*> m_entities;
  bool m_active = true;
};
