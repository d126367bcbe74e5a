/*
 * Bridges actions to Bullet: each action owns a small adapter whose updateAction forwards the step
 * to applyAction. The unary and binary kinds add one or two entity pointers, which their setters
 * change only while the action is outside a world, and worksOn searches the list that getEntities
 * builds.
 */
#include "Platform/Havok/hkpAction.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpRigidBody.h"

// Bullet calls the action once per internal step.
struct hkpAction::Bullet : btActionInterface {
  explicit Bullet(hkpAction* owner) : m_owner(owner) {}
  void updateAction(btCollisionWorld*, btScalar seconds) override {
    if (seconds > 0) m_owner->applyAction(float(seconds));
  }
  void debugDraw(btIDebugDraw*) override {}
  hkpAction* m_owner;
};

hkpAction::hkpAction() : m_bullet(std::make_unique<Bullet>(this)) {}

hkpAction::~hkpAction() {
  // This runs before m_bullet is destroyed, so the adapter still exists while the world takes the
  // action out.
  if (m_world != nullptr) m_world->removeAction(this);
}

btActionInterface* hkpAction::GetBulletAction() const { return m_bullet.get(); }

bool hkpAction::worksOn(const hkpEntity* entity) const {
  std::vector<hkpEntity*> entities;
  getEntities(entities);
  return entity != nullptr && std::find(entities.begin(), entities.end(), entity) != entities.end();
}

void hkpUnaryAction::setEntity(hkpEntity* entity) {
  if (getWorld() == nullptr) m_entity = entity;
}

void hkpUnaryAction::getEntities(std::vector<hkpEntity*>& out) const {
  if (m_entity != nullptr) out.push_back(m_entity);
}

hkpRigidBody* hkpUnaryAction::getRigidBody() const { return dynamic_cast<hkpRigidBody*>(m_entity); }

void hkpBinaryAction::setEntityA(hkpEntity* entity) {
  if (getWorld() == nullptr) m_entityA = entity;
}

void hkpBinaryAction::setEntityB(hkpEntity* entity) {
  if (getWorld() == nullptr) m_entityB = entity;
}

void hkpBinaryAction::getEntities(std::vector<hkpEntity*>& out) const {
  if (m_entityA != nullptr) out.push_back(m_entityA);
  if (m_entityB != nullptr) out.push_back(m_entityB);
}

btRigidBody* hkpActionMovingBody(hkpEntity* entity) {
  auto* body = dynamic_cast<hkpRigidBody*>(entity);
  if (body == nullptr || body->getWorld() == nullptr) return nullptr;
  btRigidBody* bullet = body->GetBulletBody();
  // Bullet gives a body of zero mass an inverse mass of 0, which marks it as one that impulses do
  // not move.
  return bullet != nullptr && bullet->getInvMass() != 0 ? bullet : nullptr;
}
