/*
 * A breakable constraint's data holds a second constraint's data inside it, and this code carries
 * both through cloning, loading, saving and the viewer. The base class handles the common part,
 * and phxConstraintManager handles the nested one by its kit type. Kit data is reference counted:
 * whoever creates or receives a new object passes it to its holder and then drops its own
 * reference.
 */
#include "QXHavok/phxBreakableConstraint.h"

#include <memory>

#include "QXHavok/phxConstraintManager.h"

const NiRTTI phxBreakableConstraint::ms_RTTI("phxBreakableConstraint", &phxConstraint::ms_RTTI);

const char* const phxBreakableConstraintCinfo::kNothingWrappedMessage =
    "phxBreakableConstraint: the constraint wraps no constraint that can be saved.";

uint32_t phxBreakableConstraintCinfo::EnsureData() {
  if (m_data == nullptr) {
    auto* data = new hkpBreakableConstraintData();
    SetData(data);
    // Gives up the reference that came with new, once SetData has stored the object; dropping it
    // earlier would destroy the data.
    data->removeReference();
  }
  return sizeof(hkpBreakableConstraintData);
}

void phxBreakableConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) {
  // Only a null target gets new breakable data with the wrapped constraint, limit and flag copied;
  // a target passed in goes straight to the base copy.
  if (target == nullptr) {
    auto* data = new hkpBreakableConstraintData();
    if (const hkpBreakableConstraintData* from = Data()) {
      if (hkpConstraintData* wrapped = from->getWrappedConstraintData()) {
        if (hkpConstraintData* copy = phxConstraintManager::CloneConstraintData(wrapped, cloning)) {
          data->setWrappedConstraintData(copy);
          // The copy now belongs to the breakable data, so the reference received with it is
          // released.
          copy->removeReference();
        }
      }
      data->m_solverResultLimit = from->m_solverResultLimit;
      data->m_removeWhenBroken = from->m_removeWhenBroken;
    }
    target = data;
  }
  phxConstraintCinfo::CloneData(target, cloning);
}

void phxBreakableConstraintCinfo::Load(NiStream& stream) {
  phxConstraintCinfo::Load(stream);
  hkpBreakableConstraintData* data = Data();
  if (data == nullptr || stream.HasReadFailed()) return;
  if (hkpConstraintData* wrapped = phxConstraintManager::LoadConstraintData(stream, &m_nestedLinkCount)) {
    data->setWrappedConstraintData(wrapped);
    wrapped->removeReference();
  }
  // After a failed nested record the stream position means nothing, so the threshold and the flag
  // are left as they were.
  if (stream.HasReadFailed()) return;
  data->m_solverResultLimit = phxReadFloat(stream);
  uint8_t remove = 0;
  stream.Read(remove);
  data->m_removeWhenBroken = remove != 0;
}

void phxBreakableConstraintCinfo::Save(NiStream& stream) {
  phxConstraintCinfo::Save(stream);
  const hkpBreakableConstraintData* data = Data();
  if (data == nullptr) return;
  // The base part is already written when this fails, so the whole save has to be refused rather
  // than just this field.
  if (!phxConstraintManager::SaveConstraintData(stream, data->getWrappedConstraintData())) {
    stream.RefuseSave(kNothingWrappedMessage);
    return;
  }
  phxWriteFloat(stream, data->m_solverResultLimit);
  stream.Write(uint8_t(data->m_removeWhenBroken ? 1 : 0));
}

void phxBreakableConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  phxConstraintCinfo::AddViewerStrings(strings);
  const hkpBreakableConstraintData* data = Data();
  if (strings == nullptr || data == nullptr) return;
  strings->push_back(NiGetViewerString("Threshold", data->m_solverResultLimit));
  strings->push_back(NiGetViewerString("RemIfBroke", data->m_removeWhenBroken));
  hkpConstraintData* wrapped = data->getWrappedConstraintData();
  if (wrapped == nullptr) return;
  // This info exists only to list the wrapped data's strings after this constraint's own, and is
  // deleted on return.
  std::unique_ptr<phxConstraintCinfo> info(phxConstraintManager::CreateCinfo(wrapped->getType()));
  if (info == nullptr) return;
  info->SetData(wrapped);
  info->AddViewerStrings(strings);
}
