/*
 * Creates, copies and streams the data of a wheel constraint on top of what phxConstraintCinfo
 * handles. Each of the three tasks leaves the common part to the base: streaming calls it first,
 * cloning calls it last with the data prepared here. Load and Save mirror each other field by
 * field, so a change to one needs the same change in the other.
 */
#include "QXHavok/phxWheelConstraint.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxSerializable.h"

const NiRTTI phxWheelConstraint::ms_RTTI("phxWheelConstraint", &phxConstraint::ms_RTTI);

uint32_t phxWheelConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpWheelConstraintData();
    SetData(data);
    // Gives up the reference that came with new, leaving the data to the cinfo that received it
    // through SetData. Data that is already there is kept, and the size is returned either way.
    data->removeReference();
  }
  return sizeof(hkpWheelConstraintData);
}

void phxWheelConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // A target supplied by the caller goes straight to the base; only a missing one is created and
  // filled here.
  if (target == nullptr) {
    auto* data = new hkpWheelConstraintData();
    const float scale = GetCloningScale(cloning);
    // With no source data the new object keeps all its defaults and still goes on to the base.
    if (const hkpWheelConstraintData* from = Data()) {
      // The axes and rotations keep the new data's defaults.
      data->m_suspensionBase.m_transformA.m_translation = from->m_suspensionBase.m_transformA.m_translation;
      data->m_suspensionBase.m_transformB.m_translation = from->m_suspensionBase.m_transformB.m_translation;
      data->m_lin0Limit = from->m_lin0Limit;
      data->m_lin0Soft = from->m_lin0Soft;
      if (scale != 1.0f) {
        // Pivot positions are lengths and must follow the clone's scale: at scale 2 a translation
        // of (1, 0, 3) becomes (2, 0, 6).
        Scale(data->m_suspensionBase.m_transformA.m_translation, scale);
        Scale(data->m_suspensionBase.m_transformB.m_translation, scale);
      }
    }
    (void)scale;
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxWheelConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  auto* data = Data();
  // Without data nothing past the base part is read; Save likewise writes nothing more in that
  // case.
  if (data == nullptr) return;
  phxReadTransform(stream, data->m_suspensionBase.m_transformA);
  phxReadTransform(stream, data->m_suspensionBase.m_transformB);
  phxReadRotation(stream, data->m_steeringBase.m_rotationA);
  phxReadRotation(stream, data->m_steeringBase.m_rotationB);
  phxReadVector(stream, data->m_initialAxleInB);
  phxReadVector(stream, data->m_initialSteeringAxisInB);
  data->m_lin0Limit.m_min = phxReadFloat(stream);
  data->m_lin0Limit.m_max = phxReadFloat(stream);
  data->m_lin0Soft.m_tau = phxReadFloat(stream);
  data->m_lin0Soft.m_damping = phxReadFloat(stream);
}

void phxWheelConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const auto* data = Data();
  if (data == nullptr) return;
  phxWriteTransform(stream, data->m_suspensionBase.m_transformA);
  phxWriteTransform(stream, data->m_suspensionBase.m_transformB);
  phxWriteRotation(stream, data->m_steeringBase.m_rotationA);
  phxWriteRotation(stream, data->m_steeringBase.m_rotationB);
  phxWriteVector(stream, data->m_initialAxleInB);
  phxWriteVector(stream, data->m_initialSteeringAxisInB);
  phxWriteFloat(stream, data->m_lin0Limit.m_min);
  phxWriteFloat(stream, data->m_lin0Limit.m_max);
  phxWriteFloat(stream, data->m_lin0Soft.m_tau);
  phxWriteFloat(stream, data->m_lin0Soft.m_damping);
}
