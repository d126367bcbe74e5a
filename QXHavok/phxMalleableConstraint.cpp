/*
 * Takes a constraint that wraps another through creation, cloning, loading, saving and the viewer.
 * The inner constraint goes to phxConstraintManager, which handles its kind. Load and Save must
 * keep one field order: base fields, nested record, strength.
 */
#include "QXHavok/phxMalleableConstraint.h"

#include <memory>

#include "QXHavok/phxConstraintManager.h"

const NiRTTI phxMalleableConstraint::ms_RTTI("phxMalleableConstraint", &phxConstraint::ms_RTTI);

const char* const phxMalleableConstraintCinfo::kNothingWrappedMessage =
    "phxMalleableConstraint: the constraint wraps no constraint that can be saved.";

uint32_t phxMalleableConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    // The new data starts with one reference of its creator; SetData holds its own, so the
    // creation reference is dropped.
    auto* data = new hkpMalleableConstraintData();
    SetData(data);
    data->removeReference();
  }
  return sizeof(hkpMalleableConstraintData);
}

void phxMalleableConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // Only a missing target gets the inner constraint and strength here; a target passed in goes
  // straight to the base copy.
  if (target == nullptr) {
    auto* data = new hkpMalleableConstraintData();
    if (const hkpMalleableConstraintData* from = Data()) {
      if (hkpConstraintData* wrapped = from->getWrappedConstraintData()) {
        if (hkpConstraintData* copy = phxConstraintManager::CloneConstraintData(wrapped, cloning)) {
          data->setWrappedConstraintData(copy);
          copy->removeReference();
        }
      }
      data->setStrength(from->getStrength());
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxMalleableConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  hkpMalleableConstraintData* data = Data();
  if (data == nullptr || stream.HasReadFailed()) return;
  // The nested record comes before the strength, so if reading it fails the strength keeps the
  // kit's default.
  if (hkpConstraintData* wrapped = phxConstraintManager::LoadConstraintData(stream, &m_nestedLinkCount)) {
    data->setWrappedConstraintData(wrapped);
    wrapped->removeReference();
  }
  if (stream.HasReadFailed()) return;
  data->setStrength(phxReadFloat(stream));
}

void phxMalleableConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpMalleableConstraintData* data = Data();
  if (data == nullptr) return;
  if (!phxConstraintManager::SaveConstraintData(stream, data->getWrappedConstraintData())) {
    // Refusing here leaves the strength unwritten.
    stream.RefuseSave(kNothingWrappedMessage);
    return;
  }
  phxWriteFloat(stream, data->getStrength());
}

void phxMalleableConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const hkpMalleableConstraintData* data = Data();
  if (strings == nullptr || data == nullptr) return;
  strings->push_back(NiGetViewerString("Strength", data->getStrength()));
  hkpConstraintData* wrapped = data->getWrappedConstraintData();
  if (wrapped == nullptr) return;
  // A temporary info of the inner kind borrows the wrapped data to list its values after the
  // strength; a kind without an info adds nothing.
  std::unique_ptr<phxConstraintCinfo> info(phxConstraintManager::CreateCinfo(wrapped->getType()));
  if (info == nullptr) return;
  info->SetData(wrapped);
  info->AddViewerStrings(strings);
}
