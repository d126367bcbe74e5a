/*
 * Gives actor forms their numbered actor values, their inventory and voice types, and a score for
 * choosing equipment. Reads and writes of an actor value go by index to a field of the AI data or
 * the actor base data. Where the inventory or the traits come from a template, the call is handed
 * to that template, which may hand it on again. Both walks stop when a chain loops: the inventory
 * walk keeps a per-thread list of the actors in progress, the voice walk a list passed along from
 * call to call.
 */
#include "QRNShared/QRNForms/Character/QRNActorBase.h"

#include <algorithm>
#include <cmath>

#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"

namespace {

// The actors whose AddToContainer is running on this thread, so that a
// template chain coming back to one of them ends there.
thread_local std::vector<const QRNActorBase*> t_actorsAddingToContainer;

// The low 16 bits of the truncated value.
uint16_t ActorValueLowBits(float value) { return uint16_t(int64_t(std::trunc(double(value))) & 0xFFFF); }

}  // namespace

QRNActorBase::QRNActorBase(uint8_t formType) : QRNBoundAnimObject(formType) {
  QRNFullName::InitComponent();
}

QRNActorBase::~QRNActorBase() = default;

bool QRNActorBase::ValidateFormData() {
  if (GetSpeedMultiplier() == 0) {
    MessageBoxA(nullptr, "Speed multiplier is zero.", "Validation Failed", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

bool QRNActorBase::IsAutoCalc() const {
  // The qualified call matters: this class's own GetFlags returns the form's record flags, not the
  // actor base data's.
  return GetFormType() == kFormTypeNPC_ && (QRNActorBaseData::GetFlags() & kFlagAutoCalc) != 0;
}

void QRNActorBase::SetAutoCalc(bool on) {
  if (GetFormType() == kFormTypeNPC_) SetFlag(kFlagAutoCalc, on);
}

void QRNActorBase::AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) {
  auto& active = t_actorsAddingToContainer;
  // An actor already in the list is being expanded further up the call stack. With A using B and B
  // using A, the second visit to A returns here instead of recursing without end.
  if (collection == nullptr || std::find(active.begin(), active.end(), this) != active.end()) return;
  active.push_back(this);
  if (UsesTemplateData(kUseTemplateInventory)) {
    QRNForm* source = GetTemplate();
    if (source != nullptr && source->GetFormType() == kFormTypeNPC_) {
      if (auto* templateActor = dynamic_cast<QRNActorBase*>(source)) templateActor->AddToContainer(collection, level, extra);
    } else if (source != nullptr && source->GetFormType() == kFormTypeLVLN) {
      QRNBoundObject::AddToContainerOf(source, collection, level, extra);
    }
  } else {
    auto* player = dynamic_cast<QRNActorBase*>(QRNForm::LookupByID(kPlayerFormID));
    const uint16_t playerLevel = player != nullptr ? player->GetLevelField() : 0;
    // The player's level must be set before GetLevel runs below, and put back after the items are
    // added, because this actor's level can depend on it.
    if (player != nullptr) player->SetLevel(level);
    AddItemsToTarget(collection, GetLevel(), const_cast<ContainerItemExtra*>(extra));
    if (player != nullptr) player->SetLevel(playerLevel);
  }
  // Each path after the push has to arrive here. A return added in between would leave the actor
  // marked, and later calls on this thread would add nothing for it.
  active.pop_back();
}

void QRNActorBase::AddVoiceTypes(std::vector<VLTVoiceType*>& list) const {
  std::vector<QRNForm*> collected;
  CollectVoiceTypes(collected);
  // At the front, in the order collected.
  size_t at = 0;
  for (QRNForm* form : collected) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(form);
    // A voice type already in the list keeps its place. New ones go in at a rising position, so
    // collecting A and B for a list holding X gives A, B, X.
    if (voiceType == nullptr || std::find(list.begin(), list.end(), voiceType) != list.end()) continue;
    list.insert(list.begin() + std::ptrdiff_t(at++), voiceType);
  }
}

void QRNActorBase::CollectVoiceTypesOnce(std::vector<QRNForm*>& voiceTypes,
                                         std::vector<const QRNBoundObject*>& asked) const {
  if (std::find(asked.begin(), asked.end(), this) != asked.end()) return;
  asked.push_back(this);
  if (GetTemplate() != nullptr && UsesTemplateData(kUseTemplateTraits)) {
    // The template (an actor or a levelled character) speaks for this actor.
    if (const auto* source = dynamic_cast<const QRNBoundObject*>(GetTemplate())) source->CollectVoiceTypesOnce(voiceTypes, asked);
    // With template traits the actor's own voice type is no fallback, even when the template
    // yields none.
    return;
  }
  QRNForm* voiceType = GetVoiceType();
  if (voiceType != nullptr && std::find(voiceTypes.begin(), voiceTypes.end(), voiceType) == voiceTypes.end()) {
    voiceTypes.push_back(voiceType);
  }
}

bool QRNActorBase::HasVoiceType(const VLTVoiceType* voiceType) const {
  if (GetTemplate() != nullptr && UsesTemplateData(kUseTemplateTraits)) {
    std::vector<VLTVoiceType*> voiceTypes;
    AddVoiceTypes(voiceTypes);
    // A null voiceType is not found here, since AddVoiceTypes skips nulls; the test below excludes
    // it for an actor that has no voice type.
    return std::find(voiceTypes.begin(), voiceTypes.end(), voiceType) != voiceTypes.end();
  }
  return voiceType != nullptr && GetVoiceType() == voiceType;
}

// The scores share no scale across types: an armour of rating 25 scores 2500 and a light 100.
float QRNActorBase::GetItemEquipScore(QRNActorBase* actor, const QRNForm* item) {
  if (item == nullptr) return 0.0f;
  switch (item->GetFormType()) {
    case kFormTypeLIGH:
      return dynamic_cast<const QRNObjectLIGH*>(item) != nullptr ? 100.0f : 0.0f;
    case kFormTypeWEAP:
      if (const auto* weapon = dynamic_cast<const QRNObjectWEAP*>(item)) {
        return GetWeaponDamageNoAmmo(actor, weapon, 1.0f, 1.0f);
      }
      return 0.0f;
    case kFormTypeARMO:
      // The stored rating, which holds the armour rating times 100.
      if (const auto* armour = dynamic_cast<const QRNObjectARMO*>(item)) return float(armour->GetArmorData().m_rating);
      return 0.0f;
    case kFormTypeAMMO:
      return dynamic_cast<const QRNAmmo*>(item) != nullptr ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

float QRNActorBase::GetActorValue(uint32_t index) {
  switch (index) {
    case 0: return float(GetAggression());
    case 1: return float(GetConfidence());
    case 2: return float(GetEnergy());
    case 3: return float(GetMorality());
    case 4: return float(GetMood());
    case 5: return float(GetAssistance());
    case 24: return float(GetHealthOffset());
    case 25: return float(GetThaumisOffset());
    case 26: return float(GetStaminaOffset());
    case 30: return float(GetSpeedMultiplier());
    default: return 0.0f;
  }
}

void QRNActorBase::SetBaseActorValue(uint32_t index, float value) {
  // Values wrap and are not clamped: 300 for index 0 passes 44 to the setter, and 70000 for index
  // 30 passes 4464. For the signed offsets -5.7 becomes -5.
  const uint16_t bits = ActorValueLowBits(value);
  const auto byte = uint8_t(bits & 0xFF);
  switch (index) {
    case 0: SetAggression(byte); break;
    case 1: SetConfidence(byte); break;
    case 2: SetEnergy(byte); break;
    case 3: SetMorality(byte); break;
    case 4: SetMood(byte); break;
    case 5: SetAssistance(byte); break;
    case 24: SetHealthOffset(int16_t(bits)); break;
    case 25: SetThaumisOffset(int16_t(bits)); break;
    case 26: SetStaminaOffset(int16_t(bits)); break;
    case 30: SetSpeedMultiplier(bits); break;
    default: break;
  }
}
