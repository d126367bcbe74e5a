/*
 * Softens a body's contacts and stiffens them again step by step as world time passes. addToWorld
 * saves the contact flag and applies the weakest stiffness, each step callback applies the next,
 * and Finish restores the flag and drops the world's reference when time runs out or the body is
 * removed.
 */
#include "Platform/Havok/hkpEasePenetrationAction.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkpRigidBody.h"

hkpEasePenetrationAction::hkpEasePenetrationAction(hkpRigidBody* body, float duration)
    : m_body(body), m_duration(std::max(duration, 0.0f)) {}

hkpEasePenetrationAction::~hkpEasePenetrationAction() = default;

float hkpEasePenetrationAction::getStiffnessAt(float part) const {
  const float mass = m_body != nullptr && m_body->getMass() > 0.0f ? m_body->getMass() : 1.0f;
  // Growth is geometric: a mass of 2 gives 400 at part 0, about 12,650 at 0.5 and 400,000 at 1. A
  // mass of zero counts as 1, which keeps the stiffness above zero.
  return kStartStiffnessPerKilogram * mass * std::pow(kStiffnessGrowth, std::clamp(part, 0.0f, 1.0f));
}

void hkpEasePenetrationAction::addToWorld(hkpWorld* world) {
  if (world == nullptr || m_world != nullptr || m_body == nullptr || m_body->getWorld() != world) return;
  addReference();
  m_world = world;
  m_lastTime = world->getCurrentTime();
  // Must be read before Apply, which turns on the contact stiffness flag, and before Finish, which
  // restores from it.
  m_originalFlags = m_body->GetBulletBody()->getCollisionFlags();
  world->addWorldPostSimulationListener(this);
  world->addEntityListener(this);
  if (m_duration <= 0.0f) {
    Finish();
    return;
  }
  Apply(0.0f);
}

void hkpEasePenetrationAction::Apply(float part) {
  const float stiffness = getStiffnessAt(part);
  const float mass = m_body->getMass() > 0.0f ? m_body->getMass() : 1.0f;
  // Critically damped, so the body does not bounce out.
  m_body->GetBulletBody()->setContactStiffnessAndDamping(stiffness, 2.0f * std::sqrt(stiffness * mass));
  m_body->activate();
}

void hkpEasePenetrationAction::postSimulationCallback(hkpWorld* world) {
  const double now = world->getCurrentTime();
  // Subtracts in double before narrowing, so small steps survive a large world time.
  m_elapsed += float(now - m_lastTime);
  m_lastTime = now;
  if (m_elapsed >= m_duration) {
    Finish();
    return;
  }
  Apply(m_elapsed / m_duration);
}

void hkpEasePenetrationAction::entityRemovedCallback(hkpEntity* entity) {
  if (entity == m_body) Finish();
}

void hkpEasePenetrationAction::Finish() {
  if (m_world == nullptr) return;
  btRigidBody* bullet = m_body->GetBulletBody();
  const int soft = btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING;
  // Puts back only the stiffness bit, so other flags changed during the easing are kept.
  bullet->setCollisionFlags((bullet->getCollisionFlags() & ~soft) | (m_originalFlags & soft));
  m_world->removeWorldPostSimulationListener(this);
  m_world->removeEntityListener(this);
  m_world = nullptr;
  // Comes last, as it may destroy this object.
  removeReference();
}
