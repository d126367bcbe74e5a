#pragma once
// hkpAction: a per-step controller of the physics kit, counted. While it is
// in a world the world calls applyAction before each of its simulation
// steps (through a Bullet action). hkpUnaryAction works on one entity,
// hkpBinaryAction on two; the world takes an action out when an entity it
// works on leaves. Units are the kit's.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpWorld.h"

class btActionInterface;
class btRigidBody;
class hkpEntity;
class hkpRigidBody;

class hkpAction : public hkReferencedObject {
 public:
  ~hkpAction() override;
  hkpAction(const hkpAction&) = delete;
  hkpAction& operator=(const hkpAction&) = delete;

  // The world the action is in, or null.
  hkpWorld* getWorld() const { return m_world; }
  // One simulation step of seconds.
  virtual void applyAction(float seconds) = 0;
  // The entities the action works on (null entries left out).
  virtual void getEntities(std::vector<hkpEntity*>& out) const = 0;
  // Whether the action works on entity.
  bool worksOn(const hkpEntity* entity) const;

  // A word for the owner (the wrappers keep their own address here).
  uintptr_t m_userData = 0;

 protected:
  hkpAction();

 private:
  friend class hkpWorld;
  struct Bullet;
  btActionInterface* GetBulletAction() const;
  std::unique_ptr<Bullet> m_bullet;
  hkpWorld* m_world = nullptr;
};

class hkpUnaryAction : public hkpAction {
 public:
  hkpEntity* getEntity() const { return m_entity; }
  // Changes the entity; ignored while the action is in a world.
  void setEntity(hkpEntity* entity);
  void getEntities(std::vector<hkpEntity*>& out) const override;
  // The entity as a rigid body, or null.
  hkpRigidBody* getRigidBody() const;

 protected:
  explicit hkpUnaryAction(hkpEntity* entity) : m_entity(entity) {}
  hkpEntity* m_entity;
};

class hkpBinaryAction : public hkpAction {
 public:
  hkpEntity* getEntityA() const { return m_entityA; }
  hkpEntity* getEntityB() const { return m_entityB; }
  // Change an entity; ignored while the action is in a world.
  void setEntityA(hkpEntity* entity);
  void setEntityB(hkpEntity* entity);
  void getEntities(std::vector<hkpEntity*>& out) const override;

 protected:
  hkpBinaryAction(hkpEntity* entityA, hkpEntity* entityB) : m_entityA(entityA), m_entityB(entityB) {}
  hkpEntity* m_entityA;
  hkpEntity* m_entityB;
};

// Helpers of the actions: the Bullet body of a rigid body that the
// simulation moves (null for others and outside a world).
btRigidBody* hkpActionMovingBody(hkpEntity* entity);
