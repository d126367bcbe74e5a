/*
 * Keeps one process-wide map from an entity to its two listener lists and its last seen activity,
 * guarded by a single mutex. Adding a listener creates the entity's row on demand, and removing
 * the last one drops it. The notify calls copy the listeners they need under the lock and call
 * them after releasing it. Forget has to run when an entity is destroyed, or a later entity at the
 * same address would inherit the row.
 */
#include "Platform/Havok/hkpEntityListenerTable.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpWorld.h"

namespace {

struct EntityListeners {
  std::vector<hkpEntityActivationListener*> activation;
  std::vector<hkpEntityListener*> entity;
  // The activity the last step left the entity in (known once stepped or listened to).
  bool active = false;
};

// Built on first use, so the lock exists even for a body created during static initialisation. It
// is not recursive: code that holds it must not call the table's public methods.
std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

std::map<const hkpEntity*, EntityListeners>& Table() {
  static std::map<const hkpEntity*, EntityListeners> table;
  return table;
}

// An entity that is not a rigid body counts as inactive, so it never produces a change of activity
// in NotifyStepped.
bool IsActive(const hkpEntity* entity) {
  const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
  return body != nullptr && body->isActive();
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Drops the entity's row once it carries no listener.
void DropEmpty(std::map<const hkpEntity*, EntityListeners>::iterator row) {
  // The erase invalidates row, so callers must not touch it after this call.
  if (row->second.activation.empty() && row->second.entity.empty()) Table().erase(row);
}

}  // namespace

void hkpEntityListenerTable::AddActivationListener(hkpEntity* entity, hkpEntityActivationListener* listener) {
  if (entity == nullptr || listener == nullptr) return;
  std::lock_guard<std::mutex> guard(TableLock());
  auto [row, added] = Table().try_emplace(entity);
  // Seeds the activity of a new row only. Left at the default false, a body that is already awake
  // would be announced as activated by its first step.
  if (added) row->second.active = IsActive(entity);
  AddOnce(row->second.activation, listener);
}

void hkpEntityListenerTable::RemoveActivationListener(hkpEntity* entity, hkpEntityActivationListener* listener) {
  std::lock_guard<std::mutex> guard(TableLock());
  auto row = Table().find(entity);
  if (row == Table().end()) return;
  RemoveFrom(row->second.activation, listener);
  DropEmpty(row);
}

void hkpEntityListenerTable::AddEntityListener(hkpEntity* entity, hkpEntityListener* listener) {
  if (entity == nullptr || listener == nullptr) return;
  std::lock_guard<std::mutex> guard(TableLock());
  auto [row, added] = Table().try_emplace(entity);
  if (added) row->second.active = IsActive(entity);
  AddOnce(row->second.entity, listener);
}

void hkpEntityListenerTable::RemoveEntityListener(hkpEntity* entity, hkpEntityListener* listener) {
  std::lock_guard<std::mutex> guard(TableLock());
  auto row = Table().find(entity);
  if (row == Table().end()) return;
  RemoveFrom(row->second.entity, listener);
  DropEmpty(row);
}

uint32_t hkpEntityListenerTable::GetListenerCount(const hkpEntity* entity) {
  std::lock_guard<std::mutex> guard(TableLock());
  auto row = Table().find(entity);
  return row == Table().end() ? 0u : uint32_t(row->second.activation.size() + row->second.entity.size());
}

void hkpEntityListenerTable::NotifyRemoved(hkpEntity* entity) {
  std::vector<hkpEntityListener*> listeners;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    auto row = Table().find(entity);
    if (row == Table().end()) return;
    listeners = row->second.entity;
  }
  // Told outside the table's lock: a listener may take itself off.
  for (hkpEntityListener* listener : listeners) listener->entityRemovedCallback(entity);
}

void hkpEntityListenerTable::NotifyStepped(const std::vector<hkpEntity*>& entities) {
  struct Change {
    hkpEntity* entity;
    bool active;
    std::vector<hkpEntityActivationListener*> listeners;
  };
  std::vector<Change> changes;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    if (Table().empty()) return;
    for (hkpEntity* entity : entities) {
      auto row = Table().find(entity);
      if (row == Table().end()) continue;
      const bool active = IsActive(entity);
      if (active == row->second.active) continue;
      // Stored even when the row holds only entity listeners, so an activation listener added
      // later is compared with the latest step.
      row->second.active = active;
      if (!row->second.activation.empty()) changes.push_back({entity, active, row->second.activation});
    }
  }
  // Works from the copies: a listener taken off by an earlier callback in this pass still gets its
  // call, so it has to stay alive until the loop ends.
  for (const Change& change : changes) {
    for (hkpEntityActivationListener* listener : change.listeners) {
      if (change.active) {
        listener->entityActivatedCallback(change.entity);
      } else {
        listener->entityDeactivatedCallback(change.entity);
      }
    }
  }
}

void hkpEntityListenerTable::Forget(const hkpEntity* entity) {
  std::lock_guard<std::mutex> guard(TableLock());
  Table().erase(entity);
}
