#pragma once
// hkpEntityListenerTable: the listeners one entity carries. The kit keeps
// them on the entity; here they live in one table beside the entities. An
// entity's activation listeners hear it fall asleep and wake up, as its
// world finds after each step; its entity listeners hear it leave its world
// (entityRemovedCallback; it is told nothing when it joins one). Calls come
// on the thread that steps or changes the world, under the world's lock;
// listeners are added and removed while the world is not stepping. A
// destroyed entity is forgotten.

#include <cstdint>
#include <vector>

class hkpEntity;
class hkpEntityListener;

class hkpEntityActivationListener {
 public:
  virtual ~hkpEntityActivationListener() = default;
  virtual void entityDeactivatedCallback(hkpEntity* entity) = 0;
  virtual void entityActivatedCallback(hkpEntity* entity) = 0;
};

class hkpEntityListenerTable {
 public:
  // Each listener at most once per entity; a null entity or listener is ignored.
  static void AddActivationListener(hkpEntity* entity, hkpEntityActivationListener* listener);
  static void RemoveActivationListener(hkpEntity* entity, hkpEntityActivationListener* listener);
  static void AddEntityListener(hkpEntity* entity, hkpEntityListener* listener);
  static void RemoveEntityListener(hkpEntity* entity, hkpEntityListener* listener);
  // Listeners of both kinds the entity carries.
  static uint32_t GetListenerCount(const hkpEntity* entity);

  // The kit's calls: the entity leaves its world; the world stepped over
  // these entities; the entity is destroyed.
  static void NotifyRemoved(hkpEntity* entity);
  static void NotifyStepped(const std::vector<hkpEntity*>& entities);
  static void Forget(const hkpEntity* entity);
};
