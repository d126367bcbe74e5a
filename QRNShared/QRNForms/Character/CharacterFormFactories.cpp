/*
 * Connects the character forms to the rest of the program at start-up. It first hands out small
 * query functions, through which code that knows just QRNForm can ask an NPC, perk or idle for a
 * value, and then constructs one factory per form type. Each query tests the form's real type with
 * dynamic_cast and has a fixed answer for a null or unrelated form. The factories are
 * function-local statics, so they last until the program exits.
 */
#include "QRNShared/QRNForms/Character/CharacterFormFactories.h"

#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FormComponents/VLTPerkRankArray.h"

#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNEyes.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTIdleMarker.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"

namespace {
// An NPC's weight is its body weight, 0 to 100.
float NPCBodyWeight(QRNForm* form) {
  const auto* npc = dynamic_cast<const QRNNPC*>(form);
  // -1 lies outside the 0 to 100 range, so a caller can tell a form that is no NPC from an NPC of
  // weight 0.
  return npc != nullptr ? npc->GetBodyWeight() : -1.0f;
}

// An NPC's health actor value (24); 0 for other forms.
float NPCHealth(const QRNForm* form) {
  // The const is cast away because GetActorValue is not a const method; the query itself just
  // reads.
  auto* npc = dynamic_cast<QRNNPC*>(const_cast<QRNForm*>(form));
  return npc != nullptr ? npc->GetActorValue(QRNClass::kHealthValue) : 0.0f;
}

// The ranks an actor's perk list offers for a perk.
uint8_t PerkRankCount(const QRNForm* form) {
  const auto* perk = dynamic_cast<const VLTPerk*>(form);
  // A form that is no perk counts as having one rank, not zero.
  return perk != nullptr ? perk->GetRankCount() : 1;
}
// An idle's animation event ("" for one that only groups children) and its loose flag.
const char* IdleAnimationEvent(const QRNForm* form) {
  const auto* idle = dynamic_cast<const QRNIdleForm*>(form);
  // Null means the form is no idle at all, which differs from the empty text of an idle without an
  // event. The text is not a copy made for the caller.
  return idle != nullptr ? idle->GetAnimationEvent().c_str() : nullptr;
}

bool IdleIsLoose(const QRNForm* form) {
  const auto* idle = dynamic_cast<const QRNIdleForm*>(form);
  // The null test has to come first; a form that is no idle answers false.
  return idle != nullptr && idle->IsLoose();
}
}  // namespace

// A second call sets the same five functions again but constructs no second set of factories,
// since each static is initialised once.
void RegisterCharacterFormFactories() {
  // These signatures take a plain QRNForm, so the receiving code does not need the NPC, perk or
  // idle classes. A new query should keep to that and do its own type test.
  SetIdleAnimationEventFunction(&IdleAnimationEvent);
  SetIdleFirstFlagFunction(&IdleIsLoose);
  SetNPCWeightFunction(&NPCBodyWeight);
  SetDestructibleActorHealthFunction(&NPCHealth);
  VLTPerkRankArray::SetRankCountQuery(&PerkRankCount);
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<VLTKeyword, kFormTypeKYWD, 70, 4> keywordFactory(
      kFormFactoryDescriptions[kFormTypeKYWD].displayName);
  // The form type appears twice in each of these definitions, as the template argument and as the
  // index of the display name. Both must be changed together, or a factory would carry the name of
  // another form type.
  static ConcreteObjectFormFactory<VLTAction, kFormTypeAACT, 76, 0> actionFactory(
      kFormFactoryDescriptions[kFormTypeAACT].displayName);
  static ConcreteObjectFormFactory<VLTAssociationType, kFormTypeASTP, 82, 5> associationTypeFactory(
      kFormFactoryDescriptions[kFormTypeASTP].displayName);
  static ConcreteObjectFormFactory<VLTRelationship, kFormTypeRELA, 80, 5> relationshipFactory(
      kFormFactoryDescriptions[kFormTypeRELA].displayName);
  static ConcreteObjectFormFactory<VLTEquipSlot, kFormTypeEQUP, 81, 5> equipSlotFactory(
      kFormFactoryDescriptions[kFormTypeEQUP].displayName);
  static ConcreteObjectFormFactory<VLTIdleMarker, kFormTypeIDLM, 30, 4> idleMarkerFactory(
      kFormFactoryDescriptions[kFormTypeIDLM].displayName);
  static ConcreteObjectFormFactory<QRNClass, kFormTypeCLAS, 49, 5> classFactory(
      kFormFactoryDescriptions[kFormTypeCLAS].displayName);
  static ConcreteObjectFormFactory<QRNFaction, kFormTypeFACT, 53, 5> factionFactory(
      kFormFactoryDescriptions[kFormTypeFACT].displayName);
  static ConcreteObjectFormFactory<QRNEyes, kFormTypeEYES, 51, 9> eyesFactory(
      kFormFactoryDescriptions[kFormTypeEYES].displayName);
  static ConcreteObjectFormFactory<VLTHeadPart, kFormTypeHDPT, 52, 5> headPartFactory(
      kFormFactoryDescriptions[kFormTypeHDPT].displayName);
  static ConcreteObjectFormFactory<VLTVoiceType, kFormTypeVTYP, 48, 5> voiceTypeFactory(
      kFormFactoryDescriptions[kFormTypeVTYP].displayName);
  // The class given here must be the one the queries above cast to: NPCBodyWeight and NPCHealth
  // find a QRNNPC because NPC_ forms are made as that class.
  static ConcreteObjectFormFactory<QRNNPC, kFormTypeNPC_, 13, 0> npcFactory(
      kFormFactoryDescriptions[kFormTypeNPC_].displayName);
  static ConcreteObjectFormFactory<VLTMovementType, kFormTypeMOVT, 91, 5> movementTypeFactory(
      kFormFactoryDescriptions[kFormTypeMOVT].displayName);
  static ConcreteObjectFormFactory<QRNRace, kFormTypeRACE, 50, 5> raceFactory(
      kFormFactoryDescriptions[kFormTypeRACE].displayName);
  static ConcreteObjectFormFactory<VLTBodyPartData, kFormTypeBPTD, 40, 0> bodyPartDataFactory(
      kFormFactoryDescriptions[kFormTypeBPTD].displayName);
  static ConcreteObjectFormFactory<VLTRagdoll, kFormTypeRGDL, 65, 9> ragdollFactory(
      kFormFactoryDescriptions[kFormTypeRGDL].displayName);
  // PerkRankCount relies on the same match, between PERK forms and VLTPerk.
  static ConcreteObjectFormFactory<VLTPerk, kFormTypePERK, 39, 0> perkFactory(
      kFormFactoryDescriptions[kFormTypePERK].displayName);
  // Idles are edited in their trees, not listed in the Object Window.
  static ConcreteFormFactory<QRNIdleForm, kFormTypeIDLE> idleFactory(kFormFactoryDescriptions[kFormTypeIDLE].displayName);
}
