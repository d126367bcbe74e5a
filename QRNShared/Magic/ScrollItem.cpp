/*
 * Layers inventory-item components over a spell. Each sub-record read goes to the spell's handler
 * first and then to one item component; saving likewise writes the spell's components before the
 * item's. InitItem resolves the item components, then hands over to the spell's step.
 */
#include "QRNShared/Magic/ScrollItem.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"

namespace {
constexpr uint32_t kScrollMODS = MakeChunkID("MODS");
}  // namespace

ScrollItem::ScrollItem() : SpellItem(kFormTypeSCRL) {
  QRNModelTextureSwap::InitComponent();
  QRNValueForm::InitComponent();
  QRNWeightForm::InitComponent();
  SpellItem::InitFormData();
}

// The forms named may be gone already when the scroll goes: no user records are touched.
ScrollItem::~ScrollItem() { ResetAllComponents(); }

void ScrollItem::LoadChunk(QRNFile* file, uint32_t code) {
  SpellItem::LoadChunk(file, code);
  if (code == kDATA) {
    LoadDataChunk(file, nullptr, 0);
  } else if (QRNModel::IsModelChunk(code) || code == kScrollMODS) {
    QRNModelTextureSwap::LoadChunk(file);
  } else if (code == kDEST || code == kDSTD) {
    VLTDestructibleObjectForm::LoadChunk(file);
  } else {
    // Every code not taken above ends here, including those the spell has just handled, such as
    // ETYP.
    VLTPickupPutdownSounds::LoadChunk(file);  // YNAM, ZNAM
  }
}

void ScrollItem::SaveComponentChunks() {
  SpellItem::SaveComponentChunks();
  SaveModelChunks(kMODL, kMODT, kScrollMODS);
  VLTDestructibleObjectForm::SaveChunks();
  SaveSounds();
  QRNForm::SaveDataChunk(nullptr, 0);
}

void ScrollItem::InitItem() {
  // SpellItem::InitItem sets this flag through InitMagicItem, so a second call does nothing.
  if (IsInitialized()) return;
  InitSwaps(this);
  VLTDestructibleObjectForm::InitItem(this);
  VLTPickupPutdownSounds::InitItem(this);
  SpellItem::InitItem();
}
