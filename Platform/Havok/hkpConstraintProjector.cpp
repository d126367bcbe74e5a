#include "Platform/Havok/hkpConstraintProjector.h"

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpConstraintInstance.h"

namespace {

// The world positions of the constraint's pivots in A and B; false when the
// constraint is not simulated or leaves its pivots free to part (springs,
// sliders, generic joints with a free axis).
bool hkpConstraintPivots(const hkpConstraintInstance& constraint, btVector3& inWorldA, btVector3& inWorldB) {
  const btTypedConstraint* bullet = constraint.getBulletConstraint();
  if (bullet == nullptr) return false;
  btVector3 inA, inB;
  if (const auto* point = dynamic_cast<const btPoint2PointConstraint*>(bullet)) {
    inA = point->getPivotInA(), inB = point->getPivotInB();
  } else if (const auto* hinge = dynamic_cast<const btHingeConstraint*>(bullet)) {
    inA = hinge->getAFrame().getOrigin(), inB = hinge->getBFrame().getOrigin();
  } else if (const auto* cone = dynamic_cast<const btConeTwistConstraint*>(bullet)) {
    inA = cone->getAFrame().getOrigin(), inB = cone->getBFrame().getOrigin();
  } else if (const auto* joint = dynamic_cast<const btGeneric6DofConstraint*>(bullet)) {
    btVector3 lower, upper;
    joint->getLinearLowerLimit(lower);
    joint->getLinearUpperLimit(upper);
    if (!lower.fuzzyZero() || !upper.fuzzyZero()) return false;
    inA = joint->getFrameOffsetA().getOrigin(), inB = joint->getFrameOffsetB().getOrigin();
  } else {
    return false;
  }
  inWorldA = bullet->getRigidBodyA().getWorldTransform() * inA;
  inWorldB = bullet->getRigidBodyB().getWorldTransform() * inB;
  return true;
}

// Moves a body by offset, its interpolated transform with it.
void hkpConstraintMove(btRigidBody& body, const btVector3& offset) {
  btTransform moved = body.getWorldTransform();
  moved.setOrigin(moved.getOrigin() + offset);
  body.setWorldTransform(moved);
  body.setInterpolationWorldTransform(moved);
  if (body.getMotionState() != nullptr) body.getMotionState()->setWorldTransform(moved);
}

}  // namespace

float hkpConstraintProjector::getViolation(const hkpConstraintInstance& constraint) {
  btVector3 a, b;
  if (!hkpConstraintPivots(constraint, a, b)) return 0.0f;
  return float((b - a).length());
}

void hkpConstraintProjector::project(const std::vector<hkpConstraintInstance*>& constraints) const {
  for (hkpConstraintInstance* constraint : constraints) {
    btVector3 a, b;
    if (constraint == nullptr || !hkpConstraintPivots(*constraint, a, b)) continue;
    btTypedConstraint* bullet = constraint->getBulletConstraint();
    btRigidBody& bodyA = bullet->getRigidBodyA();
    btRigidBody& bodyB = bullet->getRigidBodyB();
    const btScalar weightA = bodyA.isStaticOrKinematicObject() ? 0 : bodyA.getInvMass();
    const btScalar weightB = bodyB.isStaticOrKinematicObject() ? 0 : bodyB.getInvMass();
    const btScalar total = weightA + weightB;
    if (total <= 0) continue;
    const btVector3 error = b - a;
    hkpConstraintMove(bodyA, error * (weightA / total));
    hkpConstraintMove(bodyB, -error * (weightB / total));
  }
}
