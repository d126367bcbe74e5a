/*
 * Carries a limited hinge's settings between Havok's constraint data, the stream, clones and the
 * viewer. The record holds one reference-counted data object. Load, Save and the viewer strings
 * run the base class's part first, while cloning builds the hinge data and then hands it to the
 * base. Load and Save must agree field for field, since the fields are told apart by position
 * alone.
 */
#include "QXHavok/phxLimitedHingeConstraint.h"

#include "Platform/Havok/hkpConstraintMotor.h"

const NiRTTI phxLimitedHingeConstraint::ms_RTTI("phxLimitedHingeConstraint", &phxConstraint::ms_RTTI);

uint32_t phxLimitedHingeConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpLimitedHingeConstraintData();
    SetData(data);
    // SetData has to come first: the new object starts with one reference, and dropping that
    // before the record holds its own would destroy the data.
    data->removeReference();
  }
  return sizeof(hkpLimitedHingeConstraintData);
}

// Hinge data is made here only for a null target; a given one goes straight to the base. target is
// a by-value pointer, so the new data leaves this method only through the base call at the end.
void phxLimitedHingeConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  if (target == nullptr) {
    auto* data = new hkpLimitedHingeConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpLimitedHingeConstraintData* from = Data()) {
      data->m_transforms = from->m_transforms;
      data->setMaxFrictionTorque(from->getMaxFrictionTorque());
      data->m_angLimit = from->m_angLimit;
      // Only the pivots are lengths. The axes are directions and the limits are angles, so size
      // does not change them; the friction torque is carried over as it is.
      if (scale != 1.0f) {
        Scale(data->m_transforms.m_transformA.m_translation, scale);
        Scale(data->m_transforms.m_transformB.m_translation, scale);
      }
      if (const hkpConstraintMotor* motor = from->getMotor()) {
        // The new hinge gets a motor object of its own. setMotor must take its reference before
        // the one from clone() is dropped.
        hkpConstraintMotor* copy = motor->clone();
        data->setMotor(copy);
        copy->removeReference();
        data->m_angMotor.m_isEnabled = from->m_angMotor.m_isEnabled;
        data->m_angMotor.m_targetAngle = from->m_angMotor.m_targetAngle;
      }
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxLimitedHingeConstraintCinfo::Load(NiStream& stream) {
  // 1. The common part.
  phxConstraintCinfo::Load(stream);
  hkpLimitedHingeConstraintData* data = Data();
  if (data == nullptr || stream.HasReadFailed()) return;
  hkTransform& a = data->m_transforms.m_transformA;
  hkTransform& b = data->m_transforms.m_transformB;
  // 2-3. The fixed fields, each float in the stream's byte order.
  phxReadTransform(stream, a);
  phxReadTransform(stream, b);
  data->m_angLimit.m_minAngle = phxReadFloat(stream);
  data->m_angLimit.m_maxAngle = phxReadFloat(stream);
  data->setMaxFrictionTorque(phxReadFloat(stream));
  // Drives three choices below. A hinge of version 46 with friction 10 has its motor block read,
  // its pivots scaled (unless the factor is 1) and its friction set to 0.01; at version 54 the
  // same 10 stays. A friction of 0 is replaced at any version.
  const uint32_t version = stream.GetEngineVersion();
  // 4. The motor block.
  if (version > 29) {
    if (hkpConstraintMotor* motor = phxConstraint::LoadMotor(stream)) {
      data->setMotor(motor);
      uint8_t enabled = 0;
      // Read only when LoadMotor gave a motor: without one there is no such byte, and the read
      // would swallow whatever follows.
      stream.Read(enabled);
      data->m_angMotor.m_isEnabled = enabled != 0;
      motor->removeReference();
    }
  }
  // 5. No friction at all.
  if (data->getMaxFrictionTorque() == 0.0f) data->setMaxFrictionTorque(kRepairedFriction);
  // 6. Old units.
  if (version < 47 && kOldUnitFactor != 1.0f) {
    Scale(a.m_translation, kOldUnitFactor);
    Scale(b.m_translation, kOldUnitFactor);
  }
  // 7. The old friction default.
  if (version < 54 && data->getMaxFrictionTorque() == kOldDefaultFriction) data->setMaxFrictionTorque(kRepairedFriction);
  // 8. Orthonormal rotations.
  phxOrthonormalize(a.m_rotation);
  phxOrthonormalize(b.m_rotation);
}

void phxLimitedHingeConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpLimitedHingeConstraintData* data = Data();
  if (data == nullptr) return;
  phxWriteTransform(stream, data->m_transforms.m_transformA);
  phxWriteTransform(stream, data->m_transforms.m_transformB);
  phxWriteFloat(stream, data->m_angLimit.m_minAngle);
  phxWriteFloat(stream, data->m_angLimit.m_maxAngle);
  phxWriteFloat(stream, data->getMaxFrictionTorque());
  const hkpConstraintMotor* motor = data->getMotor();
  // Called for a null motor too, because above version 29 Load asks LoadMotor for a block whether
  // or not the hinge has a motor.
  phxConstraint::SaveMotor(motor, stream);
  // The enabled byte follows only a motor that reads back as one.
  if (motor != nullptr && motor->getType() >= hkpConstraintMotor::TYPE_POSITION &&
      motor->getType() <= hkpConstraintMotor::TYPE_SPRING_DAMPER)
    stream.Write(uint8_t(data->m_angMotor.m_isEnabled ? 1 : 0));
}

void phxLimitedHingeConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const hkpLimitedHingeConstraintData* data = Data();
  if (strings == nullptr || data == nullptr) return;
  const hkTransform& a = data->m_transforms.m_transformA;
  const hkTransform& b = data->m_transforms.m_transformB;
  // Angles are kept in radians and shown in degrees: a limit of 1.5708 is shown as about 90.
  constexpr float kDegrees = 57.29578f;
  strings->push_back(phxVectorViewerString("PivotInA", a.m_translation));
  strings->push_back(phxVectorViewerString("PivotInB", b.m_translation));
  strings->push_back(phxVectorViewerString("AxleInB", b.m_rotation.m_col0));
  strings->push_back(phxVectorViewerString("Perp2AxleInA1", a.m_rotation.m_col1));
  strings->push_back(phxVectorViewerString("Perp2AxleInA2", a.m_rotation.m_col2));
  strings->push_back(NiGetViewerString("MinAngle", data->m_angLimit.m_minAngle * kDegrees));
  strings->push_back(NiGetViewerString("MaxAngle", data->m_angLimit.m_maxAngle * kDegrees));
  strings->push_back(NiGetViewerString("MaxFrictionTrq", data->getMaxFrictionTorque()));
  // The flag alone decides the text; whether a motor object is set is not looked at.
  strings->push_back(NiGetViewerString("Motor", data->m_angMotor.m_isEnabled ? "Active" : "Inactive"));
  strings->push_back(NiGetViewerString("MotorAngle", data->m_angMotor.m_targetAngle * kDegrees));
}
