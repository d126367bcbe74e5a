/*
 * Moves a hinge's two transforms between the stream, the kit data, clones and the viewer strings.
 * Load and Save both handle the base part first and then transform A before transform B, so a
 * change to one needs the same change in the other. Without data, both stop after the base part.
 */
#include "QXHavok/phxHingeConstraint.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxSerializable.h"

const NiRTTI phxHingeConstraint::ms_RTTI("phxHingeConstraint", &phxConstraint::ms_RTTI);

uint32_t phxHingeConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpHingeConstraintData();
    SetData(data);
    // SetData comes first, so the record has the data before the reference from its creation is
    // dropped.
    data->removeReference();
  }
  return sizeof(hkpHingeConstraintData);
}

void phxHingeConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // Transforms are copied only into data made here; a target given by the caller goes to the base
  // as it is.
  if (target == nullptr) {
    auto* data = new hkpHingeConstraintData();
    const float scale = GetCloningScale(cloning);
    if (const hkpHingeConstraintData* from = Data()) {
      data->m_transforms = from->m_transforms;
      // Only the pivots are lengths, so the rotations stay unscaled. At a scale of 2 a pivot at
      // 0.5 moves to 1.
      if (scale != 1.0f) {
        Scale(data->m_transforms.m_transformA.m_translation, scale);
        Scale(data->m_transforms.m_transformB.m_translation, scale);
      }
    }
    (void)scale;
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxHingeConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  auto* data = Data();
  if (data == nullptr) return;
  phxReadTransform(stream, data->m_transforms.m_transformA);
  phxReadTransform(stream, data->m_transforms.m_transformB);
  // A pivot stored as 15 in version 46 loads as 1.5, while version 47 keeps the stored value.
  if (stream.GetEngineVersion() < 47) {
    Scale(data->m_transforms.m_transformA.m_translation, kOldUnitFactor);
    Scale(data->m_transforms.m_transformB.m_translation, kOldUnitFactor);
  }
}

void phxHingeConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const auto* data = Data();
  if (data == nullptr) return;
  phxWriteTransform(stream, data->m_transforms.m_transformA);
  phxWriteTransform(stream, data->m_transforms.m_transformB);
}

void phxHingeConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const auto* data = Data();
  if (strings == nullptr || data == nullptr) return;
  const hkTransform& a = data->m_transforms.m_transformA;
  const hkTransform& b = data->m_transforms.m_transformB;
  strings->push_back(phxVectorViewerString("PivotInA", a.m_translation));
  strings->push_back(phxVectorViewerString("PivotInB", b.m_translation));
  // Column 0 is the hinge axis and columns 1 and 2 are its perpendiculars, so the axis is shown
  // from B and the perpendiculars from A.
  strings->push_back(phxVectorViewerString("AxleInB", b.m_rotation.m_col0));
  strings->push_back(phxVectorViewerString("Perp2AxleInA1", a.m_rotation.m_col1));
  strings->push_back(phxVectorViewerString("Perp2AxleInA2", a.m_rotation.m_col2));
}
