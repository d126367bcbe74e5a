/*
 * Turns the kit's constraint descriptions into Bullet joints and reports how many solver results
 * they need. A createBulletConstraint call converts pivots and frames, makes a new joint for the
 * two bodies, copies limits and motor settings into it and hands it to the caller, or returns null
 * when it makes none. Settings are read at that moment, so later changes to the data do not reach
 * a joint already made. The malleable and breakable kinds hold a counted reference to other data,
 * let it make the joint and then adjust the result.
 */
#include "Platform/Havok/hkpConstraintData.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>

namespace {

btVector3 ConstraintVector(const hkVector4& v) { return btVector3(v.x, v.y, v.z); }

btMatrix3x3 ConstraintBasis(const hkRotation& r) {
  // The kit's rotations are columns; Bullet's matrices are given by rows.
  return btMatrix3x3(r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y, r.m_col1.y, r.m_col2.y, r.m_col0.z, r.m_col1.z,
                     r.m_col2.z);
}

btTransform ConstraintFrame(const hkTransform& t) {
  return btTransform(ConstraintBasis(t.m_rotation), ConstraintVector(t.m_translation));
}

btTransform ConstraintFrame(const hkRotation& r) { return btTransform(ConstraintBasis(r), btVector3(0, 0, 0)); }

// Keeps the distance between the two pivots at a length: one solver row
// along the line between them.
class StiffSpringBulletConstraint : public btTypedConstraint {
 public:
  StiffSpringBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB, const btVector3& pivotA, const btVector3& pivotB,
                              btScalar length)
      : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, bodyA, bodyB),
        m_pivotA(pivotA),
        m_pivotB(pivotB),
        m_length(length) {}

  void getInfo1(btConstraintInfo1* info) override {
    info->m_numConstraintRows = 1;
    info->nub = 5;
  }

  void getInfo2(btConstraintInfo2* info) override {
    const btTransform& a = m_rbA.getCenterOfMassTransform();
    const btTransform& b = m_rbB.getCenterOfMassTransform();
    const btVector3 armA = a.getBasis() * m_pivotA;
    const btVector3 armB = b.getBasis() * m_pivotB;
    const btVector3 between = (a.getOrigin() + armA) - (b.getOrigin() + armB);
    const btScalar distance = between.length();
    // The axis points from B's pivot to A's. When the pivots coincide there is no direction to
    // normalise, so x stands in and the row can still push them apart.
    const btVector3 axis = distance > SIMD_EPSILON ? between / distance : btVector3(1, 0, 0);
    const btVector3 angularA = armA.cross(axis);
    const btVector3 angularB = armB.cross(axis);
    // The row measures how fast the pivots separate along the axis. A body's spin moves its pivot
    // by spin cross arm, and that dotted with the axis equals spin dotted with arm cross axis.
    // Body B enters with the opposite sign.
    for (int i = 0; i < 3; ++i) {
      info->m_J1linearAxis[i] = axis[i];
      info->m_J1angularAxis[i] = angularA[i];
      if (info->m_J2linearAxis != nullptr) info->m_J2linearAxis[i] = -axis[i];
      info->m_J2angularAxis[i] = -angularB[i];
    }
    // This is a target speed along the axis: at length 2, distance 2.5, 60 steps a second and an
    // erp of 0.2 it is 60 * 0.2 * -0.5 = -6, drawing the pivots together. Pivots that are too
    // close give a positive speed.
    info->m_constraintError[0] = info->fps * info->erp * (m_length - distance);
  }

  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  btVector3 m_pivotA;
  btVector3 m_pivotB;
  btScalar m_length;
};

// Solver rows of each kind, as the kit counts them for its runtime.
int32_t ConstraintSolverRows(int32_t type) {
  switch (type) {
    case hkpConstraintData::CONSTRAINT_TYPE_BALLANDSOCKET: return 3;
    case hkpConstraintData::CONSTRAINT_TYPE_STIFFSPRING: return 1;
    case hkpConstraintData::CONSTRAINT_TYPE_HINGE: return 5;
    case hkpConstraintData::CONSTRAINT_TYPE_HINGE_LIMITS: return 3;
    case hkpConstraintData::CONSTRAINT_TYPE_WHEEL: return 6;
    case hkpConstraintData::CONSTRAINT_TYPE_POINTTOPATH: return 6;
    case hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL: return 9;
    case hkpConstraintData::CONSTRAINT_TYPE_RAGDOLL_LIMITS: return 4;
    case hkpConstraintData::CONSTRAINT_TYPE_PRISMATIC: return 8;
    default: return 0;
  }
}

// The limited-force of a motor as a Bullet impulse per 60 Hz step.
btScalar MotorImpulse(const hkpConstraintMotor* motor) {
  // The motor must be non-null and of a limited-force kind, since the cast is unchecked. The
  // larger magnitude wins: limits of -300 and 120 give 300 / 60 = 5.
  const auto* limited = static_cast<const hkpLimitedForceConstraintMotor*>(motor);
  return btScalar(std::max(std::fabs(limited->m_maxForce), std::fabs(limited->m_minForce)) / 60.0f);
}

}  // namespace

void hkpConstraintData::getRuntimeInfo(bool wantRuntime, RuntimeInfo& info) const {
  info.m_numSolverResults = ConstraintSolverRows(getType());
  // A solver result is two floats (impulse and internal value).
  info.m_sizeOfExternalRuntime = wantRuntime ? info.m_numSolverResults * 8 : 0;
}

btTypedConstraint* hkpBallAndSocketConstraintData::createBulletConstraint(btRigidBody& bodyA,
                                                                           btRigidBody& bodyB) const {
  return new btPoint2PointConstraint(bodyA, bodyB, ConstraintVector(m_pivots.m_translationA),
                                     ConstraintVector(m_pivots.m_translationB));
}

btTypedConstraint* hkpStiffSpringConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  return new StiffSpringBulletConstraint(bodyA, bodyB, ConstraintVector(m_pivots.m_translationA),
                                         ConstraintVector(m_pivots.m_translationB), m_spring.m_length);
}

btTypedConstraint* hkpHingeConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  btVector3 pivotA = ConstraintVector(m_transforms.m_transformA.m_translation);
  btVector3 pivotB = ConstraintVector(m_transforms.m_transformB.m_translation);
  btVector3 axisA = ConstraintVector(m_transforms.m_transformA.m_rotation.m_col0);
  btVector3 axisB = ConstraintVector(m_transforms.m_transformB.m_rotation.m_col0);
  return new btHingeConstraint(bodyA, bodyB, pivotA, pivotB, axisA, axisB);
}

btTypedConstraint* hkpHingeLimitsData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  auto* limits = new btGeneric6DofConstraint(bodyA, bodyB, ConstraintFrame(m_rotations.m_rotationA),
                                             ConstraintFrame(m_rotations.m_rotationB), true);
  // The positions stay free (lower above upper); only the angles are held.
  limits->setLinearLowerLimit(btVector3(1, 1, 1));
  limits->setLinearUpperLimit(btVector3(0, 0, 0));
  // Equal bounds lock an axis, so y and z stay aligned and the bodies may turn about x alone,
  // between the two angles.
  limits->setAngularLowerLimit(btVector3(m_angLimit.m_minAngle, 0, 0));
  limits->setAngularUpperLimit(btVector3(m_angLimit.m_maxAngle, 0, 0));
  return limits;
}

btTypedConstraint* hkpWheelConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  // Bullet's first body is the chassis (the kit's body B), its second the wheel.
  btVector3 anchor = bodyA.getCenterOfMassTransform() * ConstraintVector(m_suspensionBase.m_transformA.m_translation);
  // The axes are directions, so just the rotation is applied; the anchor is a point and takes the
  // whole transform. btHinge2Constraint expects all three in world space.
  btVector3 steering = bodyB.getCenterOfMassTransform().getBasis() * ConstraintVector(m_initialSteeringAxisInB);
  btVector3 axle = bodyB.getCenterOfMassTransform().getBasis() * ConstraintVector(m_initialAxleInB);
  // The two axes must span a plane. Zero lengths are ruled out first because normalized() divides
  // by the length; a dot product beyond 0.999 either way means the axes are within about 2.6
  // degrees of parallel.
  if (steering.length2() < SIMD_EPSILON || axle.length2() < SIMD_EPSILON ||
      std::fabs(steering.normalized().dot(axle.normalized())) > 0.999f)
    return nullptr;
  auto* wheel = new btHinge2Constraint(bodyB, bodyA, anchor, steering, axle);
  wheel->setLowerLimit(m_lin0Limit.m_min);
  wheel->setUpperLimit(m_lin0Limit.m_max);
  return wheel;
}

btTypedConstraint* hkpGenericConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  if (!m_holdsBodiesTogether) return nullptr;
  // Held where they stand now: B's frame is A's place seen from B.
  const btTransform frameB = bodyB.getCenterOfMassTransform().inverse() * bodyA.getCenterOfMassTransform();
  // With A at x 5 and B at x 2, both unrotated, frameB sits at x 3, so the two frames meet in the
  // world and the joint starts with no error. Build it when the bodies stand as they should be
  // held.
  return new btFixedConstraint(bodyA, bodyB, btTransform::getIdentity(), frameB);
}

hkpRagdollConstraintData::~hkpRagdollConstraintData() {
  for (hkpConstraintMotor*& motor : m_ragdollMotors.m_motors) hkpSetMotor(motor, nullptr);
}

btTypedConstraint* hkpRagdollConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  auto* joint = new btConeTwistConstraint(bodyA, bodyB, ConstraintFrame(m_transforms.m_transformA),
                                          ConstraintFrame(m_transforms.m_transformB));
  // Bullet's cone is symmetric about the twist axis, and so is its twist.
  const btScalar cone = std::max(0.01f, std::fabs(m_coneLimit.m_maxAngle));
  // An uneven range widens to its larger side: planes of -0.3 and 0.5 give 0.5 both ways. The
  // floor of 0.01 radians keeps a span from reaching zero.
  const btScalar plane = std::max(0.01f, std::max(std::fabs(m_planesLimit.m_minAngle), std::fabs(m_planesLimit.m_maxAngle)));
  const btScalar twist = std::max(0.01f, std::max(std::fabs(m_twistLimit.m_minAngle), std::fabs(m_twistLimit.m_maxAngle)));
  joint->setLimit(cone, std::min(cone, plane), twist);
  if (m_ragdollMotors.m_isEnabled && getTwistMotor() != nullptr) {
    // The motors hold the joint at its rest pose (the frames aligned).
    joint->enableMotor(true);
    joint->setMaxMotorImpulse(MotorImpulse(getTwistMotor()));
    joint->setMotorTarget(btQuaternion::getIdentity());
  }
  return joint;
}

btTypedConstraint* hkpRagdollLimitsData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  auto* limits = new btGeneric6DofConstraint(bodyA, bodyB, ConstraintFrame(m_rotations.m_rotationA),
                                             ConstraintFrame(m_rotations.m_rotationB), true);
  limits->setLinearLowerLimit(btVector3(1, 1, 1));
  limits->setLinearUpperLimit(btVector3(0, 0, 0));
  const float cone = std::fabs(m_coneLimit.m_maxAngle);
  // Unlike in the ragdoll joint above, uneven limits survive here. The plane range is cut to the
  // cone on the y axis: a cone of 0.5 with planes of -0.8 and 0.3 gives -0.5 to 0.3, while z gets
  // the full -0.5 to 0.5.
  limits->setAngularLowerLimit(btVector3(m_twistLimit.m_minAngle, std::max(-cone, m_planesLimit.m_minAngle), -cone));
  limits->setAngularUpperLimit(btVector3(m_twistLimit.m_maxAngle, std::min(cone, m_planesLimit.m_maxAngle), cone));
  return limits;
}

hkpPrismaticConstraintData::~hkpPrismaticConstraintData() { hkpSetMotor(m_motor.m_motor, nullptr); }

btTypedConstraint* hkpPrismaticConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  auto* slider = new btSliderConstraint(bodyA, bodyB, ConstraintFrame(m_transforms.m_transformA),
                                        ConstraintFrame(m_transforms.m_transformB), true);
  slider->setLowerLinLimit(m_linLimit.m_min);
  slider->setUpperLinLimit(m_linLimit.m_max);
  // Zero at both ends stops the bodies turning about the slide axis, so sliding along it is the
  // one motion left.
  slider->setLowerAngLimit(0);
  slider->setUpperAngLimit(0);
  const hkpConstraintMotor* motor = getMotor();
  if (m_motor.m_isEnabled && motor != nullptr) {
    slider->setPoweredLinMotor(true);
    // Bullet's slider takes a force, not an impulse, so the division by 60 in MotorImpulse is
    // undone.
    slider->setMaxLinMotorForce(MotorImpulse(motor) * 60.0f);
    if (motor->getType() == hkpConstraintMotor::TYPE_VELOCITY)
      slider->setTargetLinMotorVelocity(static_cast<const hkpVelocityConstraintMotor*>(motor)->m_velocityTarget);
  }
  return slider;
}

hkpLimitedHingeConstraintData::~hkpLimitedHingeConstraintData() { hkpSetMotor(m_angMotor.m_motor, nullptr); }

btTypedConstraint* hkpLimitedHingeConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  // Bullet's hinge turns about its frame's z axis and measures the angle from x.
  auto frame = [](const hkTransform& t) {
    // The columns are shifted round, kit y, z, x to Bullet x, y, z, so the axle in m_col0 becomes
    // z. A cyclic shift keeps the frame right-handed, which swapping two columns would not.
    const hkRotation& r = t.m_rotation;
    const btMatrix3x3 basis(r.m_col1.x, r.m_col2.x, r.m_col0.x, r.m_col1.y, r.m_col2.y, r.m_col0.y, r.m_col1.z,
                            r.m_col2.z, r.m_col0.z);
    return btTransform(basis, ConstraintVector(t.m_translation));
  };
  // In the limits set next, negating also swaps the ends: -0.5 to 1.0 in the kit is -1.0 to 0.5
  // for Bullet.
  auto* hinge = new btHingeConstraint(bodyA, bodyB, frame(m_transforms.m_transformA), frame(m_transforms.m_transformB));
  // Bullet measures the angle turning the other way round the axle than the kit (right-handed about it).
  hinge->setLimit(-m_angLimit.m_maxAngle, -m_angLimit.m_minAngle);
  const hkpConstraintMotor* motor = getMotor();
  // Motor and friction share the hinge's one Bullet motor, so an enabled motor takes precedence
  // and friction applies without one. A friction torque of 30 becomes an impulse of 0.5 a step.
  if (m_angMotor.m_isEnabled && motor != nullptr) {
    // The motor drives towards its target angle within its force.
    hinge->enableMotor(true);
    hinge->setMaxMotorImpulse(MotorImpulse(motor));
    // The target is negated like the limits. Bullet clips it to the limits, so they must be set
    // already, and turns the remaining angle into a speed: 0.1 radians in 1/60 second is 6 radians
    // a second.
    hinge->setMotorTarget(-m_angMotor.m_targetAngle, 1.0f / 60.0f);
  } else if (m_angFriction.m_maxFrictionTorque > 0.0f) {
    // Friction: a motor holding the angular velocity at 0 within the friction torque.
    hinge->enableAngularMotor(true, 0.0f, m_angFriction.m_maxFrictionTorque / 60.0f);
  }
  return hinge;
}

hkpMalleableConstraintData::~hkpMalleableConstraintData() {
  if (m_constraintData != nullptr) m_constraintData->removeReference();
}

void hkpMalleableConstraintData::setWrappedConstraintData(hkpConstraintData* data) {
  // The new data gains its reference before the old one is dropped; if the same data is set again,
  // the other order could destroy it in between. Null just clears the wrapper.
  if (data != nullptr) data->addReference();
  if (m_constraintData != nullptr) m_constraintData->removeReference();
  m_constraintData = data;
}

void hkpMalleableConstraintData::getRuntimeInfo(bool wantRuntime, RuntimeInfo& info) const {
  if (m_constraintData != nullptr) {
    m_constraintData->getRuntimeInfo(wantRuntime, info);
  } else {
    info = RuntimeInfo();
  }
}

btTypedConstraint* hkpMalleableConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  if (m_constraintData == nullptr) return nullptr;
  btTypedConstraint* constraint = m_constraintData->createBulletConstraint(bodyA, bodyB);
  if (constraint == nullptr) return nullptr;
  // The strength scales how much of the error the solver corrects each step
  // and softens the rows (Bullet's error reduction and mixing parameters).
  const btScalar strength = std::clamp(m_strength, 0.0f, 1.0f);
  if (strength < 1.0f) {
    // Hinges and point joints take the values for all rows at once, the others row by row.
    const int type = constraint->getConstraintType();
    const bool allRows = type == HINGE_CONSTRAINT_TYPE || type == POINT2POINT_CONSTRAINT_TYPE;
    for (int axis = allRows ? -1 : 0; axis < (allRows ? 0 : 6); ++axis) {
      // A strength of 0.5 gives an error reduction of 0.1 and a mixing value of 0.25; at 1 the
      // block is skipped and the joint keeps the values it was made with.
      constraint->setParam(BT_CONSTRAINT_ERP, 0.2f * strength, axis);
      constraint->setParam(BT_CONSTRAINT_CFM, (1.0f - strength) * 0.5f, axis);
      if (type != POINT2POINT_CONSTRAINT_TYPE) {
        constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.2f * strength, axis);
        constraint->setParam(BT_CONSTRAINT_STOP_CFM, (1.0f - strength) * 0.5f, axis);
      }
    }
  }
  return constraint;
}

hkpBreakableConstraintData::~hkpBreakableConstraintData() {
  if (m_constraintData != nullptr) m_constraintData->removeReference();
}

void hkpBreakableConstraintData::setWrappedConstraintData(hkpConstraintData* data) {
  if (data != nullptr) data->addReference();
  if (m_constraintData != nullptr) m_constraintData->removeReference();
  m_constraintData = data;
  // The child's sizes are stored now, so later changes to the child are not seen until it is set
  // again. The runtime is asked for because the size would otherwise come back as 0.
  RuntimeInfo child;
  if (data != nullptr) data->getRuntimeInfo(true, child);
  m_childRuntimeSize = child.m_sizeOfExternalRuntime;
  m_childNumSolverResults = child.m_numSolverResults;
  m_bridgeOwner = this;
}

void hkpBreakableConstraintData::getRuntimeInfo(bool wantRuntime, RuntimeInfo& info) const {
  info.m_numSolverResults = m_childNumSolverResults;
  // Eight bytes are added to the child's size: around a ball and socket that is 24 + 8 = 32.
  info.m_sizeOfExternalRuntime = wantRuntime ? m_childRuntimeSize + 8 : 0;
}

btTypedConstraint* hkpBreakableConstraintData::createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const {
  if (m_constraintData == nullptr) return nullptr;
  btTypedConstraint* constraint = m_constraintData->createBulletConstraint(bodyA, bodyB);
  // Bullet switches a joint off once its applied impulse reaches this threshold.
  if (constraint != nullptr) constraint->setBreakingImpulseThreshold(m_solverResultLimit);
  return constraint;
}
