#pragma once
// ScrollItem (form type 23, record SCRL): a spell that exists as an
// inventory item: over the spell, a model, destruction data, pick-up and
// put-down sounds, weight and value. Scrolls are always fire and forget and
// report spell type 13. After the spell's components the record holds MODL,
// MODT, MODS; the destruction sub-records; YNAM, ZNAM; DATA 8 (value,
// weight); then SPIT and the effects. UI thread.

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/Magic/SpellItem.h"

class ScrollItem : public SpellItem,
                   public QRNModelTextureSwap,
                   public VLTDestructibleObjectForm,
                   public VLTPickupPutdownSounds,
                   public QRNWeightForm,
                   public QRNValueForm {
 public:
  static constexpr uint32_t kCastingFireAndForget = 1;

  ScrollItem();
  ~ScrollItem() override;

  // The model, destruction data and sounds, then the spell's.
  void InitItem() override;

  uint32_t GetSpellType() const override { return kSpellTypeScroll; }
  uint32_t GetCastingType() const override { return kCastingFireAndForget; }
  int32_t GetAssociatedSkill() const override { return -1; }
  void SaveComponentChunks() override;
  void LoadChunk(QRNFile* file, uint32_t code) override;

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { SpellItem::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }
};
