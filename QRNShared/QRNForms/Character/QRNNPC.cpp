#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include "QRNShared/QRNForms/FormEnumString.h"

int32_t QRNNPC::GetSex(const QRNForm* form) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return -1;
  const auto* npc = dynamic_cast<const QRNNPC*>(form);
  return npc != nullptr ? int32_t(npc->GetActorBaseFlags() & 0x1) : -1;
}
