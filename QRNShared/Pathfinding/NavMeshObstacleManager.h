#pragma once
// NavMeshObstacleManager: the dynamic navmesh obstacles that doors make. A
// door reference (by handle value) is in the open-door set or the closed-door
// set; opening and closing a door moves it between them. One instance,
// created on first use. Any thread: the sets are guarded by a read/write
// lock that the operations take themselves.

#include <cstdint>
#include <set>
#include <shared_mutex>

class NavMeshObstacleManager {
 public:
  static NavMeshObstacleManager* GetSingleton();

  // Moves the door from the closed-door set to the open-door set (write lock).
  void SetDoorOpen(uint32_t doorHandle);
  // Moves the door from the open-door set to the closed-door set (write lock).
  void SetDoorClosed(uint32_t doorHandle);
  bool IsDoorOpen(uint32_t doorHandle) const;
  bool IsDoorClosed(uint32_t doorHandle) const;
  // Forgets every door.
  void Clear();

  // The global switch: while it is off the door sets are not updated. On by default.
  static bool UpdatesEnabled();
  static void SetUpdatesEnabled(bool enabled);

  // Forgets the door in both sets (write lock).
  void RemoveDoor(uint32_t doorHandle);
  // The instance while it exists (made and not yet destroyed at exit), else null; never makes it.
  static NavMeshObstacleManager* GetSingletonOrNull();

 private:
  NavMeshObstacleManager();
  ~NavMeshObstacleManager();

  mutable std::shared_mutex m_lock;
  std::set<uint32_t> m_openDoors;
  std::set<uint32_t> m_closedDoors;
};
