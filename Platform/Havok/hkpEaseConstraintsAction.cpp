/*
 * Weakens Bullet's error correction on the joints inside a set of bodies, then raises it linearly
 * back to the usual value. Changes to the joints go through Apply, while the step callback
 * measures world time and picks the value. The action listens to the world from addToWorld until
 * Finish, which is brought on by a completed restore or by the removal of one of the bodies.
 */
#include "Platform/Havok/hkpEaseConstraintsAction.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"

namespace {

// Sets how strongly Bullet corrects the joint's error, on the axes its kind knows.
void SetJointErrorReduction(btTypedConstraint& joint, float value) {
  switch (joint.getConstraintType()) {
    case POINT2POINT_CONSTRAINT_TYPE:
      joint.setParam(BT_CONSTRAINT_ERP, value, -1);
      break;
    case HINGE_CONSTRAINT_TYPE:
      joint.setParam(BT_CONSTRAINT_STOP_ERP, value, -1);
      break;
    case CONETWIST_CONSTRAINT_TYPE:
      // A cone twist keeps separate values for its angular and linear parts: axis -1 reaches the
      // first and axis 0 the second.
      joint.setParam(BT_CONSTRAINT_ERP, value, -1);
      joint.setParam(BT_CONSTRAINT_ERP, value, 0);
      break;
    case D6_CONSTRAINT_TYPE:
    case D6_SPRING_CONSTRAINT_TYPE:
    case SLIDER_CONSTRAINT_TYPE:
    case FIXED_CONSTRAINT_TYPE:
    case D6_SPRING_2_CONSTRAINT_TYPE:
      for (int axis = 0; axis < 6; ++axis) joint.setParam(BT_CONSTRAINT_STOP_ERP, value, axis);
      break;
    default:
      break;
  }
}

}  // namespace

hkpEaseConstraintsAction::hkpEaseConstraintsAction(const std::vector<hkpRigidBody*>& bodies) : m_bodies(bodies) {
  // Dropping nulls here lets Apply activate each body unchecked.
  m_bodies.erase(std::remove(m_bodies.begin(), m_bodies.end(), nullptr), m_bodies.end());
}

hkpEaseConstraintsAction::~hkpEaseConstraintsAction() = default;

void hkpEaseConstraintsAction::addToWorld(hkpWorld* world) {
  if (world == nullptr || m_world != nullptr) return;
  addReference();
  m_world = world;
  m_lastTime = world->getCurrentTime();
  world->addWorldPostSimulationListener(this);
  world->addEntityListener(this);
}

void hkpEaseConstraintsAction::Apply(float errorReduction) {
  m_errorReduction = errorReduction;
  if (m_world == nullptr) return;
  // Both ends must be in the set, so joints to outside bodies, or to none, keep their strength.
  const auto ours = [this](const hkpEntity* entity) {
    return std::find(m_bodies.begin(), m_bodies.end(), entity) != m_bodies.end();
  };
  for (hkpConstraintInstance* constraint : m_world->getConstraints()) {
    btTypedConstraint* joint = constraint->getBulletConstraint();
    if (joint == nullptr || !ours(constraint->getEntityA()) || !ours(constraint->getEntityB())) continue;
    SetJointErrorReduction(*joint, errorReduction);
  }
  // Wakes the bodies so that the solver acts on the new value even if they had fallen asleep.
  for (hkpRigidBody* body : m_bodies) body->activate();
}

void hkpEaseConstraintsAction::loosenConstraints() {
  m_restoring = false;
  Apply(kLooseErrorReduction);
}

void hkpEaseConstraintsAction::restoreConstraints(float duration) {
  m_duration = std::max(duration, 0.0f);
  m_elapsed = 0.0f;
  m_restoring = true;
  // Starts from the current value, so a restore begun during another one does not jump.
  m_restoreFrom = m_errorReduction;
  if (m_world != nullptr) m_lastTime = m_world->getCurrentTime();
  if (m_duration <= 0.0f) Finish();
}

void hkpEaseConstraintsAction::postSimulationCallback(hkpWorld* world) {
  const double now = world->getCurrentTime();
  const float step = float(now - m_lastTime);
  // Updated even when not restoring, so time spent loose is not counted as restoring time.
  m_lastTime = now;
  if (!m_restoring) return;
  m_elapsed += step;
  if (m_elapsed >= m_duration) {
    Finish();
    return;
  }
  // From 0.01 with a duration of 2, one second in gives 0.01 + 0.19 * 0.5 = 0.105.
  Apply(m_restoreFrom + (kFullErrorReduction - m_restoreFrom) * (m_elapsed / m_duration));
}

void hkpEaseConstraintsAction::entityRemovedCallback(hkpEntity* entity) {
  if (std::find(m_bodies.begin(), m_bodies.end(), entity) != m_bodies.end()) Finish();
}

void hkpEaseConstraintsAction::Finish() {
  if (m_world == nullptr) return;
  // Must run while m_world is still set, since Apply finds the joints through it.
  Apply(kFullErrorReduction);
  m_world->removeWorldPostSimulationListener(this);
  m_world->removeEntityListener(this);
  m_world = nullptr;
  m_restoring = false;
  // Comes last because it may destroy this object; callers touch no member after Finish.
  removeReference();
}
