#pragma once
// The physics kit's constraint data: the parameters of one constraint kind,
// counted and shared by the constraint instances built on it. The members
// carry the kit's names (atoms: pivots, transforms, limits, friction,
// motors). Each kind builds the Bullet constraint that keeps its bodies in
// the relation (createBulletConstraint). Units are the kit's (metres,
// radians); pivots and frames are in each body's own space.

#include <cstdint>

#include "Platform/Havok/hkpConstraintMotor.h"
#include "Platform/Havok/hkTransform.h"

class btRigidBody;
class btTypedConstraint;

struct hkpSetLocalTranslationsAtom {
  hkVector4 m_translationA;
  hkVector4 m_translationB;
};
struct hkpSetLocalTransformsAtom {
  hkTransform m_transformA;
  hkTransform m_transformB;
};
struct hkpSetLocalRotationsAtom {
  hkRotation m_rotationA;
  hkRotation m_rotationB;
};
struct hkpAngLimitAtom {
  float m_minAngle = 0.0f;
  float m_maxAngle = 0.0f;
};
struct hkpLinLimitAtom {
  float m_min = 0.0f;
  float m_max = 0.0f;
};

class hkpConstraintData : public hkReferencedObject {
 public:
  // The kit's constraint type numbers.
  enum ConstraintType : int32_t {
    CONSTRAINT_TYPE_BALLANDSOCKET = 0,
    CONSTRAINT_TYPE_HINGE = 1,
    CONSTRAINT_TYPE_LIMITEDHINGE = 2,
    CONSTRAINT_TYPE_POINTTOPATH = 3,
    CONSTRAINT_TYPE_PRISMATIC = 6,
    CONSTRAINT_TYPE_RAGDOLL = 7,
    CONSTRAINT_TYPE_STIFFSPRING = 8,
    CONSTRAINT_TYPE_WHEEL = 9,
    CONSTRAINT_TYPE_GENERIC = 10,
    CONSTRAINT_TYPE_CONTACT = 11,
    CONSTRAINT_TYPE_BREAKABLE = 12,
    CONSTRAINT_TYPE_MALLEABLE = 13,
    CONSTRAINT_TYPE_HINGE_LIMITS = 18,
    CONSTRAINT_TYPE_RAGDOLL_LIMITS = 19,
  };
  // How the solver treats the constraint (METHOD_STABILIZED 0).
  enum SolvingMethod : uint8_t { METHOD_STABILIZED = 0, METHOD_OLD = 1 };
  // What the solver keeps for a constraint of the data.
  struct RuntimeInfo {
    int32_t m_sizeOfExternalRuntime = 0;
    int32_t m_numSolverResults = 0;
  };

  virtual int32_t getType() const = 0;
  // The solver rows and runtime bytes; wantRuntime asks for the runtime size too.
  virtual void getRuntimeInfo(bool wantRuntime, RuntimeInfo& info) const;
  // The Bullet constraint between bodyA and bodyB (world frames from the
  // bodies' current transforms where the kind needs them), or null when the
  // kind constrains nothing in Bullet. The caller owns the result.
  virtual btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const = 0;
  void setSolvingMethod(SolvingMethod method) { m_solvingMethod = method; }

  // A word for the owner (the wrappers keep their construction info's address here).
  uintptr_t m_userData = 0;
  SolvingMethod m_solvingMethod = METHOD_STABILIZED;
};

class hkpBallAndSocketConstraintData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_BALLANDSOCKET; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  hkpSetLocalTranslationsAtom m_pivots;
};

// Keeps the two pivots at the spring's length from each other.
class hkpStiffSpringConstraintData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_STIFFSPRING; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  hkpSetLocalTranslationsAtom m_pivots;
  struct {
    float m_length = 0.0f;
  } m_spring;
};

// Column 0 of each transform is the hinge axis, the translation the pivot.
class hkpHingeConstraintData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_HINGE; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  hkpSetLocalTransformsAtom m_transforms;
};

// The angular part of a limited hinge only: the bodies may drift apart.
class hkpHingeLimitsData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_HINGE_LIMITS; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  hkpSetLocalRotationsAtom m_rotations;
  hkpAngLimitAtom m_angLimit;
};

// Body A the wheel, body B the chassis.
class hkpWheelConstraintData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_WHEEL; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  hkpSetLocalTransformsAtom m_suspensionBase;
  hkpSetLocalRotationsAtom m_steeringBase;
  hkVector4 m_initialAxleInB = {1.0f, 0.0f, 0.0f, 0.0f};
  hkVector4 m_initialSteeringAxisInB = {0.0f, 0.0f, 1.0f, 0.0f};
  hkpLinLimitAtom m_lin0Limit = {-0.5f, 0.5f};
  struct {
    float m_tau = 0.2f;
    float m_damping = 1.0f;
  } m_lin0Soft;
};

// A default generic data holds no scheme: it constrains nothing.
class hkpGenericConstraintData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_GENERIC; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  // Whether Bullet should hold the bodies where they stand (the fixed kind's data).
  bool m_holdsBodiesTogether = false;
};

// Kept as data only: the path is not simulated.
class hkpPointToPathConstraintData : public hkpConstraintData {
 public:
  enum OrientationConstraintType : uint8_t {
    CONSTRAIN_ORIENTATION_INVALID = 0,
    CONSTRAIN_ORIENTATION_NONE = 1,
    CONSTRAIN_ORIENTATION_ALLOW_SPIN = 2,
    CONSTRAIN_ORIENTATION_TO_PATH = 3,
  };
  int32_t getType() const override { return CONSTRAINT_TYPE_POINTTOPATH; }
  btTypedConstraint* createBulletConstraint(btRigidBody&, btRigidBody&) const override { return nullptr; }
  float m_maxFrictionForce = 0.0f;
  uint8_t m_angularConstrainedDOF = CONSTRAIN_ORIENTATION_ALLOW_SPIN;
  hkTransform m_transform_OS_KS[2];
};

// Column 0 of each transform is the twist axis, column 1 the plane axis.
class hkpRagdollConstraintData : public hkpConstraintData {
 public:
  enum MotorIndex { MOTOR_TWIST = 0, MOTOR_PLANE = 1, MOTOR_CONE = 2 };
  ~hkpRagdollConstraintData() override;
  int32_t getType() const override { return CONSTRAINT_TYPE_RAGDOLL; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  void setMaxFrictionTorque(float torque) { m_angFriction.m_maxFrictionTorque = torque; }
  // The motors take a reference each; null removes one.
  void setTwistMotor(hkpConstraintMotor* motor) { hkpSetMotor(m_ragdollMotors.m_motors[MOTOR_TWIST], motor); }
  void setPlaneMotor(hkpConstraintMotor* motor) { hkpSetMotor(m_ragdollMotors.m_motors[MOTOR_PLANE], motor); }
  void setConeMotor(hkpConstraintMotor* motor) { hkpSetMotor(m_ragdollMotors.m_motors[MOTOR_CONE], motor); }
  hkpConstraintMotor* getTwistMotor() const { return m_ragdollMotors.m_motors[MOTOR_TWIST]; }
  hkpConstraintMotor* getPlaneMotor() const { return m_ragdollMotors.m_motors[MOTOR_PLANE]; }
  hkpConstraintMotor* getConeMotor() const { return m_ragdollMotors.m_motors[MOTOR_CONE]; }

  hkpSetLocalTransformsAtom m_transforms;
  struct {
    float m_maxAngle = 1.0f;
  } m_coneLimit;
  hkpAngLimitAtom m_planesLimit = {-0.5f, 0.5f};
  hkpAngLimitAtom m_twistLimit = {-0.5f, 0.5f};
  struct {
    float m_maxFrictionTorque = 0.0f;
  } m_angFriction;
  struct {
    bool m_isEnabled = false;
    hkpConstraintMotor* m_motors[3] = {nullptr, nullptr, nullptr};
  } m_ragdollMotors;
};

// The angular limits of a ragdoll joint only.
class hkpRagdollLimitsData : public hkpConstraintData {
 public:
  int32_t getType() const override { return CONSTRAINT_TYPE_RAGDOLL_LIMITS; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  hkpSetLocalRotationsAtom m_rotations;
  struct {
    float m_maxAngle = 1.0f;
  } m_coneLimit;
  hkpAngLimitAtom m_planesLimit = {-0.5f, 0.5f};
  hkpAngLimitAtom m_twistLimit = {-0.5f, 0.5f};
};

// Column 0 of each transform is the sliding axis.
class hkpPrismaticConstraintData : public hkpConstraintData {
 public:
  ~hkpPrismaticConstraintData() override;
  int32_t getType() const override { return CONSTRAINT_TYPE_PRISMATIC; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  void setMotor(hkpConstraintMotor* motor) { hkpSetMotor(m_motor.m_motor, motor); }
  hkpConstraintMotor* getMotor() const { return m_motor.m_motor; }
  hkpSetLocalTransformsAtom m_transforms;
  hkpLinLimitAtom m_linLimit = {-1.0f, 1.0f};
  struct {
    float m_maxFrictionForce = 0.0f;
  } m_friction;
  struct {
    bool m_isEnabled = false;
    hkpConstraintMotor* m_motor = nullptr;
  } m_motor;
};

// A hinge with angle limits, friction and an optional motor. Column 0 of
// each transform is the axle, columns 1 and 2 its perpendiculars (angle 0
// lies along column 1), the translation the pivot.
class hkpLimitedHingeConstraintData : public hkpConstraintData {
 public:
  ~hkpLimitedHingeConstraintData() override;
  int32_t getType() const override { return CONSTRAINT_TYPE_LIMITEDHINGE; }
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  void setMotor(hkpConstraintMotor* motor) { hkpSetMotor(m_angMotor.m_motor, motor); }
  hkpConstraintMotor* getMotor() const { return m_angMotor.m_motor; }
  void setMaxFrictionTorque(float torque) { m_angFriction.m_maxFrictionTorque = torque; }
  float getMaxFrictionTorque() const { return m_angFriction.m_maxFrictionTorque; }
  hkpSetLocalTransformsAtom m_transforms;
  hkpAngLimitAtom m_angLimit = {-3.14159265f, 3.14159265f};
  struct {
    float m_maxFrictionTorque = 0.0f;
  } m_angFriction;
  struct {
    bool m_isEnabled = false;
    hkpConstraintMotor* m_motor = nullptr;
    float m_targetAngle = 0.0f;
  } m_angMotor;
};

// Another constraint's data at a strength (0 to 1: how firmly the solver
// holds it; the kit's default 0.01).
class hkpMalleableConstraintData : public hkpConstraintData {
 public:
  ~hkpMalleableConstraintData() override;
  int32_t getType() const override { return CONSTRAINT_TYPE_MALLEABLE; }
  void getRuntimeInfo(bool wantRuntime, RuntimeInfo& info) const override;
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  // Takes a reference on data and drops the old one.
  void setWrappedConstraintData(hkpConstraintData* data);
  hkpConstraintData* getWrappedConstraintData() const { return m_constraintData; }
  void setStrength(float strength) { m_strength = strength; }
  float getStrength() const { return m_strength; }

  hkpConstraintData* m_constraintData = nullptr;
  float m_strength = 0.01f;
};

// Wraps another constraint's data; the constraint breaks (Bullet disables
// it) once the solver needs more than solverResultLimit to hold it.
class hkpBreakableConstraintData : public hkpConstraintData {
 public:
  ~hkpBreakableConstraintData() override;
  int32_t getType() const override { return CONSTRAINT_TYPE_BREAKABLE; }
  void getRuntimeInfo(bool wantRuntime, RuntimeInfo& info) const override;
  btTypedConstraint* createBulletConstraint(btRigidBody& bodyA, btRigidBody& bodyB) const override;
  // Takes a reference on data and drops the old one; asks the wrapped data
  // for its runtime and re-initialises the bridge for this data.
  void setWrappedConstraintData(hkpConstraintData* data);
  hkpConstraintData* getWrappedConstraintData() const { return m_constraintData; }

  hkpConstraintData* m_constraintData = nullptr;
  float m_solverResultLimit = 10.0f;
  bool m_removeWhenBroken = false;
  bool m_revertBackVelocityOnBreak = false;
  int32_t m_childRuntimeSize = 0;
  int32_t m_childNumSolverResults = 0;
  // The bridge atom's owner (this data once initialised).
  const hkpConstraintData* m_bridgeOwner = nullptr;
};
