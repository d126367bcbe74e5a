#include "QRNShared/misc/BipedAnim.h"

#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"

void BipedAnim::AttachArmorAddon(QRNForm* armor, QRNObjectARMA* addon, QRNModelTextureSwap* model,
                                 QRNForm* skinTexture) {
  if (addon == nullptr) return;
  const uint32_t mask = addon->GetSlotMask();
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (((mask >> i) & 1u) != 0) m_slots[i] = {armor, addon, model, skinTexture};
  }
}

const BipedAnim::Slot& BipedAnim::GetSlot(uint32_t slot) const {
  static const Slot empty;
  return slot < kSlotCount ? m_slots[slot] : empty;
}
