/*
 * Loads, repairs, saves, clones and lists the kit data of a ragdoll joint. Load reads fields in
 * block order and repairs them in numbered steps whose order matters, and Save writes the repaired
 * values in that same field order. A single motor stands for twist, plane and cone throughout: it
 * is read once, set three times and written once, from the twist slot.
 */
#include "QXHavok/phxRagdollConstraint.h"

#include "Platform/Havok/hkpConstraintMotor.h"

const NiRTTI phxRagdollConstraint::ms_RTTI("phxRagdollConstraint", &phxConstraint::ms_RTTI);

// Creates the data on the first call and leaves it alone afterwards; the size is returned either
// way. Once SetData holds the object, the creator's reference is released.
uint32_t phxRagdollConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpRagdollConstraintData();
    SetData(data);
    data->removeReference();
  }
  return sizeof(hkpRagdollConstraintData);
}

void phxRagdollConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  if (target == nullptr) {
    auto* data = new hkpRagdollConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpRagdollConstraintData* from = Data()) {
      data->m_transforms = from->m_transforms;
      data->m_coneLimit = from->m_coneLimit;
      data->m_planesLimit = from->m_planesLimit;
      data->m_twistLimit = from->m_twistLimit;
      data->setMaxFrictionTorque(from->m_angFriction.m_maxFrictionTorque);
      // Only the pivots are lengths. The cone, plane and twist limits are angles and the friction
      // torque is copied unchanged, so a clone at scale 2 has its pivots twice as far out and the
      // same freedom of movement.
      if (scale != 1.0f) {
        Scale(data->m_transforms.m_transformA.m_translation, scale);
        Scale(data->m_transforms.m_transformB.m_translation, scale);
      }
      // One copy of the twist motor drives all three.
      if (const hkpConstraintMotor* twist = from->getTwistMotor()) {
        hkpConstraintMotor* motor = twist->clone();
        data->setTwistMotor(motor);
        data->setPlaneMotor(motor);
        data->setConeMotor(motor);
        // The three slots now hold the motor, so the reference that came with clone is given back.
        motor->removeReference();
        data->m_ragdollMotors.m_isEnabled = from->m_ragdollMotors.m_isEnabled;
      }
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

// Needs the base part to have produced the data; without it no further field is read. The repairs
// work on the values in memory, so saving a loaded block writes the repaired numbers, for example
// a friction of 10 where the block had 0.
void phxRagdollConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  hkpRagdollConstraintData* data = Data();
  if (data == nullptr) return;
  hkTransform& a = data->m_transforms.m_transformA;
  hkTransform& b = data->m_transforms.m_transformB;
  // 1. The fixed fields.
  phxReadTransform(stream, a);
  phxReadTransform(stream, b);
  data->m_coneLimit.m_maxAngle = phxReadFloat(stream);
  data->m_planesLimit.m_minAngle = phxReadFloat(stream);
  data->m_planesLimit.m_maxAngle = phxReadFloat(stream);
  data->m_twistLimit.m_minAngle = phxReadFloat(stream);
  data->m_twistLimit.m_maxAngle = phxReadFloat(stream);
  data->m_angFriction.m_maxFrictionTorque = phxReadFloat(stream);
  // 2. No friction at all is the old default.
  if (data->m_angFriction.m_maxFrictionTorque == 0.0f) data->m_angFriction.m_maxFrictionTorque = kRepairedFriction;
  // 3. Unit plane and twist axes, A then B.
  phxNormalize3(a.m_rotation.m_col1);
  // Each axis is made unit length by itself here; making them perpendicular to each other waits
  // for step 7.
  phxNormalize3(a.m_rotation.m_col0);
  phxNormalize3(b.m_rotation.m_col1);
  phxNormalize3(b.m_rotation.m_col0);
  const uint32_t version = stream.GetEngineVersion();
  // 4. The motor block: one motor drives twist, plane and cone.
  if (version >= 30) {
    // A null motor means that no enabled byte follows in the block, so nothing more may be read.
    if (hkpConstraintMotor* motor = phxConstraint::LoadMotor(stream)) {
      data->setTwistMotor(motor);
      data->setPlaneMotor(motor);
      data->setConeMotor(motor);
      uint8_t enabled = 0;
      stream.Read(enabled);
      data->m_ragdollMotors.m_isEnabled = enabled != 0;
      motor->removeReference();
    }
  }
  // 5. Old units.
  if (version < 47) {
    // Only the translations carry a unit; the rotation columns are directions and stay as they
    // are.
    Scale(a.m_translation, kOldUnitFactor);
    Scale(b.m_translation, kOldUnitFactor);
  }
  // 6. The old friction default.
  if (version < 54 && data->m_angFriction.m_maxFrictionTorque == 100.0f)
    data->m_angFriction.m_maxFrictionTorque = kRepairedFriction;
  // 7. Orthonormal rotations.
  phxOrthonormalize(a.m_rotation);
  phxOrthonormalize(b.m_rotation);
}

// The field order mirrors Load's steps 1 and 4 and has to stay in line with them.
void phxRagdollConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpRagdollConstraintData* data = Data();
  if (data == nullptr) return;
  phxWriteTransform(stream, data->m_transforms.m_transformA);
  phxWriteTransform(stream, data->m_transforms.m_transformB);
  phxWriteFloat(stream, data->m_coneLimit.m_maxAngle);
  phxWriteFloat(stream, data->m_planesLimit.m_minAngle);
  phxWriteFloat(stream, data->m_planesLimit.m_maxAngle);
  phxWriteFloat(stream, data->m_twistLimit.m_minAngle);
  phxWriteFloat(stream, data->m_twistLimit.m_maxAngle);
  phxWriteFloat(stream, data->m_angFriction.m_maxFrictionTorque);
  // Only the twist motor is written, so a plane or cone motor that differs from it does not
  // survive a save and load.
  const hkpConstraintMotor* twist = data->getTwistMotor();
  phxConstraint::SaveMotor(twist, stream);
  // The enabled byte follows only a motor that reads back as one.
  if (twist != nullptr && twist->getType() >= hkpConstraintMotor::TYPE_POSITION &&
      twist->getType() <= hkpConstraintMotor::TYPE_SPRING_DAMPER)
    stream.Write(uint8_t(data->m_ragdollMotors.m_isEnabled ? 1 : 0));
}

// Angles are stored in radians and shown in degrees: a limit of 0.5 appears as about 28.65. Pivots
// and axes come straight from the transforms, column 0 as the twist axis and column 1 as the plane
// axis.
void phxRagdollConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const hkpRagdollConstraintData* data = Data();
  if (strings == nullptr || data == nullptr) return;
  const hkTransform& a = data->m_transforms.m_transformA;
  const hkTransform& b = data->m_transforms.m_transformB;
  constexpr float kDegrees = 57.29578f;
  strings->push_back(phxVectorViewerString("PivotInA", a.m_translation));
  strings->push_back(phxVectorViewerString("planeAxisA", a.m_rotation.m_col1));
  strings->push_back(phxVectorViewerString("twistAxisA", a.m_rotation.m_col0));
  strings->push_back(phxVectorViewerString("PivotInB", b.m_translation));
  strings->push_back(phxVectorViewerString("planeAxisB", b.m_rotation.m_col1));
  strings->push_back(phxVectorViewerString("twistAxisB", b.m_rotation.m_col0));
  strings->push_back(NiGetViewerString("ConeMinAngle", data->m_coneLimit.m_maxAngle * kDegrees));
  strings->push_back(NiGetViewerString("PlaneMinAngle", data->m_planesLimit.m_minAngle * kDegrees));
  strings->push_back(NiGetViewerString("PlaneMaxAngle", data->m_planesLimit.m_maxAngle * kDegrees));
  strings->push_back(NiGetViewerString("TwistMinAngle", data->m_twistLimit.m_minAngle * kDegrees));
  strings->push_back(NiGetViewerString("TwistMaxAngle", data->m_twistLimit.m_maxAngle * kDegrees));
  strings->push_back(NiGetViewerString("MaxFrictionTrq", data->m_angFriction.m_maxFrictionTorque));
}
