// QRNNPC after loading: the resolution of the stored form IDs, the checks
// and repairs that follow it, and template inheritance.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/ComponentFormReference.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/TemplateChain.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace {

// Both settings default to false, so CheckInitHeadParts reports nothing until the INI collection
// turns one of them on.
SettingT<INISettingCollection> bCheckHairOnInit(false, "bCheckHairOnInit:General");
SettingT<INISettingCollection> bCheckEyesOnInit(false, "bCheckEyesOnInit:General");

// The same bit is tested in InitItem against IsCalcStats and copied with the statistics group in
// CopyTemplateGroups.
constexpr uint32_t kFlagMatchesPCLevel = QRNActorBaseData::kPCLevelMult;
// Form flag: the NPC has no health of its own.
constexpr uint32_t kFormFlagNoHealth = 0x80000;
constexpr uint32_t kGuardFactionDefault = 7;
constexpr uint32_t kHeadPartTypeEyes = 2;
constexpr uint32_t kHeadPartTypeHair = 3;

}  // namespace


// Walks one table of links. An entry is handled only while its pointer is null and its stored ID
// is not zero. The ID is cleared before the lookup, so a form that can't be found leaves both
// empty, and a second call neither retries nor warns again. CalcStatsIfNeeded, ResolvePackageList
// and CheckGuardFaction run after this in InitItem.
void QRNNPC::ResolveLinks() {
  struct Resolution {
    // Indexes m_links and m_linkIDs alike, so the two arrays must keep the same order.
    Link link;
    uint8_t type;          // 0: checked by class below
    const char* format;
    // Must agree with the placeholders in format. The wrong value would hand a form ID to '%s',
    // which reads it as a string pointer.
    bool idFirstThenFormID;  // "(%08X) on NPC (%08X) '%s'" rather than "(%08X) ... '%s' (%08X)"
  };
  static constexpr Resolution kSteps[] = {
      // 3. Class.
      {kClass, 0, "Could not find class (%08X) on NPC (%08X) '%s'.", true},
      // 4. The colour pair.
      {kHairColor, kFormTypeCLFM, "Could not find hair color form (%08X) for NPC '%s' (%08X).", false},
      {kFaceDetails, kFormTypeTXST, "Could not find face detail form (%08X) for NPC '%s' (%08X).", false},
      // 7. Combat style.
      {kCombatStyle, 0, "Combat Style (%08X) not found in InitItem for NPC (%08X) '%s'.", true},
      // 8. Gift filter.
      {kGiftFilter, kFormTypeFLST, "Could not find gift filter (%08X) on NPC '%s' (%08X).", false},
      // 15. Outfits and crime faction.
      {kDefaultOutfit, kFormTypeOTFT, "Unable to find default outfit (%08X) for actor '%s' (%08X).", false},
      {kSleepOutfit, kFormTypeOTFT, "Unable to find sleep outfit (%08X) for actor '%s' (%08X).", false},
      {kCrimeFaction, kFormTypeFACT, "Unable to find crime faction (%08X) for actor '%s' (%08X).", false},
  };
  for (const Resolution& step : kSteps) {
    if (m_links[step.link] != nullptr || m_linkIDs[step.link] == 0) continue;
    uint32_t id = m_linkIDs[step.link];
    m_linkIDs[step.link] = 0;
    // Works on the local copy, so the lookup and the warnings below use the ID after it was fitted
    // to the load order, not the one stored by the file.
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* form = QRNForm::LookupByID(id);
    // Type 0 passes any form found here and leaves the decision to the two casts below. For the
    // other entries the form type decides: a crime faction ID that finds a form list fails,
    // because FLST is not FACT.
    bool fits = form != nullptr && (step.type == 0 || form->GetFormType() == step.type);
    if (fits && step.link == kClass) fits = dynamic_cast<QRNClass*>(form) != nullptr;
    if (fits && step.link == kCombatStyle) fits = dynamic_cast<QRNCombatStyle*>(form) != nullptr;
    if (!fits) {
      if (step.idFirstThenFormID) {
        ReportWarning(WarningCategory::MasterFile, step.format, id, GetFormID(), GetFormEditorID());
      } else {
        ReportWarning(WarningCategory::MasterFile, step.format, id, GetFormEditorID(), GetFormID());
      }
      continue;
    }
    // The user is registered after all checks have passed, so a rejected form never lists this NPC
    // as its user.
    m_links[step.link] = form;
    form->AddFormUser(this);
  }
}

// A slot holds a part or an ID still to be looked up. A resolved slot becomes {part, 0}; one that
// had its part already passes through without a second AddFormUser, and one with neither is
// dropped without a warning. With slots A, bad, B the result is A, B in that order.
void QRNNPC::ResolveHeadParts() {
  // 9. Each must be a head part; a failed one leaves the array and the later ones move down.
  std::vector<HeadPartSlot> kept;
  kept.reserve(m_headParts.size());
  for (HeadPartSlot& slot : m_headParts) {
    if (slot.m_part == nullptr && slot.m_id != 0) {
      uint32_t id = slot.m_id;
      ResolveFormIDLoadOrder(id, GetLastFile());
      auto* part = dynamic_cast<VLTHeadPart*>(QRNForm::LookupByID(id));
      if (part == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Could not find head part (%08X) on NPC '%s' (%08X).", id,
                      GetFormEditorID(), GetFormID());
        continue;
      }
      part->AddFormUser(this);
      slot = {part, 0};
    }
    if (slot.m_part != nullptr) kept.push_back(slot);
  }
  // Swapped in after the loop, because slot refers into m_headParts while the loop runs.
  m_headParts = std::move(kept);
}

// Leaves the NPC with its own sounds, with a sound template one step away, or with neither. In the
// last case a templated NPC can still receive sounds from CopyFromTemplate, which fills them in
// regardless of the template-use bits.
void QRNNPC::ResolveSounds() {
  // 14. Own creature sounds resolve themselves; otherwise the template must be another NPC without a template of its own.
  if (CreatureSounds* sounds = GetCreatureSounds()) {
    sounds->InitItems(this);
    return;
  }
  if (m_links[kSoundTemplate] == nullptr && m_linkIDs[kSoundTemplate] != 0) {
    uint32_t id = m_linkIDs[kSoundTemplate];
    m_linkIDs[kSoundTemplate] = 0;
    ResolveFormIDLoadOrder(id, GetLastFile());
    auto* npc = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(id));
    // The cast alone would let through a class derived from QRNNPC that has another form type.
    if (npc == nullptr || npc->GetFormType() != kFormTypeNPC_) {
      ReportWarning(WarningCategory::MasterFile, "Sound Creature (%08X) not found in InitItem for Creature (%08X) '%s'.",
                    id, GetFormID(), GetFormEditorID());
      return;
    }
    m_links[kSoundTemplate] = npc;
  }
  auto* soundTemplate = dynamic_cast<QRNNPC*>(m_links[kSoundTemplate]);
  if (soundTemplate == nullptr) return;
  // Refuses the NPC itself and a template that points on to another one, so sounds are never
  // searched for along a chain or around a loop. The link is dropped, and the NPC goes on without
  // it.
  if (soundTemplate == this || soundTemplate->GetLinkID(kSoundTemplate) != 0) {
    ReportWarning(WarningCategory::MasterFile, "Invalid sound creature '%s' (%08X) on creature '%s' (%08X).",
                  soundTemplate->GetFormEditorID(), soundTemplate->GetFormID(), GetFormEditorID(), GetFormID());
    m_links[kSoundTemplate] = nullptr;
  }
}

// The content check also covers a list that was linked before this call, not just one found by the
// lookup here. A single form of another type rejects the whole list; the packages in it are not
// picked out.
void QRNNPC::ResolvePackageList() {
  // 16. The default package list: a form list of packages only.
  if (m_links[kDefaultPackList] == nullptr && m_linkIDs[kDefaultPackList] != 0) {
    uint32_t id = m_linkIDs[kDefaultPackList];
    m_linkIDs[kDefaultPackList] = 0;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* list = QRNForm::LookupByID(id);
    if (list == nullptr || list->GetFormType() != kFormTypeFLST) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find '%s'  package list (%08X) for actor '%s' (%08X).",
                    "Default", id, GetFormEditorID(), GetFormID());
      return;
    }
    m_links[kDefaultPackList] = list;
    list->AddFormUser(this);
  }
  QRNForm* list = m_links[kDefaultPackList];
  if (list != nullptr && !ListContainsOnlyType(list, kFormTypePACK)) {
    ReportWarning(WarningCategory::MasterFile,
                  " '%s' Packlist '%s' (%08X) on actor '%s' (%08X) contains a non-package form. This packlist will not be "
                  "used.",
                  "Default", list->GetFormEditorID(), list->GetFormID(), GetFormEditorID(), GetFormID());
    ObjectFormLinks::Replace(m_links[kDefaultPackList], nullptr, this);
  }
}

// An NPC with a template is left alone even without a race, since the traits group in
// CopyTemplateGroups can still bring one. This has to run before MatchTintPresets, which does
// nothing without a race.
void QRNNPC::RepairMissingRace() {
  // 12. Without a template and a race the first race stands in.
  if (GetTemplate() != nullptr || GetRace() != nullptr) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  // A missing handler and an empty race list both end as null here, and the NPC then stays without
  // a race.
  QRNForm* race = handler != nullptr && handler->GetFormCount(kFormTypeRACE) > 0 ? handler->GetFormAt(kFormTypeRACE, 0)
                                                                                   : nullptr;
  if (race == nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "NPC '%s' (%08X) has no race. No races available to force to, viewing this NPC may cause a crash.",
                  GetFormEditorID(), GetFormID());
    return;
  }
  ReportWarning(WarningCategory::MasterFile, "NPC '%s' (%08X) has no race. Forcing to race '%s' (%08X).",
                GetFormEditorID(), GetFormID(), race->GetFormEditorID(), race->GetFormID());
  SetRace(race);
}

void QRNNPC::CheckInitHeadParts() {
  // 10. Reported only; nothing changes.
  struct Check {
    bool on;
    uint32_t type;
    const char* format;
  };
  // Not static, unlike the table in ResolveLinks: the settings are read anew on each call.
  const Check checks[] = {
      {bCheckHairOnInit.GetBool(), kHeadPartTypeHair, "Hair '%s' (%08X) is invalid for NPC '%s' (%08X)."},
      {bCheckEyesOnInit.GetBool(), kHeadPartTypeEyes, "Eye color '%s' (%08X) is invalid for NPC '%s' (%08X)."},
  };
  for (const Check& check : checks) {
    if (!check.on) continue;
    const VLTHeadPart* part = FindHeadPartByType(check.type);
    // An NPC without a part of that type is not reported; a part that is there must suit its race
    // and sex.
    if (part != nullptr && !IsHeadPartValidFor(part)) {
      ReportWarning(WarningCategory::MasterFile, check.format, part->GetFormEditorID(), part->GetFormID(),
                    GetFormEditorID(), GetFormID());
    }
  }
}

// Adds up the counts of all cell use entries, so one reference in each of two cells makes 2 and
// warns just as two in a single cell do. The flag itself is kept.
void QRNNPC::CheckUniqueReferences() {
  // 18.
  if ((GetActorBaseFlags() & QRNActorBaseData::kUnique) == 0) return;
  uint64_t references = 0;
  for (const QRNCellUseEntry* entry : GetEntries()) references += entry->m_count;
  if (references > 1) {
    ReportWarning(WarningCategory::MasterFile,
                  "Unique ActorBase '%s' (%08X) has more than one reference in the world. Data access when unloaded may "
                  "not work correctly.",
                  GetFormEditorID(), GetFormID());
  }
}

// Depends on ResolveLinks having filled the crime faction; run earlier, it would warn about guards
// whose faction is merely still an ID.
void QRNNPC::CheckGuardFaction() {
  // 19.
  if (!VLTDefaultObjectManager::HasSingleton() || m_links[kCrimeFaction] != nullptr) return;
  const QRNForm* guards = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(kGuardFactionDefault);
  // Rank 0 is a membership too; a negative rank means the NPC is not in the faction.
  if (guards != nullptr && GetFactionRank(guards, false) >= 0) {
    ReportWarning(WarningCategory::MasterFile, "NPC '%s' (%08X) is in the guard faction but has no crime faction",
                  GetFormEditorID(), GetFormID());
  }
}

// The preset leads where the race knows it, and the colour is taken from it; otherwise the colour
// is used to find a preset. With indices 4, 9 and colours red, blue, a layer with preset 9 becomes
// blue, and a red layer with the unknown preset 7 gets preset 4. A layer that matches neither way
// stays as it is.
void QRNNPC::MatchTintPresets() {
  // 20. Each layer's preset and colour agree with its race mask's presets.
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  if (race == nullptr) return;
  for (uint32_t i = 0; i < GetTintLayerCount(); ++i) {
    NPCTintLayer& layer = *GetTintLayer(i);
    const RaceTintMask* mask = race->FindTintMask(layer.m_tintIndex);
    if (mask == nullptr) continue;
    const std::vector<uint16_t>& indices = mask->GetPresetIndices();
    const std::vector<RaceFormSlot>& colors = mask->GetPresetColors();
    // The preset is signed in the layer but unsigned in the mask, so -1 is searched for as 65535.
    const auto found = std::find(indices.begin(), indices.end(), uint16_t(layer.m_preset));
    if (found == indices.end()) {
      for (size_t j = 0; j < colors.size(); ++j) {
        uint32_t color = 0;
        if (!VLTColorForm::GetColor(colors[j].m_form, &color) || color != layer.m_color) continue;
        // The two lists may differ in length. A colour without an index at its position ends the
        // search and leaves the preset unchanged.
        if (j < indices.size()) layer.m_preset = int16_t(indices[j]);
        break;
      }
      continue;
    }
    const size_t position = size_t(found - indices.begin());
    if (position < colors.size()) {
      uint32_t color = 0;
      if (VLTColorForm::GetColor(colors[position].m_form, &color)) layer.m_color = color;
    } else {
      PrintWarning("NPC '%s' (%08X) uses swatch %d, but that swatch does not exist in race '%s' (%08X).",
                   GetFormEditorID(), GetFormID(), int(uint16_t(layer.m_preset)), race->GetFormEditorID(),
                   race->GetFormID());
      // The index exists but has no colour beside it. The layer keeps its own colour, and a later
      // pass would look for a preset by that colour, unless the mask lists 65535.
      layer.m_preset = -1;
    }
  }
}

// Runs once per NPC, but the initialized mark is set at the very end. While CopyFromTemplate runs,
// this NPC therefore still counts as uninitialised, and a template it initialises can come back
// here; the loop check there keeps that from recursing forever. IDs are resolved first, then
// statistics and checks work on the pointers, and template data comes last.
void QRNNPC::InitItem() {
  // 1.
  if (IsInitialized()) return;
  // 2. The components, with the NPC as owner.
  QRNContainer::InitItem(this);
  QRNAIForm::InitItem(this);
  QRNRaceForm::InitItem(this);
  QRNActorBaseData::InitItem(this);
  QRNSpellList::InitItem(this);
  VLTDestructibleObjectForm::InitItem(this);
  VLTSkinForm::InitItem(this);
  VLTKeywordForm::AddFormUses(this);
  VLTAttackDataForm::InitItem(this);
  VLTOverridePackCollection::InitItem(this);
  VLTPerkRankArray::InitItem(this);
  if (m_links[kFarAwaySkin] == nullptr && m_linkIDs[kFarAwaySkin] != 0) {
    // The ID travels inside the pointer variable. Until ResolveComponentFormReference has
    // processed it, slot is a number and must not be dereferenced.
    QRNForm* slot = reinterpret_cast<QRNForm*>(uintptr_t(m_linkIDs[kFarAwaySkin]));
    m_linkIDs[kFarAwaySkin] = 0;
    ResolveComponentFormReference(slot, this, kFormTypeARMO, "far away skin");
    m_links[kFarAwaySkin] = slot;
  }
  // 3, 4, 7, 8, 15.
  ResolveLinks();
  // 5.
  if ((GetActorBaseFlags() & kFlagMatchesPCLevel) != 0 && !IsCalcStats()) {
    // Reported only; both the flag and the calculation setting stay as loaded.
    ReportWarning(WarningCategory::MasterFile, "NPC '%s' (%08X) matches PC level but is not autocalc.",
                  GetFormEditorID(), GetFormID());
  }
  // 6.
  CalcStatsIfNeeded();
  // 9, 10.
  ResolveHeadParts();
  // Comes after ResolveHeadParts, because until then a slot may hold just an ID and no part to
  // check.
  CheckInitHeadParts();
  // 11. Set only; a later load never clears it here.
  if (GetActorValue(QRNClass::kHealthValue) <= 0.0f) SetFlags(QRNForm::GetFlags() | kFormFlagNoHealth);
  // 12.
  RepairMissingRace();
  // 13.
  if (m_height == 0.0f) m_height = 1.0f;
  // 14.
  ResolveSounds();
  // 16.
  ResolvePackageList();
  // 17.
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());
  // 18, 19, 20.
  CheckUniqueReferences();
  CheckGuardFaction();
  // Needs the race from RepairMissingRace, and runs before the template copy, so it adjusts the
  // layers this NPC was loaded with.
  MatchTintPresets();
  // A templated NPC takes what its template-use bits name.
  if (GetTemplate() != nullptr) CopyFromTemplate(nullptr);
  // 21.
  SetInitialized(true);
}

bool QRNNPC::IsHeadPartValidFor(const VLTHeadPart* part) const {
  if (part == nullptr || !part->IsValidRace(GetRace())) return false;
  // The bit that rules a part out depends on the NPC's sex: a part with 0x02 is refused for a
  // female, one with 0x04 for any other. A part with neither bit suits both.
  const uint8_t excluded = (GetActorBaseFlags() & QRNActorBaseData::kFemale) != 0 ? 0x02 : 0x04;
  return (part->GetPartFlags() & excluded) == 0;
}

// ---- Template inheritance -----------------------------------------------------------

namespace {

// Whether following the template chain from npc through NPCs meets an NPC
// twice. The NPCs passed may not be initialised yet: their templates are
// looked up by the form IDs they hold.
bool TemplateChainLoops(QRNNPC* npc) {
  // The step function returns the next NPC, or null to end the walk. A template of another form
  // type, such as a leveled list, therefore ends the chain: A to B to A is a loop, A to a list is
  // not.
  return TemplateChain::FindLoop(static_cast<QRNForm*>(npc), [](QRNForm* form) -> QRNForm* {
           auto* data = form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNActorBaseData*>(form) : nullptr;
           QRNForm* next = data != nullptr ? data->GetTemplate() : nullptr;
           return next != nullptr && next->GetFormType() == kFormTypeNPC_ ? next : nullptr;
         }) != nullptr;
}

}  // namespace

// Frees this NPC's sounds before reading the source's, so the source must be another NPC; both
// callers' paths start from a source != this test. Own sounds are copied into an object of this
// NPC, otherwise the source's sound template is taken over, even when it is null.
void QRNNPC::CopySounds(const QRNNPC& source) {
  FreeCreatureSounds();
  if (const CreatureSounds* sounds = source.GetCreatureSounds()) {
    GetOrCreateCreatureSounds()->CopyFrom(*sounds);
  } else {
    SetSoundTemplate(source.GetSoundTemplate());
  }
}

// Each group is copied when its template-use bit is set and otherwise stays as loaded. The source
// must be another NPC, since the faction and package groups empty this NPC's lists before reading
// the source's. Traits come before attack data: a changed race can switch the attack map, and
// group 11 may then replace it.
void QRNNPC::CopyTemplateGroups(QRNNPC& source) {
  // 8: inventory, outfits, gear count.
  if (UsesTemplateData(8)) {
    QRNContainer::CopyComponent(static_cast<QRNContainer*>(&source));
    SetLink(kDefaultOutfit, source.GetLink(kDefaultOutfit));
    SetLink(kSleepOutfit, source.GetLink(kSleepOutfit));
    m_gearCount = source.m_gearCount;
  }
  // 7: names and the flags under 0x10A84A.
  if (UsesTemplateData(kUseTemplateBaseData)) {
    SetFullName(source.QRNFullName::GetFullName());
    m_shortName.Assign(source.m_shortName);
    constexpr uint32_t kNameFlags = 0x10A84A;
    // Clears the masked bits first, because the next call can only add some. If this NPC has 0x2
    // and the source 0x8, the result is 0x8 and not 0xA.
    SetFlag(kNameFlags, false);
    SetFlag(source.GetActorBaseFlags() & kNameFlags, true);
  }
  // 0: traits and face.
  if (UsesTemplateData(kUseTemplateTraits)) {
    SetDeathItem(source.GetDeathItem());
    SetVoiceType(source.QRNActorBaseData::GetVoiceType());
    // Neither bit lies in kNameFlags, so groups 7 and 0 do not disturb each other. The 0x80000
    // here belongs to the actor base flags; kFormFlagNoHealth has the same value but lives in the
    // form flags.
    for (uint32_t flag : {0x1u, 0x80000u}) SetFlag(flag, (source.GetActorBaseFlags() & flag) != 0);
    QRNForm* oldRace = GetRace();
    if (source.GetRace() != oldRace) {
      auto* old = dynamic_cast<QRNRace*>(oldRace);
      // Must be worked out before SetRace. It tells whether the attack map is the old race's
      // shared one; if so, the NPC moves on to the new race's map, while a map of its own is kept.
      const bool raceAttacks = old != nullptr && GetMap() != nullptr && GetMap() == old->VLTAttackDataForm::GetMap();
      SetRace(source.GetRace());
      if (auto* race = dynamic_cast<QRNRace*>(GetRace()); raceAttacks && race != nullptr) SetMap(race->VLTAttackDataForm::GetMap());
    }
    m_height = source.m_height;
    m_bodyWeight = source.m_bodyWeight;
    VLTSkinForm::CopyComponent(static_cast<VLTSkinForm*>(&source));
    SetLink(kFarAwaySkin, source.GetLink(kFarAwaySkin));
    m_farAwayDistance = source.m_farAwayDistance;
    VLTDestructibleObjectForm::CopyComponent(static_cast<VLTDestructibleObjectForm*>(&source));
    CopySounds(source);
    m_soundLevel = source.m_soundLevel;
    CopyBounds(&source);
    CopyFaceData(source);
  }
  // 12: keywords.
  if (UsesTemplateData(12)) VLTKeywordForm::CopyComponent(static_cast<VLTKeywordForm*>(&source));
  // 1: statistics, class, level.
  if (UsesTemplateData(QRNActorBaseData::kUseStats)) {
    SetClass(source.GetLink(kClass));
    SetLevel(source.GetLevelField());
    // Read before the next line overwrites the bit; SetCalcStats below needs the old value. An NPC
    // that matched the PC level before the copy ends up with calculated stats even if the source
    // has none.
    const bool ownMatchesPC = (GetActorBaseFlags() & kFlagMatchesPCLevel) != 0;
    SetFlag(kFlagMatchesPCLevel, (source.GetActorBaseFlags() & kFlagMatchesPCLevel) != 0);
    SetCalcMinLevel(source.GetCalcMinLevel());
    SetCalcMaxLevel(source.GetCalcMaxLevel());
    SetSpeedMultiplier(source.GetSpeedMultiplier());
    SetStaminaOffset(source.GetStaminaOffset());
    SetThaumisOffset(source.GetThaumisOffset());
    SetHealthOffset(source.GetHealthOffset());
    m_skills = source.m_skills;
    m_skillOffsets = source.m_skillOffsets;
    // Taken over as they stand; CopyFromTemplate calls CalcStatsIfNeeded after all groups are in.
    m_calcHealth = source.m_calcHealth;
    m_calcThaumis = source.m_calcThaumis;
    m_calcStamina = source.m_calcStamina;
    SetFlag(QRNActorBaseData::kBleedoutOverride, (source.GetActorBaseFlags() & QRNActorBaseData::kBleedoutOverride) != 0);
    SetBleedoutOverride(source.GetBleedoutOverride());
    SetCalcStats(ownMatchesPC || source.IsCalcStats());
  }
  // 2: factions, crime faction.
  if (UsesTemplateData(2)) {
    while (!GetFactions().empty()) SetFactionRank(GetFactions().front().m_faction, QRNActorBaseData::kNoRank);
    // The old list was emptied first, so factions that the source lacks do not linger.
    for (const FactionRank& rank : source.GetFactions()) SetFactionRank(rank.m_faction, rank.m_rank);
    SetLink(kCrimeFaction, source.GetLink(kCrimeFaction));
  }
  // 3: spells, perks.
  if (UsesTemplateData(3)) {
    QRNSpellList::CopyComponent(static_cast<QRNSpellList*>(&source));
    VLTPerkRankArray::CopyComponent(static_cast<VLTPerkRankArray*>(&source));
  }
  // 4: AI data without the packages, combat style, gift filter.
  if (UsesTemplateData(4)) {
    // A copy, not a reference, because the AI component copy and the removal below change the
    // list. With own packages P1, P2 and the source's P3, the list becomes P3, then empty, then
    // P1, P2 again. If bit 5 is set as well, the next group puts P3 in their place.
    const std::vector<QRNForm*> ownPackages = GetPackages();
    QRNAIForm::CopyComponent(static_cast<QRNAIForm*>(&source));
    while (!GetPackages().empty()) RemovePackage(GetPackages().front());
    for (QRNForm* package : ownPackages) AddPackage(package);
    SetLink(kCombatStyle, source.GetLink(kCombatStyle));
    SetLink(kGiftFilter, source.GetLink(kGiftFilter));
  }
  // 5: packages.
  if (UsesTemplateData(5)) {
    while (!GetPackages().empty()) RemovePackage(GetPackages().front());
    for (QRNForm* package : source.GetPackages()) AddPackage(package);
  }
  // 10: package lists.
  if (UsesTemplateData(10)) {
    SetLink(kDefaultPackList, source.GetLink(kDefaultPackList));
    VLTOverridePackCollection::CopyComponent(static_cast<VLTOverridePackCollection*>(&source));
  }
  // 11: attack data, unless the source's is its race's.
  if (UsesTemplateData(11)) {
    auto* sourceRace = dynamic_cast<QRNRace*>(source.GetRace());
    // A map that merely belongs to the source's race is not passed on. This NPC then keeps what it
    // has, or gets its own race's map at the end of CopyFromTemplate if it has none.
    if (sourceRace == nullptr || source.GetMap() != sourceRace->VLTAttackDataForm::GetMap()) SetMap(source.GetMap());
  }
}

// Picks the source in this order: an NPC passed in, the NPC's own template if it is not leveled,
// then the default NPC. InitItem passes null and so relies on the last two.
void QRNNPC::CopyFromTemplate(QRNForm* templateForm) {
  // 1.
  QRNForm* own = GetTemplate();
  // Has to come before the source's InitItem below, which follows the source's own template in
  // turn and would never return from a loop. It also stops the copy when another NPC was passed
  // in.
  if (own != nullptr && own->GetFormType() == kFormTypeNPC_ && TemplateChainLoops(this)) {
    // The template stays as read (a save writes it back); nothing is taken from a loop.
    ReportWarning(WarningCategory::MasterFile, "template '%s' (%08X) is invalid for actorbase '%s' (%08X) [Looping].",
                  own->GetFormEditorID(), own->GetFormID(), GetFormEditorID(), GetFormID());
    return;
  }
  if (own == nullptr && templateForm == nullptr) return;
  // 2.
  const NPCInitEvent event{GetFormID()};
  // Sent before any data is copied, so a listener that looks up the form ID still sees the NPC
  // without its template data.
  AIEventSourceTable::GetNPCInitSource().SendEvent(&event);
  // 3.
  auto* source = !HasLeveledTemplate() ? dynamic_cast<QRNNPC*>(own) : nullptr;
  if (auto* given = dynamic_cast<QRNNPC*>(templateForm); given != nullptr && given->GetFormType() == kFormTypeNPC_) {
    source = given;
  }
  // Reached with a leveled template, or one that is no NPC, when no NPC was passed in.
  if (source == nullptr) source = GetDefaultNPC();
  // A template later in the load order is resolved before it is copied from.
  if (source != this && !source->IsInitialized() && !source->IsTemporary()) source->InitItem();
  // 4.
  if ((GetActorBaseFlags() & QRNActorBaseData::kUnique) != 0 && GetNonNPCTemplate(this, nullptr) != nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "Unique ActorBase '%s' (%08X) has a leveled template. Unique flag will be cleared.",
                  GetFormEditorID(), GetFormID());
    SetFlag(QRNActorBaseData::kUnique, false);
  }
  // 5.
  if (source != this) CopyTemplateGroups(*source);
  // 6. Sounds whatever the bits.
  if (source != this && GetCreatureSounds() == nullptr && GetSoundTemplate() == nullptr) CopySounds(*source);
  // 7.
  if (GetMap() == nullptr) {
    // Comes after the groups, because the traits group may have changed the race whose map is used
    // here.
    if (auto* race = dynamic_cast<QRNRace*>(GetRace())) SetMap(race->VLTAttackDataForm::GetMap());
  }
  // 8.
  CalcStatsIfNeeded();
}
