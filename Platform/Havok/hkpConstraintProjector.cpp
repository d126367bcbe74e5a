#include "Platform/Havok/hkpConstraintProjector.h"

#include <typeinfo>

#include <btBulletDynamicsCommon.h>

#include "Platform/Havok/hkpConstraintInstance.h"

namespace {

// The constraint as the joint class its type names, or null: the exact
// class answers without the cast's walk of the class tree.
template <class Joint>
const Joint* hkpConstraintAs(const btTypedConstraint* bullet) {
  if (typeid(*bullet) == typeid(Joint)) return static_cast<const Joint*>(bullet);
  return dynamic_cast<const Joint*>(bullet);
}

// The world positions of the constraint's pivots in A and B; false when the
// constraint is not simulated or leaves its pivots free to part (springs,
// sliders, generic joints with a free axis).
bool hkpConstraintPivots(const hkpConstraintInstance& constraint, btVector3& inWorldA, btVector3& inWorldB) {
  const btTypedConstraint* bullet = constraint.getBulletConstraint();
  if (bullet == nullptr) return false;
  // The constraint's type names the one class it can be (every step asks
  // this of every constraint: one look, not a chain of failing casts); a
  // class of another kind under the same type (the stiff spring) fails it.
  btVector3 inA, inB;
  switch (bullet->getConstraintType()) {
    case POINT2POINT_CONSTRAINT_TYPE: {
      const auto* point = hkpConstraintAs<btPoint2PointConstraint>(bullet);
      if (point == nullptr) return false;
      inA = point->getPivotInA(), inB = point->getPivotInB();
      break;
    }
    case HINGE_CONSTRAINT_TYPE: {
      const auto* hinge = hkpConstraintAs<btHingeConstraint>(bullet);
      if (hinge == nullptr) return false;
      inA = hinge->getAFrame().getOrigin(), inB = hinge->getBFrame().getOrigin();
      break;
    }
    case CONETWIST_CONSTRAINT_TYPE: {
      const auto* cone = hkpConstraintAs<btConeTwistConstraint>(bullet);
      if (cone == nullptr) return false;
      inA = cone->getAFrame().getOrigin(), inB = cone->getBFrame().getOrigin();
      break;
    }
    case D6_CONSTRAINT_TYPE:
    case D6_SPRING_CONSTRAINT_TYPE: {
      const auto* joint = hkpConstraintAs<btGeneric6DofConstraint>(bullet);
      if (joint == nullptr) return false;
      btVector3 lower, upper;
      joint->getLinearLowerLimit(lower);
      joint->getLinearUpperLimit(upper);
      if (!lower.fuzzyZero() || !upper.fuzzyZero()) return false;
      inA = joint->getFrameOffsetA().getOrigin(), inB = joint->getFrameOffsetB().getOrigin();
      break;
    }
    default:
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
