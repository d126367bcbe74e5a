#pragma once
// BipedAnim: the biped object of an actor reference (what it wears and holds
// on each body slot), held through QXTSmartPointer by the reference's
// ExtraBiped. The last release destroys it through its virtual destructor;
// a release that finds the count at 0 is reported as "Bad refcount".

#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QRNForm;
class QRNModelTextureSwap;
class QRNObjectARMA;

class BipedAnim : public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kSlotCount = 32;

  // What one body slot wears: the armour, the addon that covers the slot,
  // the addon's world model for the wearer's sex and the skin texture. The
  // NPC 3D builds its nodes from these. The forms are not owned.
  struct Slot {
    QRNForm* m_armor = nullptr;
    QRNObjectARMA* m_addon = nullptr;
    QRNModelTextureSwap* m_model = nullptr;
    QRNForm* m_skinTexture = nullptr;
  };

  BipedAnim() = default;
  ~BipedAnim() override = default;

  // Fills every slot the addon's slot mask names (bit i, slot i).
  void AttachArmorAddon(QRNForm* armor, QRNObjectARMA* addon, QRNModelTextureSwap* model, QRNForm* skinTexture);
  // Slot i; an empty slot for 32 or more.
  const Slot& GetSlot(uint32_t slot) const;

 private:
  Slot m_slots[kSlotCount];
};

using BipedAnimPtr = QXTSmartPointer<BipedAnim>;
