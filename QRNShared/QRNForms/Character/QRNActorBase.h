#pragma once
// QRNActorBase: the common base of actor forms (the NPC form): a bound
// animated object with the components an actor needs, answering actor
// values from its AI data (0-5) and actor base data (24-26 health, Thaumis,
// stamina; 30 speed multiplier). It has no record of its own. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNSpellList.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTPerkRankArray.h"
#include "QRNShared/FormComponents/VLTSkinForm.h"
#include "QRNShared/QRNForms/Character/ActorValueOwner.h"
#include "QRNShared/QRNForms/Objects/QRNBoundAnimObject.h"

class VLTVoiceType;

class QRNActorBase : public QRNBoundAnimObject,
                     public QRNActorBaseData,
                     public QRNContainer,
                     public QRNSpellList,
                     public QRNAIForm,
                     public QRNFullName,
                     public ActorValueOwner,
                     public VLTDestructibleObjectForm,
                     public VLTSkinForm,
                     public VLTKeywordForm,
                     public VLTAttackDataForm,
                     public VLTPerkRankArray {
 public:
  // The player's actor base.
  static constexpr uint32_t kPlayerFormID = 0x7;
  // Actor base data flag: the stats are calculated.
  static constexpr uint32_t kFlagAutoCalc = 0x10;
  // Actor base data flag: the face is a preset.
  static constexpr uint32_t kFlagPresetFace = 0x4;
  // Template-use bits.
  static constexpr uint32_t kUseTemplateTraits = 0;
  static constexpr uint32_t kUseTemplateInventory = 8;

  explicit QRNActorBase(uint8_t formType);
  ~QRNActorBase() override;

  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // Record flags of the form (the actor base data's flags are GetActorBaseFlags).
  uint32_t GetFlags() const { return QRNForm::GetFlags(); }
  uint32_t GetActorBaseFlags() const { return QRNActorBaseData::GetFlags(); }

  // "Validation Failed" / "Speed multiplier is zero." when the speed multiplier is 0.
  bool ValidateFormData() override;
  // Type 43 with actor base data flag 0x10.
  bool IsAutoCalc() const override;
  void SetAutoCalc(bool on) override;
  // With template-use bit 8 the template adds (an NPC its own way, a
  // levelled character its list at level); otherwise the inventory at this
  // actor's level, computed from the player's level set to level for the call.
  // A template chain that comes back to an actor adds nothing more.
  void AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) override;
  // Puts the voice types this actor speaks with at the front of list when
  // they are not in it: the template's when it takes the template's traits,
  // else its own. A template chain that comes back to an actor stops there.
  virtual void AddVoiceTypes(std::vector<VLTVoiceType*>& list) const;
  void CollectVoiceTypesOnce(std::vector<QRNForm*>& voiceTypes, std::vector<const QRNBoundObject*>& asked) const override;
  // Whether voiceType is among the voice types this actor speaks with.
  bool HasVoiceType(const VLTVoiceType* voiceType) const;

  // The score by which an actor's best item is chosen: armour its stored
  // rating (the rating times 100), a light 100, a weapon its damage in
  // actor's hands (none: no actor), ammunition 1; anything else, or an item
  // not of its type's class, 0.
  static float GetItemEquipScore(QRNActorBase* actor, const QRNForm* item);

  // ---- Actor values ----
  float GetActorValue(uint32_t index) override;
  float GetPermanentActorValue(uint32_t index) override { return GetActorValue(index); }
  float GetBaseActorValue(uint32_t index) override { return GetActorValue(index); }
  // Writes keep the low 16 bits of the truncated value (24-26, 30) or the AI data byte (0-5).
  void SetBaseActorValue(uint32_t index, float value) override;
  void ModBaseActorValue(uint32_t index, float delta) override {
    SetBaseActorValue(index, GetBaseActorValue(index) + delta);
  }
  bool IsPlayerOwner() const override { return GetFormID() == kPlayerFormID; }

 private:
};
