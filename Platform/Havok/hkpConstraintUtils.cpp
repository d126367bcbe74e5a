/*
 * Builds powered twins of ragdoll and limited hinge constraints. convertToPowered picks the kind
 * by dynamic_cast, a helper copies that kind's limits and friction into fresh data and sets the
 * motor, and a new instance is made over that data. The source constraint is left as it was, save
 * for its reference count when it is itself handed back.
 */
#include "Platform/Havok/hkpConstraintUtils.h"

#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"

namespace {

// A new data of the kind with the members every kind has, and its frames.
template <class Data>
Data* PoweredCopyOf(const Data& from) {
  auto* data = new Data();
  data->m_userData = from.m_userData;
  data->m_solvingMethod = from.m_solvingMethod;
  data->m_transforms = from.m_transforms;
  return data;
}

hkpConstraintData* PoweredRagdollData(const hkpRagdollConstraintData& from, hkpConstraintMotor* motor, bool enable) {
  auto* data = PoweredCopyOf(from);
  data->m_coneLimit = from.m_coneLimit;
  data->m_planesLimit = from.m_planesLimit;
  data->m_twistLimit = from.m_twistLimit;
  data->m_angFriction = from.m_angFriction;
  // The same motor goes to twist, plane and cone, and it is set even when enable is false.
  data->setTwistMotor(motor);
  data->setPlaneMotor(motor);
  data->setConeMotor(motor);
  data->m_ragdollMotors.m_isEnabled = enable;
  return data;
}

hkpConstraintData* PoweredHingeData(const hkpLimitedHingeConstraintData& from, hkpConstraintMotor* motor, bool enable) {
  auto* data = PoweredCopyOf(from);
  data->m_angLimit = from.m_angLimit;
  data->m_angFriction = from.m_angFriction;
  // Only the target angle is carried over from the old motor; the motor itself and its enabled
  // flag come from the arguments.
  data->m_angMotor.m_targetAngle = from.m_angMotor.m_targetAngle;
  data->setMotor(motor);
  data->m_angMotor.m_isEnabled = enable;
  return data;
}

}  // namespace

hkpConstraintInstance* hkpConstraintUtils::convertToPowered(const hkpConstraintInstance* constraint,
                                                            hkpConstraintMotor* motor, bool enableMotors) {
  if (constraint == nullptr) return nullptr;
  const hkpConstraintData* data = constraint->getData();
  hkpConstraintData* powered = nullptr;
  if (const auto* ragdoll = dynamic_cast<const hkpRagdollConstraintData*>(data)) {
    powered = PoweredRagdollData(*ragdoll, motor, enableMotors);
  } else if (const auto* hinge = dynamic_cast<const hkpLimitedHingeConstraintData*>(data)) {
    powered = PoweredHingeData(*hinge, motor, enableMotors);
  }
  if (powered == nullptr) {
    // The cast is needed only to raise the count; with that reference the caller can release the
    // result in the same way whichever branch made it.
    auto* same = const_cast<hkpConstraintInstance*>(constraint);
    same->addReference();
    return same;
  }
  auto* instance =
      new hkpConstraintInstance(constraint->getEntityA(), constraint->getEntityB(), powered, constraint->getPriority());
  instance->m_wantRuntime = constraint->m_wantRuntime;
  instance->setEnabled(constraint->isEnabled());
  // Gives up the reference from creation, so that the data's life rests with the instance.
  powered->removeReference();
  return instance;
}
