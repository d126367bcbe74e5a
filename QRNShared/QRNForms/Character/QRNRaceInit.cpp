// QRNRace after loading: resolving the stored IDs, copying, comparing and the
// reference bookkeeping of deletion and check-in.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/Animation/AnimationSetDataSingleton.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// Resolves slot for race to a form of formType (any sound descriptor for a
// sound); the warning names the ID, the race's editor ID and form ID.
bool ResolveField(QRNRace* race, RaceFormSlot& slot, uint8_t formType, const char* missingFormat,
                  bool sound = false) {
  // An empty slot counts as success, so true does not mean a form is present. Callers that need
  // one must test the slot as well.
  if (slot.m_form != nullptr || slot.m_id == 0) return true;
  uint32_t id = 0;
  // The resolver writes the ID it looked for into id. The warning prints that copy because the
  // slot's own ID is cleared before the message is built.
  slot.m_form = sound ? ObjectFormLinks::ResolveSound(race, slot.m_id, id)
                      : ObjectFormLinks::Resolve(race, slot.m_id, formType, id);
  // Cleared on failure too, so the slot ends up holding a form or nothing. A later call then
  // returns at the first test, and a missing form is reported only once.
  slot.m_id = 0;
  if (slot.m_form != nullptr) return true;
  if (missingFormat != nullptr) {
    ReportWarning(WarningCategory::MasterFile, missingFormat, id, race->GetFormEditorID(), race->GetFormID());
  }
  // Reached with or without a warning: a null missingFormat only silences the message, and the
  // caller still learns of the failure.
  return false;
}

// Zero, negative values and NaN all give the fallback, since NaN fails every comparison:
// OrDefault(0, 5) is 5, OrDefault(2, 5) is 2.
float OrDefault(float value, float fallback) { return value > 0.0f ? value : fallback; }

}  // namespace

// Turns the IDs left by loading into form pointers, then derives what depends on them. The order
// matters at the end: the project names come from the graph paths, the attack maps are looked up
// by project name, and the animation check reads those maps. A missing form only causes a warning,
// and initialization still completes.
void QRNRace::InitItem() {
  if (IsInitialized()) return;
  // 1.
  if (CountBipedObjectNames() == 0) {
    ReportWarning(WarningCategory::MasterFile, "Race '%s' needs to have at least one Biped Object Name in the editor.",
                  GetFormEditorID());
  }
  // 2. Voice types: one that no longer exists leaves the field empty.
  ResolveField(this, m_voiceTypes[0], kFormTypeVTYP, "Could not find male voice type (%08X) for race '%s' (%08X).");
  ResolveField(this, m_voiceTypes[1], kFormTypeVTYP, "Could not find female voice type (%08X) for race '%s' (%08X).");
  // 3. Decapitation armours; a playable one is kept and reported.
  const char* const decapitationFormats[2] = {"Could not find male decapitate armor (%08X) for race '%s' (%08X).",
                                              "Could not find female decapitate armor (%08X) for race '%s' (%08X)."};
  for (uint32_t sex = 0; sex < 2; ++sex) {
    // Taken before resolving, because afterwards a form found just now looks the same as one that
    // was already there. Only a newly resolved armour goes on to the playable test.
    const bool wasRaw = m_decapitationArmors[sex].m_form == nullptr;
    if (!ResolveField(this, m_decapitationArmors[sex], kFormTypeARMO, decapitationFormats[sex]) || !wasRaw) continue;
    QRNForm* armor = m_decapitationArmors[sex].m_form;
    // The armour can still be null here: an empty slot passes ResolveField with true.
    const VLTBipedObjectForm* biped = armor != nullptr ? GetFormAsBipedObjectForm(armor) : nullptr;
    if (biped != nullptr && (biped->GetBipedFlags() & VLTBipedObjectForm::kNotPlayableFlag) == 0) {
      ReportWarning(WarningCategory::MasterFile, "Playable decapitation '%s' (%08X) art found for race '%s' (%08X).",
                    armor->GetFormEditorID(), armor->GetFormID(), GetFormEditorID(), GetFormID());
    }
  }
  // 4. Body part data (its message names the form ID before the editor ID).
  if (m_bodyPartData.m_form == nullptr && m_bodyPartData.m_id != 0) {
    // Written out instead of calling ResolveField, whose warning always passes the editor ID
    // before the form ID. The slot follows the same rule: its ID is cleared whether or not the
    // form is found.
    uint32_t id = 0;
    m_bodyPartData.m_form = ObjectFormLinks::Resolve(this, m_bodyPartData.m_id, kFormTypeBPTD, id);
    m_bodyPartData.m_id = 0;
    if (m_bodyPartData.m_form == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "BodyPartData (%08X) not found in InitItem for Creature (%08X) '%s'.",
                    id, GetFormID(), GetFormEditorID());
    }
  }
  // 5 to 8.
  ResolveField(this, m_bloodImpactDataSet, kFormTypeIPDS, "Could not find blood impact data set (%08X) for race '%s' (%08X).");
  ResolveField(this, m_bloodMaterial, kFormTypeMATT, "Could not find blood material (%08X) for race '%s' (%08X).");
  // The form type 0 is not used: with sound set to true, ResolveField goes through ResolveSound,
  // which takes no type.
  ResolveField(this, m_corpseOpenSound, 0, "Could not find corpse open sound (%08X) in init for race '%s' (%08X).", true);
  ResolveField(this, m_corpseCloseSound, 0, "Could not find corpse close sound (%08X) in init for race '%s' (%08X).", true);
  ResolveField(this, m_decapitationBloodArt, kFormTypeARTO,
               "Could not find decapitate blood Art Object (%08X) in init for race '%s' (%08X).");
  // 9. Head data, male then female.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    if (m_headData[sex] == nullptr) continue;
    m_headData[sex]->InitItem(this, sex, m_tintIndexCounter);
    m_headData[sex]->CheckHeadParts(this, sex);
  }
  // 10. Components.
  VLTSkinForm::InitItem(this);
  QRNSpellList::InitItem(this);
  AddFormUses(this);
  VLTAttackDataForm::InitItem(this);
  // 11. Base movement types.
  for (RaceFormSlot& type : m_baseMovementTypes) {
    // A type that cannot be found leaves an empty slot in place. This is a fixed array, so the
    // other entries keep their positions, unlike the two lists below, which drop such entries.
    ResolveField(this, type, kFormTypeMOVT, "Could not find base movement type (%08X) in init for race '%s' (%08X).");
  }
  // 12. Speed overrides.
  std::erase_if(m_movementOverrides, [this](RaceMovementOverride& entry) {
    // Both tests are needed. ResolveField returns false for an ID it cannot find but true for a
    // slot that never had one, and IsSet() catches the latter. Only entries with a movement type
    // remain.
    return !ResolveField(this, entry.m_movementType, kFormTypeMOVT,
                         "Unable to find move type (%08X) for speed overrides on '%s' (%08X)") ||
           !entry.m_movementType.IsSet();
  });
  // 13. Equip slots.
  std::erase_if(m_equipSlots, [this](RaceFormSlot& slot) {
    return !ResolveField(this, slot, kFormTypeEQUP, "Unable to find equip slot (%08X) on '%s' (%08X)") || !slot.IsSet();
  });
  // 14.
  ResolveField(this, m_unarmedEquipSlot, kFormTypeEQUP, "Unable to find unarmed equip slot (%08X) on '%s' (%08X)");
  // 15. The behaviour project of each sex: its graph file's base name.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    std::string path = m_behaviorGraphs[sex].GetModelPath();
    // The folder goes first so that the search for the dot sees the file name alone.
    // "Actors\Wolf.v2\WolfProject" would otherwise be cut inside the folder name. With an
    // extension, "Actors\Wolf\WolfProject.hkx" becomes "WolfProject"; an empty path gives an empty
    // name.
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos) path.erase(dot);
    m_behaviorProjectNames[sex] = path;
  }
  // 16, 17.
  BuildAttackAnimationMap(0);
  // When both sexes have the same project name, this call finds the map built for sex 0 in the
  // cache and shares it.
  BuildAttackAnimationMap(1);
  CheckAttackAnimations();
  // 18.
  CheckAimAngleTolerance();
  // 19, 20.
  ResolveField(this, m_morphRace, kFormTypeRACE, "Could not find morph race (%08X) in init for race '%s' (%08X).");
  ResolveField(this, m_armorParentRace, kFormTypeRACE,
               "Could not find armor parent race (%08X) in init for race '%s' (%08X).");
  // 21.
  SetInitialized(true);
}

// ---- users ----

void QRNRace::AddFieldUses() {
  // Only resolved forms gain a user. A slot still holding a raw ID is passed over, here and in
  // RemoveFieldUses().
  auto add = [this](const RaceFormSlot& slot) {
    if (slot.m_form != nullptr) slot.m_form->AddFormUser(this);
  };
  // This list and the three loops after it must name the same slots as RemoveFieldUses(). A slot
  // present in only one of the two would leave a form with a user too many or remove one that was
  // never added. Head data is not included, as it manages its own users.
  for (const RaceFormSlot* slot : {&m_voiceTypes[0], &m_voiceTypes[1], &m_decapitationArmors[0], &m_decapitationArmors[1],
                                   &m_bloodImpactDataSet, &m_bloodMaterial, &m_decapitationBloodArt, &m_bodyPartData,
                                   &m_corpseOpenSound, &m_corpseCloseSound, &m_unarmedEquipSlot, &m_morphRace,
                                   &m_armorParentRace}) {
    add(*slot);
  }
  for (const RaceFormSlot& slot : m_baseMovementTypes) add(slot);
  for (const RaceMovementOverride& entry : m_movementOverrides) add(entry.m_movementType);
  for (const RaceFormSlot& slot : m_equipSlots) add(slot);
}

// Works from the forms the slots hold at the moment of the call, so it has to run before any slot
// is overwritten.
void QRNRace::RemoveFieldUses() {
  auto remove = [this](const RaceFormSlot& slot) {
    if (slot.m_form != nullptr) slot.m_form->RemoveFormUser(this);
  };
  for (const RaceFormSlot* slot : {&m_voiceTypes[0], &m_voiceTypes[1], &m_decapitationArmors[0], &m_decapitationArmors[1],
                                   &m_bloodImpactDataSet, &m_bloodMaterial, &m_decapitationBloodArt, &m_bodyPartData,
                                   &m_corpseOpenSound, &m_corpseCloseSound, &m_unarmedEquipSlot, &m_morphRace,
                                   &m_armorParentRace}) {
    remove(*slot);
  }
  for (const RaceFormSlot& slot : m_baseMovementTypes) remove(slot);
  for (const RaceMovementOverride& entry : m_movementOverrides) remove(entry.m_movementType);
  for (const RaceFormSlot& slot : m_equipSlots) remove(slot);
}

// ---- copy and compare ----

void QRNRace::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNRace*>(source);
  // A null source or one that is not a race gives a null cast. In that case, and when copying from
  // itself, the race is left untouched.
  if (other == nullptr || other == this) return;
  // 1. Components.
  CopyComponents(other);
  // 2. The race leaves the users of what it names now.
  RemoveFieldUses();
  // 3, 4. The head data: a source sex without any data leaves none here.
  m_tintIndexCounter = other->m_tintIndexCounter;
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const RaceHeadData* theirs = other->m_headData[sex].get();
    if (theirs == nullptr || !theirs->HasAnyData()) {
      // The users are removed before the reset, because the head data is what knows which forms it
      // names.
      if (m_headData[sex] != nullptr) m_headData[sex]->RemoveUsers(this);
      m_headData[sex].reset();
    } else {
      EnsureHeadData(sex).CopyFrom(*theirs, this);
    }
  }
  // 5 to 8. The fields; the body part data becomes explicit.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    // From here on the old forms are forgotten, which is why RemoveFieldUses() has already run.
    // AddFieldUses() at the end registers the race with the new ones. A new slot field needs a
    // copy between those two calls and an entry in both use lists.
    m_voiceTypes[sex] = other->m_voiceTypes[sex];
    m_decapitationArmors[sex] = other->m_decapitationArmors[sex];
    m_skeletons[sex].CopyComponent(&other->m_skeletons[sex]);
    m_bodyTextures[sex].CopyComponent(&other->m_bodyTextures[sex]);
    m_behaviorGraphs[sex].CopyComponent(&other->m_behaviorGraphs[sex]);
    m_behaviorProjectNames[sex] = other->m_behaviorProjectNames[sex];
    // Copies the pointer, not the contents: both races then refer to the same map.
    m_attackAnimationMaps[sex] = other->m_attackAnimationMaps[sex];
  }
  m_data = other->m_data;
  // The default is stored in place of a value that is not positive, so a source with 0 gives a
  // copy with 5. IsDifferentForm() applies the same defaults to both sides and sees the two as
  // equal.
  m_pnamValue = OrDefault(other->m_pnamValue, 5.0f);
  m_unamValue = OrDefault(other->m_unamValue, 3.0f);
  m_bloodImpactDataSet = other->m_bloodImpactDataSet;
  m_armorParentRace = other->m_armorParentRace;
  std::copy(std::begin(other->m_baseMovementTypes), std::end(other->m_baseMovementTypes), m_baseMovementTypes);
  // If the source's own field is empty, the slot is made from whatever its GetBodyPartData()
  // returns. The two slots may therefore differ after a copy, and IsDifferentForm() compares
  // GetBodyPartDataID() instead of the slots.
  m_bodyPartData = other->m_bodyPartData.IsSet() ? other->m_bodyPartData : RaceFormSlot::Of(other->GetBodyPartData());
  m_bloodMaterial = other->m_bloodMaterial;
  m_decapitationBloodArt = other->m_decapitationBloodArt;
  m_corpseOpenSound = other->m_corpseOpenSound;
  m_corpseCloseSound = other->m_corpseCloseSound;
  std::copy(std::begin(other->m_bipedObjectNames), std::end(other->m_bipedObjectNames), m_bipedObjectNames);
  m_movementOverrides = other->m_movementOverrides;
  m_equipTypeFlags = other->m_equipTypeFlags;
  m_equipSlots = other->m_equipSlots;
  m_unarmedEquipSlot = other->m_unarmedEquipSlot;
  m_morphRace = other->m_morphRace;
  // 9. The phoneme mapping.
  CopyPhonemeData(*other);
  // 10.
  AddFieldUses();
}

// Returns true at the first difference found; null or a form that is not a race counts as
// different. Behaviour project names and attack maps are not compared, since InitItem() derives
// them.
bool QRNRace::IsDifferentForm(QRNForm* other) {
  auto* race = dynamic_cast<QRNRace*>(other);
  if (race == nullptr || CompareComponents(race)) return true;
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const RaceHeadData* mine = m_headData[sex].get();
    const RaceHeadData* theirs = race->m_headData[sex].get();
    // Head data on one side only is a difference. Past this test both pointers are null or both
    // are set, so checking mine is enough before theirs is dereferenced.
    if ((mine == nullptr) != (theirs == nullptr)) return true;
    if (mine != nullptr && mine->IsDifferent(*theirs)) return true;
  }
  if (!(m_data == race->m_data)) return true;
  for (uint32_t sex = 0; sex < 2; ++sex) {
    if (!(m_voiceTypes[sex] == race->m_voiceTypes[sex]) || !(m_decapitationArmors[sex] == race->m_decapitationArmors[sex])) {
      return true;
    }
  }
  if (OrDefault(m_pnamValue, 5.0f) != OrDefault(race->m_pnamValue, 5.0f) ||
      OrDefault(m_unamValue, 3.0f) != OrDefault(race->m_unamValue, 3.0f)) {
    return true;
  }
  if (GetBodyPartDataID() != race->GetBodyPartDataID() || !(m_bloodMaterial == race->m_bloodMaterial) ||
      !(m_decapitationBloodArt == race->m_decapitationBloodArt)) {
    return true;
  }
  for (uint32_t sex = 0; sex < 2; ++sex) {
    // CompareComponent() returns true for a difference, the opposite sense of the == used on the
    // slots.
    if (m_skeletons[sex].CompareComponent(&race->m_skeletons[sex]) ||
        m_bodyTextures[sex].CompareComponent(&race->m_bodyTextures[sex]) ||
        m_behaviorGraphs[sex].CompareComponent(&race->m_behaviorGraphs[sex])) {
      return true;
    }
  }
  if (!(m_bloodImpactDataSet == race->m_bloodImpactDataSet) ||
      !std::equal(std::begin(m_bipedObjectNames), std::end(m_bipedObjectNames), std::begin(race->m_bipedObjectNames))) {
    return true;
  }
  // The size test keeps the index valid in both lists. Entries are compared by position, so the
  // same overrides in another order count as a difference.
  if (m_movementOverrides.size() != race->m_movementOverrides.size()) return true;
  for (size_t i = 0; i < m_movementOverrides.size(); ++i) {
    if (!(m_movementOverrides[i].m_movementType == race->m_movementOverrides[i].m_movementType) ||
        !(m_movementOverrides[i].m_speeds == race->m_movementOverrides[i].m_speeds)) {
      return true;
    }
  }
  if (m_equipTypeFlags != race->m_equipTypeFlags || m_equipSlots != race->m_equipSlots) return true;
  if (!std::equal(std::begin(m_baseMovementTypes), std::end(m_baseMovementTypes), std::begin(race->m_baseMovementTypes))) {
    return true;
  }
  if (!(m_unarmedEquipSlot == race->m_unarmedEquipSlot) || !(m_corpseOpenSound == race->m_corpseOpenSound) ||
      !(m_corpseCloseSound == race->m_corpseCloseSound) || !(m_morphRace == race->m_morphRace) ||
      !(m_armorParentRace == race->m_armorParentRace)) {
    return true;
  }
  return IsPhonemeDataDifferent(*race);
}

// ---- references ----

void QRNRace::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  // Needed because the code below compares pointers: a null deletedForm would match every slot
  // without a form, wiping IDs not yet resolved and erasing list entries.
  if (deletedForm == nullptr) return;
  auto clear = [deletedForm](RaceFormSlot& slot) {
    // The whole slot is replaced, ID included, so nothing remains that could be resolved again.
    if (slot.m_form == deletedForm) slot = RaceFormSlot();
  };
  // Every field naming the deleted form forgets it, so none is left pointing at it.
  for (RaceFormSlot* slot : {&m_voiceTypes[0], &m_voiceTypes[1], &m_decapitationArmors[0], &m_decapitationArmors[1],
                             &m_bloodImpactDataSet, &m_bloodMaterial, &m_decapitationBloodArt, &m_bodyPartData,
                             &m_corpseOpenSound, &m_corpseCloseSound, &m_unarmedEquipSlot, &m_morphRace,
                             &m_armorParentRace}) {
    clear(*slot);
  }
  for (RaceFormSlot& slot : m_baseMovementTypes) clear(slot);
  // Overrides and equip slots are erased, not emptied, which keeps the rule set by InitItem() that
  // these lists hold no empty entries. The base movement types above are a fixed array and can
  // only be cleared.
  std::erase_if(m_movementOverrides,
                [deletedForm](const RaceMovementOverride& entry) { return entry.m_movementType.m_form == deletedForm; });
  std::erase_if(m_equipSlots, [deletedForm](const RaceFormSlot& slot) { return slot.m_form == deletedForm; });
  for (auto& head : m_headData) {
    if (head != nullptr) head->RemoveFormReferences(deletedForm);
  }
}

// One walk serves both callers: CheckFormReferences() passes no message and wants only the answer,
// ReportFormReferences() passes one and wants the text. The caller must set ok to true beforehand,
// since it is only ever lowered here.
void QRNRace::ReportFieldReferences(const QRNFormList* list, QXString* message, bool& ok) {
  // With a message every offender is appended; without, the walk stops at the first.
  auto check = [&](const RaceFormSlot& slot, const char* format) {
    // An empty slot has nothing to check. The second half makes the remaining calls return at once
    // when only the answer is wanted and it is already false.
    if (slot.m_form == nullptr || (!ok && message == nullptr)) return;
    if (QRNForm::CanCheckInReference(slot.m_form, this, list)) return;
    ok = false;
    if (message != nullptr) ObjectFormLinks::AppendFailing(slot.m_form, this, list, format, *message);
  };
  for (uint32_t sex = 0; sex < 2; ++sex) {
    if (const RaceHeadData* head = m_headData[sex].get()) {
      if (!head->CanCheckIn(list, this)) {
        ok = false;
        if (message != nullptr) head->ReportReferences(list, this, *message);
      }
    }
    // Each format ends in a comma and a space because the failing references are appended one
    // after another to a single message.
    check(m_voiceTypes[sex], "VoiceType (%08X) '%s', ");
    check(m_decapitationArmors[sex], "DecapitateArmor (%08X) '%s', ");
  }
  check(m_bloodImpactDataSet, "blood impact data (%08X) '%s', ");
  check(m_bloodMaterial, "blood material (%08X) '%s', ");
  check(m_decapitationBloodArt, "decapitate blood (%08X) '%s', ");
  for (const RaceFormSlot& slot : m_equipSlots) check(slot, "equip slot (%08X) '%s', ");
  // Checks the form GetBodyPartData() returns, wrapped in a temporary slot, and not the field
  // itself, which may be empty.
  check(RaceFormSlot::Of(GetBodyPartData()), "body part data (%08X) '%s', ");
  for (const RaceFormSlot& slot : m_baseMovementTypes) check(slot, "base movetype (%08X) '%s', ");
  check(m_morphRace, "morph race (%08X) '%s', ");
  check(m_armorParentRace, "armor parent race (%08X) '%s', ");
}

bool QRNRace::CheckFormReferences(const QRNFormList* list) {
  // The base class's references come first; if they fail, the race's own fields are not examined.
  if (!QRNForm::CheckFormReferences(list)) return false;
  bool ok = true;
  ReportFieldReferences(list, nullptr, ok);
  return ok;
}

void QRNRace::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Required by the shared walk but not read afterwards; the message is the result here.
  bool ok = true;
  ReportFieldReferences(list, &message, ok);
}

// Warns if the race may aim further to a side than its attacks reach. Each attack covers an arc
// around its angle; starting from straight ahead, the arcs are joined outwards on both sides, and
// the tolerance is compared with how far the unbroken cover extends.
void QRNRace::CheckAimAngleTolerance() const {
  const float tolerance = m_data.m_aimAngleTolerance;
  // GetAttackDataMap() takes a non-const race, hence the cast; the map is only read here.
  VLTAttackDataMap* attacks = GetAttackDataMap(const_cast<QRNRace*>(this));
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // values. A race without attacks gets no warning.
  if (!(tolerance > 0.0f) || attacks == nullptr || attacks->GetCount() == 0) return;
  // Registered at start-up with the game's rule settings; a data file may change it.
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fCombatAttackStrikeAngleMult");
  if (setting == nullptr) return;
  const float multiplier = setting->GetFloat();
  // 1. Attacks to the left (angle <= 0) by distance, to the right by angle; straight ahead is in both.
  struct Arc {
    float angle;
    float width;
  };
  std::vector<Arc> left;
  std::vector<Arc> right;
  for (uint32_t i = 0; i < attacks->GetCount(); ++i) {
    const VLTAttackData* attack = attacks->GetAt(i);
    if (attack == nullptr) continue;
    // The width is applied to both sides of the angle: angle 30 with width 20 covers 10 to 50.
    const Arc arc{attack->attackAngle, attack->strikeAngle * multiplier};
    if (arc.angle <= 0.0f) left.push_back(arc);
    if (arc.angle >= 0.0f) right.push_back(arc);
  }
  // Nearest first is essential, as each arc is tested only once against the cover so far. If a far
  // arc came before the nearer one that links it to the centre, it would be taken for a gap and
  // not tried again.
  std::stable_sort(left.begin(), left.end(), [](const Arc& a, const Arc& b) { return std::fabs(a.angle) < std::fabs(b.angle); });
  std::stable_sort(right.begin(), right.end(), [](const Arc& a, const Arc& b) { return a.angle < b.angle; });
  // 2, 3. Each arc that touches the covered span extends it.
  float leftCover = 0.0f;
  for (const Arc& arc : left) {
    // With arcs (0, width 30), (-50, width 25) and (-120, width 20), the cover goes from 0 to -30,
    // then to -75 because -30 <= -25. The last arc begins at -100, beyond -75, so the cover stays
    // at -75.
    if (leftCover <= arc.angle + arc.width) leftCover = std::min(leftCover, arc.angle - arc.width);
  }
  float rightCover = 0.0f;
  for (const Arc& arc : right) {
    // The mirror image of the left side. The max keeps a narrow arc lying inside the cover from
    // shrinking it.
    if (rightCover >= arc.angle - arc.width) rightCover = std::max(rightCover, arc.angle + arc.width);
  }
  // 4.
  if (-tolerance < leftCover || tolerance > rightCover) {
    // One short side is enough. A tolerance of 60 with cover -75/50 is reported, because 60 > 50
    // although -60 lies within -75. A side with no attacks keeps a cover of 0 and fails for any
    // positive tolerance.
    ReportWarning(WarningCategory::Animation,
                  "Race '%s' (%08X) has an aim angle tolerance of %.2f that is not covered by its attacks: (%.2f/%.2f)",
                  GetFormEditorID(), GetFormID(), double(tolerance), double(leftCover), double(rightCover));
  }
}

// ---- attack animations ----

void QRNRace::BuildAttackAnimationMap(uint32_t sex) {
  const std::string& project = m_behaviorProjectNames[sex != 0];
  // The cache is keyed by project name alone, so a map found here is used as it is and the
  // animation sets are not asked again.
  if (AttackAnimationArrayMapPtr cached = AttackAnimationArrayMap::FindCached(project)) {
    m_attackAnimationMaps[sex != 0] = cached;
    return;
  }
  AttackAnimationArrayMapPtr map(new AttackAnimationArrayMap());
  m_attackAnimationMaps[sex != 0] = map;
  // Goes into the cache while still empty; the code below fills the same object through map.
  // Without animation set data it stays empty.
  AttackAnimationArrayMap::AddCached(project, map);
  AnimationSetDataSingleton* sets = AnimationSetDataSingleton::GetSingletonOrNull();
  if (sets == nullptr) return;
  const QXFixedString projectName(project.c_str());
  AnimationSetDataSingleton::Overrides hands;
  // The order is fixed: ask() writes the right hand's type to index 0 and the left hand's to index
  // 1, reusing this one list for each query.
  hands.Add({QXFixedString("iRightHandType"), 0});
  hands.Add({QXFixedString("iLeftHandType"), 0});
  // Two-handed: TwoHandSword, TwoHandAxe, Bow; they pair only with themselves.
  auto twoHanded = [](uint32_t type) { return type >= 5 && type <= 7; };
  auto ask = [&](uint32_t right, uint32_t left) {
    hands[0].m_value = int32_t(right);
    hands[1].m_value = int32_t(left);
    const AnimationSetDataSingleton::AttackList* attacks = sets->GetAttackEntries(projectName, hands);
    // A combination without attacks gets no key in the map, so a lookup must allow for its
    // absence.
    if (attacks == nullptr || attacks->IsEmpty()) return;
    AttackAnimationArrayMap::Entries entries;
    for (uint32_t i = 0; i < attacks->GetSize(); ++i) {
      const AnimationSetAttack& attack = *(*attacks)[i];
      AttackAnimationEntry entry;
      entry.m_event = attack.m_event;
      entry.m_flag = attack.m_flag;
      // An attack without a clip array is still recorded, with its event and flag and an empty
      // clip list.
      if (attack.m_clips)
        for (uint32_t c = 0; c < attack.m_clips->GetSize(); ++c) entry.m_clips.push_back((*attack.m_clips)[c]);
      entries.push_back(std::move(entry));
    }
    map->Insert(AttackAnimationArrayMap::Key(right, left), std::move(entries));
  };
  // Goes through the allowed combinations of hands. If types 0, 1 and 5 are allowed, the queries
  // are (0,0), (0,1), (1,0), (1,1) and (5,5): type 5 is two-handed and is never mixed with
  // another.
  for (uint32_t right = 0; right < kEquipTypeCount; ++right) {
    if (!IsEquipTypeAllowed(right)) continue;
    if (twoHanded(right)) {
      ask(right, right);
      continue;
    }
    for (uint32_t left = 0; left < kEquipTypeCount; ++left)
      if (IsEquipTypeAllowed(left) && !twoHanded(left)) ask(right, left);
  }
}

// Looks up the clips named in the attack maps in the text clip data and has the timing of their
// events checked. It only reports, and without clip data or a matching project there is nothing to
// check.
void QRNRace::CheckAttackAnimations() const {
  const AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  if (clipData == nullptr) return;
  const char* race = GetFormEditorID();
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const AttackAnimationArrayMap* map = m_attackAnimationMaps[sex].Get();
    const AnimationClipProjectRecord* project = clipData->FindTextProject(m_behaviorProjectNames[sex]);
    if (map == nullptr || project == nullptr) continue;
    // The same clip can appear under many hand combinations, and this list keeps its warnings from
    // repeating. It starts empty for each sex, so a clip used by both is checked once for each.
    std::vector<std::string> checked;
    for (const auto& [key, entries] : map->GetAll()) {
      for (const AttackAnimationEntry& entry : entries) {
        for (const QXFixedString& clipName : entry.m_clips) {
          // A std::string must not be built from a null pointer, so a name without text becomes an
          // empty string.
          const std::string name = clipName.c_str() != nullptr ? clipName.c_str() : "";
          if (std::find(checked.begin(), checked.end(), name) != checked.end()) continue;
          checked.push_back(name);
          const auto clip = project->m_clips.find(name);
          // A clip with no record in the project is passed over without a warning.
          if (clip == project->m_clips.end()) continue;
          CheckAttackAnimation(name.c_str(), clip->second, race);
        }
      }
    }
  }
}

// Checks the order of the events in one attack clip, with HitFrame as the reference point. Most
// checks are independent, so a single clip can produce several warnings.
void QRNRace::CheckAttackAnimation(const char* name, const AnimationClipRecord& clip, const char* race) {
  float hit = 0;
  // Without a HitFrame there is nothing to measure the other events against, so the clip is
  // skipped.
  if (!AnimationClipDataSingleton::GetEventTime(clip, QXFixedString("HitFrame"), hit)) return;
  std::string lower = name;
  // Taking the character as unsigned char matters: std::tolower is undefined for negative values,
  // which a plain char may hold for non-ASCII letters.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // rfind with position 0 tests the start of the name only, while "bash" may stand anywhere.
  // "Paired_Kill" and "ShieldBash" are both skipped; the warnings below still print the name in
  // its own case.
  if (lower.rfind("paired", 0) == 0 || lower.find("bash") != std::string::npos) return;
  float preHit = 0;
  if (!AnimationClipDataSingleton::GetEventTime(clip, QXFixedString("preHitFrame"), preHit))
    ReportWarning(WarningCategory::Animation, "Animation '%s' on race '%s' has no preHitFrame event", name, race);
  else if (preHit > hit)
    ReportWarning(WarningCategory::Animation,
                  "Animation '%s' on race '%s' has preHitFrame event that occurs after the HitFrame", name, race);
  // The largest finite float stands for a missing event, so it counts as later than the hit and
  // cannot satisfy the swing test by itself.
  constexpr float kMissing = 3.4028235e38f;
  float swing = kMissing, leftSwing = kMissing;
  const bool hasSwing = AnimationClipDataSingleton::GetEventTime(clip, QXFixedString("weaponSwing"), swing);
  const bool hasLeftSwing = AnimationClipDataSingleton::GetEventTime(clip, QXFixedString("weaponLeftSwing"), leftSwing);
  // Restores the marker whatever the failed lookup left in the variable.
  if (!hasSwing) swing = kMissing;
  if (!hasLeftSwing) leftSwing = kMissing;
  // One swing at or before the hit is enough. With the hit at 0.8 and weaponSwing at 1.0, a
  // missing left swing leads to a warning, while weaponLeftSwing at 0.5 prevents it.
  if (!hasSwing && !hasLeftSwing)
    ReportWarning(WarningCategory::Animation, "Animation '%s' on race '%s' has no weaponSwing/weaponLeftSwing event",
                  name, race);
  else if (swing > hit && leftSwing > hit)
    ReportWarning(WarningCategory::Animation,
                  "Animation '%s' on race '%s' has weaponSwing/weaponLeftSwing event that occurs after the HitFrame",
                  name, race);
  float windowStart = 0, windowEnd = 0;
  // The attack window is optional. Without a start the check ends here, and an AttackWinEnd on its
  // own is not looked at.
  if (!AnimationClipDataSingleton::GetEventTime(clip, QXFixedString("AttackWinStart"), windowStart)) return;
  if (windowStart < hit)
    ReportWarning(WarningCategory::Animation, "Animation '%s' on race '%s' has AttackWinStart before the HitFrame", name,
                  race);
  // The end is compared with the start, not with the hit. With the hit at 0.8, a start at 0.6 and
  // an end at 0.5 give two warnings; equal times give none.
  if (!AnimationClipDataSingleton::GetEventTime(clip, QXFixedString("AttackWinEnd"), windowEnd))
    ReportWarning(WarningCategory::Animation, "Animation '%s' on race '%s' has AttackWinStart, but no AttackWinEnd event",
                  name, race);
  else if (windowEnd < windowStart)
    ReportWarning(WarningCategory::Animation,
                  "Animation '%s' on race '%s' has AttackWinEnd event that occurs before AttackWinStart", name, race);
}
