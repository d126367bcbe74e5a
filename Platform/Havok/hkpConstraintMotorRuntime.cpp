/*
 * Both calls first check that the constraint carries ragdoll data, then look for its Bullet
 * cone-twist joint. The enabled flag is stored in the data even without a joint, while the target
 * goes to the joint alone.
 */
#include "Platform/Havok/hkpConstraintMotorRuntime.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"

namespace {

hkpRagdollConstraintData* RagdollData(hkpConstraintInstance* constraint) {
  if (constraint == nullptr || constraint->getData() == nullptr) return nullptr;
  hkpConstraintData* data = constraint->getData();
  if (data->getType() != hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL) return nullptr;
  return static_cast<hkpRagdollConstraintData*>(data);
}

// Dereferences constraint unchecked, so callers run RagdollData first, which rejects null.
btConeTwistConstraint* Joint(hkpConstraintInstance* constraint) {
  btTypedConstraint* bullet = constraint->getBulletConstraint();
  if (bullet == nullptr || bullet->getConstraintType() != CONETWIST_CONSTRAINT_TYPE) return nullptr;
  return static_cast<btConeTwistConstraint*>(bullet);
}

}  // namespace

void hkpSetRagdollMotorsEnabled(hkpConstraintInstance* constraint, bool enabled) {
  hkpRagdollConstraintData* data = RagdollData(constraint);
  if (data == nullptr) return;
  data->m_ragdollMotors.m_isEnabled = enabled;
  btConeTwistConstraint* joint = Joint(constraint);
  if (joint == nullptr) return;
  // The twist motor alone decides: with only plane or cone motors set, the joint's motor stays
  // off.
  joint->enableMotor(enabled && data->getTwistMotor() != nullptr);
  if (enabled && data->getTwistMotor() != nullptr) {
    const auto* motor = static_cast<const hkpLimitedForceConstraintMotor*>(data->getTwistMotor());
    // The larger magnitude of the two limits counts: -50 and 200 give 200 / 60, about 3.33.
    joint->setMaxMotorImpulse(btScalar(std::max(std::fabs(motor->m_maxForce), std::fabs(motor->m_minForce)) / 60.0f));
  }
}

void hkpSetRagdollMotorTarget(hkpConstraintInstance* constraint, const hkQuaternion& target) {
  if (RagdollData(constraint) == nullptr) return;
  btConeTwistConstraint* joint = Joint(constraint);
  if (joint != nullptr) joint->setMotorTarget(btQuaternion(target.x, target.y, target.z, target.w));
}
