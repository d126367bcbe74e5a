/*
 * Tracks which doors stand open and which closed as two sets of handles behind one shared mutex. A
 * setter takes the handle out of one set before it enters the other, under a single exclusive
 * lock, so a reader never finds a door in both; a door in neither set answers false to both
 * questions.
 */
#include "QRNShared/Pathfinding/NavMeshObstacleManager.h"

#include <atomic>
#include <mutex>

namespace {
// Atomic because the setters read it before they take the lock.
std::atomic<bool> s_updatesEnabled{true};
std::atomic<NavMeshObstacleManager*> s_instance{nullptr};
}  // namespace

NavMeshObstacleManager::NavMeshObstacleManager() { s_instance.store(this); }

NavMeshObstacleManager::~NavMeshObstacleManager() { s_instance.store(nullptr); }

NavMeshObstacleManager* NavMeshObstacleManager::GetSingletonOrNull() { return s_instance.load(); }

NavMeshObstacleManager* NavMeshObstacleManager::GetSingleton() {
  static NavMeshObstacleManager instance;
  return &instance;
}

void NavMeshObstacleManager::SetDoorOpen(uint32_t doorHandle) {
  // With updates off the door keeps the state it had; handle 0 is never stored.
  if (doorHandle == 0 || !UpdatesEnabled()) {
    return;
  }
  std::unique_lock lock(m_lock);
  m_closedDoors.erase(doorHandle);
  m_openDoors.insert(doorHandle);
}

void NavMeshObstacleManager::SetDoorClosed(uint32_t doorHandle) {
  if (doorHandle == 0 || !UpdatesEnabled()) {
    return;
  }
  std::unique_lock lock(m_lock);
  m_openDoors.erase(doorHandle);
  m_closedDoors.insert(doorHandle);
}

bool NavMeshObstacleManager::IsDoorOpen(uint32_t doorHandle) const {
  std::shared_lock lock(m_lock);
  return m_openDoors.count(doorHandle) != 0;
}

bool NavMeshObstacleManager::IsDoorClosed(uint32_t doorHandle) const {
  std::shared_lock lock(m_lock);
  return m_closedDoors.count(doorHandle) != 0;
}

void NavMeshObstacleManager::Clear() {
  std::unique_lock lock(m_lock);
  m_openDoors.clear();
  m_closedDoors.clear();
}

bool NavMeshObstacleManager::UpdatesEnabled() { return s_updatesEnabled.load(); }

void NavMeshObstacleManager::SetUpdatesEnabled(bool enabled) { s_updatesEnabled.store(enabled); }

// Works with updates off too, unlike the setters, so a door can still be dropped then.
void NavMeshObstacleManager::RemoveDoor(uint32_t doorHandle) {
  if (doorHandle == 0) {
    return;
  }
  std::unique_lock lock(m_lock);
  m_openDoors.erase(doorHandle);
  m_closedDoors.erase(doorHandle);
}
