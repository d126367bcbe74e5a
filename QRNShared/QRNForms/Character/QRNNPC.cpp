#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

// The actor flags of an NPC: its actor data's when it has the component,
// else the first ACBS word of its record as kept; false when neither.
bool GetActorBaseFlags(const QRNForm* form, uint32_t& flags) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return false;
  if (const auto* data = dynamic_cast<const QRNActorBaseData*>(form)) {
    flags = data->GetFlags();
    return true;
  }
  const auto* actor = dynamic_cast<const QRNBoundObject*>(form);
  return actor != nullptr && actor->GetKeptWord(kACBS, 0, &flags);
}

}  // namespace

bool IsUniqueActorBase(const QRNForm* form) {
  uint32_t flags = 0;
  return GetActorBaseFlags(form, flags) && (flags & QRNActorBaseData::kUnique) != 0;
}

bool IsFemaleActorBase(const QRNForm* form) {
  uint32_t flags = 0;
  return GetActorBaseFlags(form, flags) && (flags & QRNActorBaseData::kFemale) != 0;
}

int32_t QRNNPC::GetSex(const QRNForm* form) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return -1;
  const auto* npc = dynamic_cast<const QRNNPC*>(form);
  return npc != nullptr ? int32_t(npc->GetActorBaseFlags() & 0x1) : -1;
}
