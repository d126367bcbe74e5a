/*
 * Moves a sliding constraint's kit data between its block, memory and clones. Load and Save both
 * run the base part first and then walk one field order, so a change to either needs the same
 * change in the other. New data and motors are created with one reference, handed to their holder
 * and then released by the creator.
 */
#include "QXHavok/phxPrismaticConstraint.h"

#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpConstraintMotor.h"

const NiRTTI phxPrismaticConstraint::ms_RTTI("phxPrismaticConstraint", &phxConstraint::ms_RTTI);

uint32_t phxPrismaticConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpPrismaticConstraintData();
    SetData(data);
    data->removeReference();
  }
  return sizeof(hkpPrismaticConstraintData);
}

// Without a target, new data is built from this cinfo's own; a target passed in goes on to the
// base with no field copied here.
void phxPrismaticConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  if (target == nullptr) {
    auto* data = new hkpPrismaticConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpPrismaticConstraintData* from = Data()) {
      data->m_transforms = from->m_transforms;
      data->m_linLimit = from->m_linLimit;
      data->m_friction = from->m_friction;
      // Pivots and limits are lengths and follow the clone's scale, while the friction force
      // stays. At scale 2, limits of -0.5 and 1.5 become -1 and 3.
      if (scale != 1.0f) {
        Scale(data->m_transforms.m_transformA.m_translation, scale);
        Scale(data->m_transforms.m_transformB.m_translation, scale);
        data->m_linLimit.m_min *= scale;
        data->m_linLimit.m_max *= scale;
      }
      // The motor is cloned, not shared, so later changes to the copy's motor do not reach the
      // source.
      if (const hkpConstraintMotor* motor = from->getMotor()) {
        hkpConstraintMotor* copy = motor->clone();
        data->setMotor(copy);
        copy->removeReference();
        data->m_motor.m_isEnabled = from->m_motor.m_isEnabled;
      }
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxPrismaticConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  hkpPrismaticConstraintData* data = Data();
  if (data == nullptr) return;
  phxReadTransform(stream, data->m_transforms.m_transformA);
  phxReadTransform(stream, data->m_transforms.m_transformB);
  data->m_linLimit.m_min = phxReadFloat(stream);
  data->m_linLimit.m_max = phxReadFloat(stream);
  data->m_friction.m_maxFrictionForce = phxReadFloat(stream);
  if (stream.GetEngineVersion() >= 30) {
    // No motor means no enabled byte follows; reading one anyway would shift everything after it
    // in the stream by a byte.
    if (hkpConstraintMotor* motor = phxConstraint::LoadMotor(stream)) {
      data->setMotor(motor);
      uint8_t enabled = 0;
      stream.Read(enabled);
      data->m_motor.m_isEnabled = enabled != 0;
      motor->removeReference();
    }
  }
}

void phxPrismaticConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpPrismaticConstraintData* data = Data();
  if (data == nullptr) return;
  phxWriteTransform(stream, data->m_transforms.m_transformA);
  phxWriteTransform(stream, data->m_transforms.m_transformB);
  phxWriteFloat(stream, data->m_linLimit.m_min);
  phxWriteFloat(stream, data->m_linLimit.m_max);
  phxWriteFloat(stream, data->m_friction.m_maxFrictionForce);
  const hkpConstraintMotor* motor = data->getMotor();
  phxConstraint::SaveMotor(motor, stream);
  // Load reads the enabled byte when LoadMotor yields a motor, so this type range has to match the
  // types LoadMotor can return.
  if (motor != nullptr && motor->getType() >= hkpConstraintMotor::TYPE_POSITION &&
      motor->getType() <= hkpConstraintMotor::TYPE_SPRING_DAMPER)
    stream.Write(uint8_t(data->m_motor.m_isEnabled ? 1 : 0));
}

void phxPrismaticConstraint::CreateHavokObject(void* cinfo) {
  auto* info = static_cast<phxPrismaticConstraintCinfo*>(cinfo);
  const hkpPrismaticConstraintData* data = info != nullptr ? info->Data() : nullptr;
  const bool friction = data != nullptr && data->m_friction.m_maxFrictionForce != 0.0f;
  phxConstraint::CreateHavokObject(cinfo);
  // The instance is looked up after the base call because that call creates it; the friction was
  // read from the cinfo beforehand.
  if (friction && GetConstraintInstance() != nullptr) GetConstraintInstance()->m_wantRuntime = true;
}
