#pragma once
// hkpConstraintInstance: one constraint of the physics kit, joining entity A
// to entity B (null: the world's fixed body) through its data. Counted; it
// holds a reference on its data. In a world it simulates through a Bullet
// constraint that the world builds while both of its bodies are in the
// world (hkpWorld::addConstraint).

#include <cstdint>
#include <memory>

#include "Platform/Havok/hkReferencedObject.h"

class btTypedConstraint;
class hkpConstraintData;
class hkpEntity;
class hkpWorld;

class hkpConstraintInstance : public hkReferencedObject {
 public:
  // The kit's solver priorities.
  enum ConstraintPriority : uint32_t {
    PRIORITY_INVALID = 0,
    PRIORITY_PSI = 1,
    PRIORITY_SIMPLIFIED_TOI_UNUSED = 2,
    PRIORITY_TOI = 3,
    PRIORITY_TOI_HIGHER = 4,
    PRIORITY_TOI_FORCED = 5,
  };
  // The entities are not owned: they must stay while the instance is in a world.
  hkpConstraintInstance(hkpEntity* entityA, hkpEntity* entityB, hkpConstraintData* data,
                        uint32_t priority = PRIORITY_PSI);
  ~hkpConstraintInstance() override;

  hkpEntity* getEntityA() const { return m_entityA; }
  hkpEntity* getEntityB() const { return m_entityB; }
  // Changes an entity; ignored while the instance is in a world.
  void setEntityA(hkpEntity* entity);
  void setEntityB(hkpEntity* entity);
  hkpConstraintData* getData() const { return m_data; }
  uint32_t getPriority() const { return m_priority; }
  // The world the instance was added to (its owner), or null.
  hkpWorld* getOwner() const { return m_world; }
  // Whether the solver holds the constraint (a broken one is no longer held).
  bool isEnabled() const;
  void setEnabled(bool enabled);
  // Whether the world has built its Bullet constraint (both bodies are in).
  bool isSimulated() const { return m_bullet != nullptr; }
  btTypedConstraint* getBulletConstraint() const { return m_bullet.get(); }

  // A word for the owner (the wrappers keep their own address here).
  uintptr_t m_userData = 0;
  // Set: the solver keeps a runtime for the constraint (friction, breaking).
  bool m_wantRuntime = false;

 private:
  friend class hkpWorld;
  hkpEntity* m_entityA;
  hkpEntity* m_entityB;
  hkpConstraintData* m_data;
  uint32_t m_priority;
  hkpWorld* m_world = nullptr;
  bool m_enabled = true;
  std::unique_ptr<btTypedConstraint> m_bullet;
};
