/*
 * Holds a race's data, reads it from a record chunk by chunk and writes it back. Load runs one
 * loop whose LoadState remembers the sex, section, morph group and tint mask that earlier chunks
 * chose, because later chunks depend on them; codes it does not know go to LoadHeadDataChunk and
 * then to LoadModelChunk. Load fills the form slots with raw ids, while the setters store form
 * pointers and keep the forms' user records in step. SaveData writes each marker chunk ahead of
 * the chunks it governs, so the order of its calls is part of the format.
 */
#include "QRNShared/QRNForms/Character/QRNRace.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/Character/RaceChunkIDs.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"


namespace {

// Copes with a missing settings collection as well as a missing name, since every race constructor
// comes through here by way of SetDefaults.
float RaceSetting(const char* name, float fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

// Calls visit(offset, field) for every 32-bit field of the DATA block.
template <class Data, class Visitor>
void ForEachRaceDataWord(Data& d, Visitor&& visit) {
  // The words start at 16 because the skill boosts and two padding bytes come before them, and the
  // last one ends at 128. Read and Write both walk this list, so a field's offset is stated once;
  // a field left out here would be neither loaded, saved nor compared.
  visit(16, d.m_heights[0]);
  visit(20, d.m_heights[1]);
  visit(24, d.m_weights[0]);
  visit(28, d.m_weights[1]);
  visit(32, d.m_flags);
  visit(36, d.m_startingHealth);
  visit(40, d.m_startingThaumis);
  visit(44, d.m_startingStamina);
  visit(48, d.m_baseCarryWeight);
  visit(52, d.m_mass);
  visit(56, d.m_accelerationRate);
  visit(60, d.m_decelerationRate);
  visit(64, d.m_size);
  visit(68, d.m_headBipedObject);
  visit(72, d.m_hairBipedObject);
  visit(76, d.m_injuredHealthPercent);
  visit(80, d.m_shieldBipedObject);
  visit(84, d.m_healthRegen);
  visit(88, d.m_thaumisRegen);
  visit(92, d.m_staminaRegen);
  visit(96, d.m_unarmedDamage);
  visit(100, d.m_unarmedReach);
  visit(104, d.m_bodyBipedObject);
  visit(108, d.m_aimAngleTolerance);
  visit(112, d.m_flightRadius);
  visit(116, d.m_angularAccelerationRate);
  visit(120, d.m_angularTolerance);
  visit(124, d.m_flags2);
}

// When the built-in voice form does not exist yet, the slot carries its fixed id instead, so the
// race still names a voice.
RaceFormSlot DefaultVoiceSlot(uint32_t sex) {
  QRNForm* builtIn = QRNBuiltInForms::Get(sex == 0 ? BuiltInForm::AdultMaleVoice : BuiltInForm::AdultFemaleVoice);
  return builtIn != nullptr ? RaceFormSlot::Of(builtIn) : RaceFormSlot::Raw(sex == 0 ? 0x2Du : 0x2Eu);
}

// Moves the owner's user record from the old form to the new one. Setting the same form again
// leaves the records alone, which keeps them at one per slot.
void ReplaceSlot(RaceFormSlot& slot, QRNForm* form, QRNForm* owner) {
  if (slot.m_form != form) {
    if (slot.m_form != nullptr) slot.m_form->RemoveFormUser(owner);
    if (form != nullptr) form->AddFormUser(owner);
  }
  // Done even when the pointers match: a slot that holds just a raw id has no form to compare, and
  // setting null must clear that id too.
  slot = RaceFormSlot::Of(form);
}

}  // namespace

// ---- RaceData ----

void RaceData::SetDefaults() {
  *this = RaceData();
  // These follow a reset of the whole block, so fields not named here keep the type's own initial
  // values. The fallbacks repeat the defaults in kRaceGameSettings.
  m_startingHealth = RaceSetting("fDefaultHealth", 50.0f);
  m_startingThaumis = RaceSetting("fDefaultThaumis", 50.0f);
  m_startingStamina = RaceSetting("fDefaultStamina", 50.0f);
  m_mass = RaceSetting("fDefaultMass", 1.0f);
  m_unarmedReach = RaceSetting("fHandReachDefault", 64.0f);
  m_angularTolerance = RaceSetting("fDefaultAngleTolerance", 5.0f);
}

// Reads as much as the size covers and leaves the remaining fields as they were. With 50 bytes,
// the word at 44 is read and the one at 48 is not, because it would end at 52.
void RaceData::Read(const uint8_t* data, uint32_t size, bool swapped) {
  if (data == nullptr) return;
  for (uint32_t i = 0; i < kSkillBoostCount; ++i) {
    if (2 * i < size) m_skillBoosts[i].m_skill = data[2 * i];
    if (2 * i + 1 < size) m_skillBoosts[i].m_boost = int8_t(data[2 * i + 1]);
  }
  if (14 < size) m_padding[0] = data[14];
  if (15 < size) m_padding[1] = data[15];
  ForEachRaceDataWord(*this, [&](uint32_t offset, auto& field) {
    if (offset + 4 > size) return;
    // The bytes are put in order as an integer first and then reinterpreted, so floats and flags
    // take the same path without any numeric conversion.
    field = std::bit_cast<std::remove_reference_t<decltype(field)>>(QRNRecordBuffer::GetUInt32(data + offset, swapped));
  });
}

void RaceData::Write(uint8_t (&out)[kSize], bool swapped) const {
  for (uint32_t i = 0; i < kSkillBoostCount; ++i) {
    out[2 * i] = m_skillBoosts[i].m_skill;
    out[2 * i + 1] = uint8_t(m_skillBoosts[i].m_boost);
  }
  // The padding goes back as it was read, so a record that is loaded and saved keeps these two
  // bytes.
  out[14] = m_padding[0];
  out[15] = m_padding[1];
  ForEachRaceDataWord(*this, [&](uint32_t offset, const auto& field) {
    QRNRecordBuffer::PutUInt32(out + offset, std::bit_cast<uint32_t>(field), swapped);
  });
}

// Compares the two blocks as they would be written. Floats are therefore compared by their bits:
// 0.0 and -0.0 differ, a NaN equals the same NaN, and the padding counts too.
bool RaceData::operator==(const RaceData& other) const {
  uint8_t mine[kSize];
  uint8_t theirs[kSize];
  Write(mine, false);
  other.Write(theirs, false);
  return std::memcmp(mine, theirs, kSize) == 0;
}

// ---- construction ----

QRNRace::QRNRace() {
  SetFormType(kFormTypeRACE);
  InitAllComponents();
  InitFormData();
}

// The forms named may be gone already when the race goes: no user records are touched.
QRNRace::~QRNRace() {
  for (auto& head : m_headData) head.reset();
  ResetAllComponents();
}

// Tests bits 1 to 6 of the flags, so flags of 0x81 give false. Null or a form of another type
// gives false as well.
bool QRNRace::HasAnyFlagOf0x7E(const QRNForm* race) {
  const auto* typed = dynamic_cast<const QRNRace*>(race);
  return typed != nullptr && (typed->GetRaceFlags() & 0x7E) != 0;
}

// Sets the single values and slots to their defaults but leaves the equip slots, head data,
// movement overrides and phoneme tables alone; emptying those is the work of FreeFormData.
void QRNRace::InitFormData() {
  m_data.SetDefaults();
  for (uint32_t sex = 0; sex < 2; ++sex) {
    m_skeletons[sex].InitComponent();
    m_bodyTextures[sex].InitComponent();
    m_behaviorGraphs[sex].InitComponent();
    m_voiceTypes[sex] = DefaultVoiceSlot(sex);
    m_decapitationArmors[sex] = RaceFormSlot();
  }
  m_pnamValue = m_unamValue = 0.0f;
  m_bodyPartData = m_bloodMaterial = m_bloodImpactDataSet = m_decapitationBloodArt = RaceFormSlot();
  m_corpseOpenSound = m_corpseCloseSound = m_unarmedEquipSlot = m_morphRace = m_armorParentRace = RaceFormSlot();
  for (std::string& name : m_bipedObjectNames) name.clear();
  for (RaceFormSlot& type : m_baseMovementTypes) type = RaceFormSlot();
  // All 32 equip types are allowed until a VNAM chunk or SetEquipTypeAllowed takes some away.
  m_equipTypeFlags = 0xFFFFFFFFu;
  m_tintIndexCounter = 0;
}

void QRNRace::FreeFormData() {
  m_equipSlots.clear();
  for (uint32_t sex = 0; sex < 2; ++sex) {
    m_skeletons[sex].ResetComponent();
    m_bodyTextures[sex].ResetComponent();
    m_behaviorGraphs[sex].ResetComponent();
    m_headData[sex].reset();
  }
  m_movementOverrides.clear();
  m_phonemeTargets.clear();
  for (std::vector<float>& row : m_phonemeWeights) row.clear();
  m_morphRace = RaceFormSlot();
  m_tintIndexCounter = 0;
}

// ---- accessors ----

const char* QRNRace::GetSkeletonModelPath(uint32_t sex) const {
  // Any sex other than 0 counts as 1. When that sex has no skeleton path, the one of sex 0 is
  // returned, which may itself be empty.
  const char* path = m_skeletons[sex != 0].GetModelPath();
  return path[0] != '\0' ? path : m_skeletons[0].GetModelPath();
}

// A sex of 2 or more is ignored here, whereas the setters for voices, armors and head data treat
// any non-zero sex as 1.
void QRNRace::SetBodyTextureModelPath(uint32_t sex, const char* path) {
  if (sex < 2) m_bodyTextures[sex].SetModelPath(path);
}

// Null does not empty the slot but brings back the default voice for that sex.
void QRNRace::SetVoiceType(uint32_t sex, QRNForm* voiceType) {
  if (voiceType == nullptr) {
    const RaceFormSlot fallback = DefaultVoiceSlot(sex);
    // ReplaceSlot settles the user records but stores only the form pointer, which would lose a
    // fallback that is a raw id; the assignment after it puts the complete slot in place.
    ReplaceSlot(m_voiceTypes[sex != 0], fallback.m_form, this);
    m_voiceTypes[sex != 0] = fallback;
    return;
  }
  ReplaceSlot(m_voiceTypes[sex != 0], voiceType, this);
}

void QRNRace::SetDecapitationArmor(uint32_t sex, QRNForm* armor) { ReplaceSlot(m_decapitationArmors[sex != 0], armor, this); }

QRNForm* QRNRace::GetBodyPartData() const {
  return m_bodyPartData.m_form != nullptr ? m_bodyPartData.m_form : QRNForm::LookupByID(kDefaultBodyPartDataID);
}

// A stored id wins even when its form has not been resolved to a pointer. Without one, the id of
// the default form is returned, or 0 if that form cannot be found.
uint32_t QRNRace::GetBodyPartDataID() const {
  if (m_bodyPartData.IsSet()) return m_bodyPartData.GetID();
  const QRNForm* fallback = GetBodyPartData();
  return fallback != nullptr ? fallback->GetFormID() : 0;
}

void QRNRace::SetBodyPartData(QRNForm* bodyPartData) { ReplaceSlot(m_bodyPartData, bodyPartData, this); }

void QRNRace::SetMorphRace(QRNForm* race) { ReplaceSlot(m_morphRace, race, this); }

void QRNRace::SetArmorParentRace(QRNForm* race) { ReplaceSlot(m_armorParentRace, race, this); }

void QRNRace::SetBloodMaterial(QRNForm* material) { ReplaceSlot(m_bloodMaterial, material, this); }
void QRNRace::SetBloodImpactDataSet(QRNForm* impactDataSet) { ReplaceSlot(m_bloodImpactDataSet, impactDataSet, this); }
void QRNRace::SetDecapitationBloodArt(QRNForm* art) { ReplaceSlot(m_decapitationBloodArt, art, this); }
void QRNRace::SetCorpseOpenSound(QRNForm* sound) { ReplaceSlot(m_corpseOpenSound, sound, this); }
void QRNRace::SetCorpseCloseSound(QRNForm* sound) { ReplaceSlot(m_corpseCloseSound, sound, this); }

// The index follows the order WKMV, RNMV, SWMV, FLMV, SNMV, SPMV that Load and SaveData use, so
// all three places must change together.
void QRNRace::SetBaseMovementType(uint32_t i, QRNForm* movementType) {
  if (i < kBaseMovementTypeCount) ReplaceSlot(m_baseMovementTypes[i], movementType, this);
}

// Counts the names that are filled in, not the slots up to the last one: names in slots 0 and 5
// give 2, so the result is no bound for a loop over the slots.
uint32_t QRNRace::CountBipedObjectNames() const {
  return uint32_t(std::count_if(std::begin(m_bipedObjectNames), std::end(m_bipedObjectNames),
                                [](const std::string& name) { return !name.empty(); }));
}

const char* QRNRace::GetBipedObjectName(uint32_t slot) const {
  return slot < kBipedObjectNameCount ? m_bipedObjectNames[slot].c_str() : "";
}

void QRNRace::SetBipedObjectName(uint32_t slot, const char* name) {
  if (slot < kBipedObjectNameCount) m_bipedObjectNames[slot] = name != nullptr ? name : "";
}

// Null means that the form is not a race; a race with an unnamed or out-of-range slot gives an
// empty string instead.
const char* QRNRace::GetBipedObjectName(QRNForm* race, uint32_t slot) {
  const auto* typed = dynamic_cast<const QRNRace*>(race);
  return typed != nullptr ? typed->GetBipedObjectName(slot) : nullptr;
}

void QRNRace::SetEquipTypeAllowed(uint32_t type, bool on) {
  // A shift by 32 or more is undefined for a 32-bit value. Turning type 3 off in a full mask
  // leaves 0xFFFFFFF7.
  if (type >= 32) return;
  m_equipTypeFlags = on ? (m_equipTypeFlags | (1u << type)) : (m_equipTypeFlags & ~(1u << type));
}

bool QRNRace::AddEquipSlot(QRNForm* slot) {
  // Refusing duplicates keeps the user records balanced: RemoveEquipSlot erases every matching
  // entry but takes the race off the form's users once.
  if (slot == nullptr || std::find(m_equipSlots.begin(), m_equipSlots.end(), RaceFormSlot::Of(slot)) != m_equipSlots.end()) {
    return false;
  }
  m_equipSlots.push_back(RaceFormSlot::Of(slot));
  slot->AddFormUser(this);
  return true;
}

void QRNRace::RemoveEquipSlot(QRNForm* slot) {
  if (slot == nullptr) return;
  const size_t before = m_equipSlots.size();
  std::erase_if(m_equipSlots, [slot](const RaceFormSlot& entry) { return entry.m_form == slot; });
  // The change in size shows whether the form was listed at all; if it was not, there is no user
  // record to take back.
  if (m_equipSlots.size() != before) slot->RemoveFormUser(this);
}

void QRNRace::SetUnarmedEquipSlot(QRNForm* slot) { ReplaceSlot(m_unarmedEquipSlot, slot, this); }

// The keyword comes from the default object manager; when the manager or that object is missing,
// no race counts as having it.
bool QRNRace::HasVampireKeyword() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  QRNForm* vampire = defaults != nullptr ? defaults->GetDefaultObject(kVampireKeywordIndex) : nullptr;
  return vampire != nullptr && HasKeyword(vampire);
}

bool QRNRace::FindMovementOverride(const QRNForm* movementType, MovementTypeSpeeds* speeds) const {
  for (const RaceMovementOverride& entry : m_movementOverrides) {
    // Null is ruled out first, because an entry loaded as a raw id has no form pointer and would
    // otherwise match it. On failure the caller's speeds are left unchanged.
    if (movementType != nullptr && entry.m_movementType.m_form == movementType) {
      if (speeds != nullptr) *speeds = entry.m_speeds;
      return true;
    }
  }
  return false;
}

// Null speeds remove the override. An existing override gets the new speeds in place and keeps its
// one user record; only a new entry registers the race with the movement type.
void QRNRace::SetMovementOverride(QRNForm* movementType, const MovementTypeSpeeds* speeds) {
  if (movementType == nullptr) return;
  auto found = std::find_if(m_movementOverrides.begin(), m_movementOverrides.end(),
                            [movementType](const RaceMovementOverride& entry) { return entry.m_movementType.m_form == movementType; });
  if (speeds == nullptr) {
    if (found != m_movementOverrides.end()) {
      m_movementOverrides.erase(found);
      movementType->RemoveFormUser(this);
    }
    return;
  }
  if (found != m_movementOverrides.end()) {
    found->m_speeds = *speeds;
    return;
  }
  m_movementOverrides.push_back({RaceFormSlot::Of(movementType), *speeds});
  movementType->AddFormUser(this);
}

// ---- head data ----

RaceHeadData& QRNRace::EnsureHeadData(uint32_t sex) {
  // Creates the head data on first use. SaveData writes a head section for each sex that has such
  // data, so queries go through GetHeadData, which does not create any.
  std::unique_ptr<RaceHeadData>& head = m_headData[sex != 0];
  if (head == nullptr) head = std::make_unique<RaceHeadData>();
  return *head;
}

bool QRNRace::AddHeadPart(uint32_t sex, QRNForm* part) {
  // Checked before EnsureHeadData, so that a refused part does not leave empty head data behind.
  if (part == nullptr || HasHeadPart(sex, part)) return false;
  if (!EnsureHeadData(sex).AddHeadPart(RaceFormSlot::Of(part))) return false;
  part->AddFormUser(this);
  return true;
}

// For a type of which a race holds a single part, the present base part is taken out first, along
// with its user record. Parts of other types are simply added beside the existing ones. A form
// that is not a head part changes nothing.
bool QRNRace::ReplaceHeadPart(uint32_t sex, QRNForm* part) {
  const auto* typed = dynamic_cast<const VLTHeadPart*>(part);
  if (typed == nullptr) return false;
  if (VLTHeadPart::IsSingleInstanceType(typed->GetPartType())) {
    if (QRNForm* old = FindBaseHeadPart(sex, typed->GetPartType())) RemoveHeadPart(sex, old);
  }
  return AddHeadPart(sex, part);
}

bool QRNRace::RemoveHeadPart(uint32_t sex, QRNForm* part) {
  RaceHeadData* head = GetHeadData(sex);
  if (part == nullptr || head == nullptr || !head->RemoveHeadPart(part)) return false;
  part->RemoveFormUser(this);
  return true;
}

bool QRNRace::HasHeadPart(uint32_t sex, const QRNForm* part) const {
  const RaceHeadData* head = GetHeadData(sex);
  return head != nullptr && head->HasHeadPart(part);
}

QRNForm* QRNRace::FindBaseHeadPart(uint32_t sex, uint32_t type) const {
  const RaceHeadData* head = GetHeadData(sex);
  return head != nullptr ? head->FindBaseHeadPart(type) : nullptr;
}

// Null covers a missing head, an index past the end, and a part whose form is unresolved or has no
// model.
QRNModel* QRNRace::GetHeadPartModel(uint32_t sex, uint32_t index) const {
  const RaceHeadData* head = GetHeadData(sex);
  if (head == nullptr || index >= head->GetHeadParts().size()) return nullptr;
  return dynamic_cast<QRNModel*>(head->GetHeadParts()[index].m_form);
}

// Presets and hair colors are not checked for duplicates: adding the same form twice lists it
// twice and registers the race twice. AddFaceTextureSet differs in that it registers the race only
// when the head data accepts the set.
void QRNRace::AddRacePreset(uint32_t sex, QRNForm* npc) {
  if (npc == nullptr) return;
  EnsureHeadData(sex).GetPresetNPCs().push_back(RaceFormSlot::Of(npc));
  npc->AddFormUser(this);
}

void QRNRace::AddHairColor(uint32_t sex, QRNForm* color) {
  if (color == nullptr) return;
  EnsureHeadData(sex).GetHairColors().push_back(RaceFormSlot::Of(color));
  color->AddFormUser(this);
}

void QRNRace::AddFaceTextureSet(uint32_t sex, QRNForm* textureSet) {
  if (textureSet != nullptr && EnsureHeadData(sex).AddFaceTextureSet(RaceFormSlot::Of(textureSet))) {
    textureSet->AddFormUser(this);
  }
}

void QRNRace::SetDefaultHairColor(uint32_t sex, QRNForm* color) {
  // Clearing a color that was never set must not create head data just to hold an empty slot.
  if (color == nullptr && GetHeadData(sex) == nullptr) return;
  ReplaceSlot(EnsureHeadData(sex).GetDefaultHairColor(), color, this);
}

void QRNRace::SetDefaultFaceTextureSet(uint32_t sex, QRNForm* textureSet) {
  if (textureSet == nullptr && GetHeadData(sex) == nullptr) return;
  ReplaceSlot(EnsureHeadData(sex).GetDefaultFaceTextureSet(), textureSet, this);
}

// The head data takes ownership of the mask; the returned pointer is borrowed and must not be
// deleted.
RaceTintMask* QRNRace::AddTintMask(uint32_t sex, std::unique_ptr<RaceTintMask> mask) {
  if (mask == nullptr) return nullptr;
  return EnsureHeadData(sex).AddTintMask(std::move(mask));
}

// Sex 0 is searched first, so when both sexes use the same index its mask is the one returned.
RaceTintMask* QRNRace::FindTintMask(uint16_t index) const {
  for (const auto& head : m_headData) {
    if (head == nullptr) continue;
    if (RaceTintMask* mask = head->FindTintMask(index)) return mask;
  }
  return nullptr;
}

void QRNRace::SetMorphPresetBit(uint32_t sex, uint32_t group, uint32_t preset, bool on) {
  if (group >= RaceHeadData::kMorphGroupCount || preset >= RaceHeadData::kMaxPresets) return;
  EnsureHeadData(sex).SetMorphPresetBit(group, preset, on);
}

// ---- loading ----

struct QRNRace::LoadState {
  // Set to 0 by MNAM and to 1 by FNAM, and kept across section markers until the next of these
  // two.
  uint32_t m_sex = 0;
  // At most one of the two section flags is set. With neither, model chunks belong to the
  // behaviour graph.
  bool m_headSection = false;
  bool m_bodySection = false;
  // Borrowed from the head data: the mask started by the last TINI, or null before the first.
  RaceTintMask* m_tintMask = nullptr;
  uint32_t m_morphGroup = 0;
  // Counts NAME chunks, empty ones included, since a name's slot is given by its position alone.
  uint32_t m_nameCounter = 0;
  // The skeleton whose path was the previous sub-record: its MODT is its texture data.
  QRNModel* m_skeletonAwaitingData = nullptr;
  bool m_warnedNames = false;
  bool m_warnedHeadParts = false;
  uint32_t m_phonemeRow = 0;  // the row the next PHWT fills
  bool m_warnedPhonemeRows = false;
};

namespace {

// A word that the chunk does not reach reads as 0. In a chunk of 8 bytes, index 1 is the last real
// word; index 2 would need 12.
uint32_t ChunkWord(const uint8_t* data, uint32_t size, uint32_t index, bool swapped) {
  return size >= 4 * (index + 1) ? QRNRecordBuffer::GetUInt32(data + 4 * index, swapped) : 0;
}

}  // namespace

bool QRNRace::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeRACE) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  LoadState state;
  // The step to the next chunk sits in the loop header, so every break out of the switch moves on;
  // a chunk type of 0 ends the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A missing pointer gives size 0, so the size tests further down also guard against reading
    // through null.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    // The pointer is taken and cleared for every chunk, so it applies only to a MODT that comes
    // directly after ANAM. Any chunk in between sends the MODT to LoadModelChunk.
    QRNModel* skeleton = state.m_skeletonAwaitingData;
    state.m_skeletonAwaitingData = nullptr;
    uint32_t word = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kFULL: LoadFullName(file); break;
      case kDESC: QRNDescription::LoadChunk(file); break;
      case kSPLO:
      case kSPCT: QRNSpellList::LoadChunk(file); break;
      case kWNAM: VLTSkinForm::LoadChunk(file); break;
      case kBODT: VLTBipedObjectForm::LoadChunk(file); break;
      case kKSIZ: LoadKeywordsReportingWarnings(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kDATA: {
        // A longer DATA is cut to its 128 bytes; a shorter one keeps the fields it does not reach.
        if (size > RaceData::kSize) {
          ReportWarning(WarningCategory::Forms,
                        "Chunk size %d too big in chunk DATA_ID in form RACE_ID (%08X).\r\nMax size is %d; the rest "
                        "was not read.\r\n",
                        int(size), GetFormID(), int(RaceData::kSize));
        }
        m_data.Read(data, std::min(size, RaceData::kSize), swapped);
        break;
      }
      case kMNAM: state.m_sex = 0; break;
      case kFNAM: state.m_sex = 1; break;
      case kNAM0: state.m_headSection = true; state.m_bodySection = false; break;
      case kNAM1: state.m_headSection = false; state.m_bodySection = true; break;
      case kNAM3:
      case RaceChunks::kNAM6: state.m_headSection = state.m_bodySection = false; break;
      case kANAM:
        m_skeletons[state.m_sex].SetModelPath(CharacterRecordChunks::ReadText(file, size + 1).c_str());
        state.m_skeletonAwaitingData = &m_skeletons[state.m_sex];
        break;
      case kMODT:
        // A skeleton's texture data follows its path; the routing below would give it to the behaviour graph.
        if (skeleton != nullptr) {
          skeleton->ReadTextureData(file);
        } else {
          LoadModelChunk(file, code, state);
        }
        break;
      case RaceChunks::kPHKV:
      // Both codes are consumed without effect. Left to the default case, they would be passed on
      // to a body or behaviour model.
      case RaceChunks::kINDX: break;
      case RaceChunks::kVTCK:
        // A chunk of 4 bytes cannot hold a voice for each sex, so both get their defaults. In one
        // of 8 bytes, an id of 0 selects the default for that sex alone. Any other size leaves the
        // voices as they are.
        if (size == 4) {
          m_voiceTypes[0] = DefaultVoiceSlot(0);
          m_voiceTypes[1] = DefaultVoiceSlot(1);
        } else if (size == 8) {
          for (uint32_t sex = 0; sex < 2; ++sex) {
            const uint32_t id = ChunkWord(data, size, sex, swapped);
            m_voiceTypes[sex] = id != 0 ? RaceFormSlot::Raw(id) : DefaultVoiceSlot(sex);
          }
        }
        break;
      case kDNAM:
        if (size == 8) {
          for (uint32_t sex = 0; sex < 2; ++sex) m_decapitationArmors[sex] = RaceFormSlot::Raw(ChunkWord(data, size, sex, swapped));
        }
        break;
      case kGNAM:
      case kNAM4:
      case RaceChunks::kNAM5:
      case RaceChunks::kNAM7:
      case kONAM:
      case kLNAM:
      case RaceChunks::kNAM8:
      case kRNAM:
      case RaceChunks::kUNES:
      case RaceChunks::kWKMV:
      case RaceChunks::kRNMV:
      case RaceChunks::kSWMV:
      case RaceChunks::kFLMV:
      case RaceChunks::kSNMV:
      case RaceChunks::kSPMV: {
        if (!CharacterRecordChunks::ReadUInt32(file, word)) break;
        // The last alternative catches whatever is not named before it, so a code added to the
        // case labels but not to this chain would be stored as movement type 5.
        RaceFormSlot* slot = code == kGNAM   ? &m_bodyPartData
                             : code == kNAM4 ? &m_bloodMaterial
                             : code == RaceChunks::kNAM5 ? &m_bloodImpactDataSet
                             : code == RaceChunks::kNAM7 ? &m_decapitationBloodArt
                             : code == kONAM ? &m_corpseOpenSound
                             : code == kLNAM ? &m_corpseCloseSound
                             : code == RaceChunks::kNAM8 ? &m_morphRace
                             : code == kRNAM ? &m_armorParentRace
                             : code == RaceChunks::kUNES ? &m_unarmedEquipSlot
                             : code == RaceChunks::kWKMV ? &m_baseMovementTypes[0]
                             : code == RaceChunks::kRNMV ? &m_baseMovementTypes[1]
                             : code == RaceChunks::kSWMV ? &m_baseMovementTypes[2]
                             : code == RaceChunks::kFLMV ? &m_baseMovementTypes[3]
                             : code == RaceChunks::kSNMV ? &m_baseMovementTypes[4]
                                             : &m_baseMovementTypes[5];
        *slot = RaceFormSlot::Raw(word);
        break;
      }
      case kPNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) m_pnamValue = QRNRecordBuffer::BitsFloat(word);
        break;
      case kUNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) m_unamValue = QRNRecordBuffer::BitsFloat(word);
        break;
      case kATKR:
      case kATKD: VLTAttackDataForm::LoadChunk(this, file); break;
      case kNAME: {
        const std::string name = CharacterRecordChunks::ReadText(file, 260);
        if (state.m_nameCounter < kBipedObjectNameCount) {
          // An empty name leaves its slot alone but still uses up a position: an empty NAME
          // followed by "Hair" puts "Hair" in slot 1.
          if (!name.empty()) m_bipedObjectNames[state.m_nameCounter] = name;
        } else if (!state.m_warnedNames) {
          // The race has 32 slots: a further name has no place.
          ReportWarning(WarningCategory::MasterFile,
                        "Race '%s' (%08X) has more than %u biped object names; the extra names are ignored.",
                        GetFormEditorID(), GetFormID(), kBipedObjectNameCount);
          state.m_warnedNames = true;
        }
        ++state.m_nameCounter;
        break;
      }
      case kQNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          if (std::find(m_equipSlots.begin(), m_equipSlots.end(), RaceFormSlot::Raw(word)) != m_equipSlots.end()) {
            ReportWarning(WarningCategory::MasterFile,
                          "Race '%s' (%08X) contains duplicate equipslots. Check out and back in to fix.",
                          GetFormEditorID(), GetFormID());
          } else {
            m_equipSlots.push_back(RaceFormSlot::Raw(word));
          }
        }
        break;
      case kVNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) m_equipTypeFlags = word;
        break;
      case RaceChunks::kMTYP: {
        CharacterRecordChunks::ReadUInt32(file, word);
        // The speeds are expected in the very next chunk. Stepping onto it here means that the
        // loop header then moves past it.
        file->NextChunk();
        if (file->GetChunkType() == RaceChunks::kSPED) {
          RaceMovementOverride entry{RaceFormSlot::Raw(word), MovementTypeSpeeds()};
          entry.m_speeds.Load(file);
          m_movementOverrides.push_back(entry);
        } else {
          ReportWarning(WarningCategory::MasterFile,
                        "Missing speed override data chunk for race '%s' (%08X) in file '%s'. This and other data for "
                        "this form may load incorrectly",
                        GetFormEditorID(), GetFormID(), file->GetFileName());
          if (file->GetChunkType() == 0) return true;
        }
        break;
      }
      case RaceChunks::kTINL:
        // A plain counter kept with the record; SaveData writes it back only when it is not 0.
        if (size >= 2) m_tintIndexCounter = QRNRecordBuffer::GetUInt16(data, swapped);
        break;
      case RaceChunks::kPHTN:
        m_phonemeTargets.push_back(CharacterRecordChunks::ReadText(file, size + 1));
        break;
      case RaceChunks::kPHWT:
        LoadPhonemeWeights(file, state.m_phonemeRow, state.m_warnedPhonemeRows);
        break;
      default:
        // The head data is asked first and claims its codes even when their content is unusable,
        // so such chunks never reach a model.
        if (!LoadHeadDataChunk(file, code, state)) LoadModelChunk(file, code, state);
        break;
    }
  }
  // A record without weights takes the built-in ones.
  if (state.m_phonemeRow == 0) SetDefaultPhonemeWeights();
  return true;
}

void QRNRace::LoadModelChunk(QRNFile* file, uint32_t, LoadState& state) {
  // Only the body section is singled out; a model chunk in any other place goes to the behaviour
  // graph of the current sex.
  if (state.m_bodySection) {
    m_bodyTextures[state.m_sex].LoadChunk(file);
  } else {
    m_behaviorGraphs[state.m_sex].LoadChunk(file);
  }
}

// The result says whether the code belongs to the head data, not whether something was stored:
// chunks that are too short are claimed and ignored.
bool QRNRace::LoadHeadDataChunk(QRNFile* file, uint32_t code, LoadState& state) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const bool swapped = file->NeedsByteSwap();
  // This is 0 for a short chunk too, so the cases below test the size wherever 0 could also be a
  // real value, such as morph group 0.
  const uint32_t first = ChunkWord(data, size, 0, swapped);
  const uint32_t sex = state.m_sex;
  // Takes the sex as a parameter because INAM and JNAM name a part for each sex in one chunk,
  // regardless of the current MNAM or FNAM.
  auto addHeadPart = [&](uint32_t partSex, uint32_t id) {
    if (id == 0) return;
    RaceHeadData& head = EnsureHeadData(partSex);
    if (head.GetHeadParts().size() >= RaceHeadData::kMaxHeadParts) {
      // The count is an 8-bit number: the 256th part would wrap it to none.
      if (!state.m_warnedHeadParts) {
        ReportWarning(WarningCategory::MasterFile,
                      "Race '%s' (%08X) has more than %u head parts; the extra parts are ignored.", GetFormEditorID(),
                      GetFormID(), RaceHeadData::kMaxHeadParts);
        state.m_warnedHeadParts = true;
      }
      return;
    }
    head.AddHeadPart(RaceFormSlot::Raw(id));
  };
  // The tint sub-records belong to the mask the last TINI started.
  const bool tintData = code == RaceChunks::kTINT || code == RaceChunks::kTINP || code == RaceChunks::kTIND || code == RaceChunks::kTINC || code == RaceChunks::kTINV || code == RaceChunks::kTIRS;
  // Ends here with a warning, so the tint cases below can use the mask without testing it.
  if (tintData && state.m_tintMask == nullptr) {
    PrintWarning("Trying to load data into a null tinting entry in race %s (%08x)", GetFormEditorID(), GetFormID());
    return true;
  }
  switch (code) {
    case RaceChunks::kHEAD:
      // Outside the section opened by NAM0 the chunk is claimed but adds nothing.
      if (state.m_headSection && size >= 4) addHeadPart(sex, first);
      return true;
    case kINAM:
    case kJNAM:
      if (size >= 8) {
        addHeadPart(0, first);
        addHeadPart(1, ChunkWord(data, size, 1, swapped));
      }
      return true;
    case RaceChunks::kMPAI:
      if (size >= 4) {
        // Stored even when it is out of range: the MPAV chunks that follow then fail their own
        // test, instead of landing in the group named before.
        state.m_morphGroup = first;
        if (first >= RaceHeadData::kMorphGroupCount) {
          ReportWarning(WarningCategory::MasterFile,
                        "Race '%s' (%08X) names morph group %u; only groups 0 to 3 exist, its presets are ignored.",
                        GetFormEditorID(), GetFormID(), first);
        }
      }
      return true;
    case RaceChunks::kMPAV: {
      if (size < 4 * RaceHeadData::kMaskWords || state.m_morphGroup >= RaceHeadData::kMorphGroupCount) return true;
      uint32_t words[RaceHeadData::kMaskWords];
      bool allOnes = true;
      for (uint32_t i = 0; i < RaceHeadData::kMaskWords; ++i) {
        words[i] = ChunkWord(data, size, i, swapped);
        allOnes = allOnes && words[i] == 0xFFFFFFFFu;
      }
      // A mask with every bit set is not stored and creates no head data.
      if (!allOnes) EnsureHeadData(sex).SetMorphMask(state.m_morphGroup, words);
      return true;
    }
    case RaceChunks::kRPRM:
    case RaceChunks::kRPRF:
      // The code itself names the sex here: the comparison gives 1 for RPRF and 0 for RPRM. The
      // hair color and face texture pairs below work in the same way.
      if (size >= 4 && first != 0) EnsureHeadData(code == RaceChunks::kRPRF).GetPresetNPCs().push_back(RaceFormSlot::Raw(first));
      return true;
    case RaceChunks::kAHCM:
    case RaceChunks::kAHCF:
      if (size >= 4 && first != 0) EnsureHeadData(code == RaceChunks::kAHCF).GetHairColors().push_back(RaceFormSlot::Raw(first));
      return true;
    case RaceChunks::kFTSM:
    case RaceChunks::kFTSF:
      if (size >= 4 && first != 0) EnsureHeadData(code == RaceChunks::kFTSF).AddFaceTextureSet(RaceFormSlot::Raw(first));
      return true;
    case kXNAM: {
      // Uses the second word as the id and the third as the sex; the first word is not looked at.
      const uint32_t id = ChunkWord(data, size, 1, swapped);
      const uint32_t setSex = ChunkWord(data, size, 2, swapped);
      if (size >= 12 && id != 0 && setSex < 2) EnsureHeadData(setSex).AddFaceTextureSet(RaceFormSlot::Raw(id));
      return true;
    }
    case RaceChunks::kDFTM:
    case RaceChunks::kDFTF:
      // An id of 0 may clear the slot of existing head data but does not create head data of its
      // own.
      if (size >= 4 && (first != 0 || GetHeadData(code == RaceChunks::kDFTF) != nullptr)) {
        EnsureHeadData(code == RaceChunks::kDFTF).GetDefaultFaceTextureSet() = RaceFormSlot::Raw(first);
      }
      return true;
    case RaceChunks::kHCLF:
      if (size >= 8) {
        for (uint32_t hairSex = 0; hairSex < 2; ++hairSex) {
          const uint32_t id = ChunkWord(data, size, hairSex, swapped);
          // SaveData writes both colors as soon as one sex has one, so a 0 here is normal and must
          // not give the other sex head data it never had.
          if (id != 0 || GetHeadData(hairSex) != nullptr) EnsureHeadData(hairSex).GetDefaultHairColor() = RaceFormSlot::Raw(id);
        }
      }
      return true;
    case RaceChunks::kTINI:
      if (size >= 2) {
        // Keeps the new mask as the target for the tint chunks that follow, until the next TINI
        // replaces it.
        state.m_tintMask = EnsureHeadData(sex).AddTintMask(std::make_unique<RaceTintMask>(QRNRecordBuffer::GetUInt16(data, swapped)));
      }
      return true;
    case RaceChunks::kTINT:
      if (size > 0 && data[0] != '\0') state.m_tintMask->SetTexture(CharacterRecordChunks::ReadText(file, size + 1));
      return true;
    case RaceChunks::kTINP:
      // Only the low byte of the 16-bit value is kept: 0x0102 is stored as 2.
      if (size >= 2) state.m_tintMask->SetMaskType(uint8_t(QRNRecordBuffer::GetUInt16(data, swapped) & 0xFF));
      return true;
    case RaceChunks::kTIND:
      if (size >= 4) state.m_tintMask->GetDefaultColor() = RaceFormSlot::Raw(first);
      return true;
    case RaceChunks::kTINC:
      if (size >= 4) state.m_tintMask->GetPresetColors().push_back(RaceFormSlot::Raw(first));
      return true;
    case RaceChunks::kTINV:
      if (size >= 4) {
        const float value = QRNRecordBuffer::BitsFloat(first);
        // Negative preset values are raised to 0.
        state.m_tintMask->GetPresetDefaults().push_back(value < 0.0f ? 0.0f : value);
      }
      return true;
    case RaceChunks::kTIRS:
      if (size >= 2) state.m_tintMask->GetPresetIndices().push_back(QRNRecordBuffer::GetUInt16(data, swapped));
      return true;
    default:
      return false;
  }
}

// ---- saving ----

void QRNRace::SaveData() {
  // The DATA block is put together here as raw bytes, so its byte order has to be settled before
  // it is handed to AddChunk.
  const bool swapped = IsByteSwappedSave();
  BeginRecord();
  SaveFullName();
  QRNDescription::SaveChunk();
  QRNSpellList::SaveChunks();
  VLTSkinForm::SaveAs(kWNAM);
  VLTBipedObjectForm::SaveChunk();
  SaveKeywords();
  uint8_t block[RaceData::kSize];
  m_data.Write(block, swapped);
  AddChunk(kDATA, block, RaceData::kSize);
  // The skeletons.
  AddEmptyChunk(kMNAM, false);
  // The texture data has to follow the path directly, because Load links a MODT to a skeleton only
  // when ANAM was the chunk just before it.
  m_skeletons[0].SaveModelChunks(kANAM, kMODT);
  AddEmptyChunk(kFNAM, false);
  m_skeletons[1].SaveModelChunks(kANAM, kMODT);
  // The movement codes, kept nowhere, always written.
  for (uint32_t movement : {MakeChunkID("WALK"), MakeChunkID("RUN1"), MakeChunkID("SNEK"), MakeChunkID("BLDO"), MakeChunkID("SWIM")}) {
    AddUInt32Chunk(RaceChunks::kMTNM, movement, false);
  }
  // When either voice is set, both words are written, with 0 for a missing one; Load turns that 0
  // back into the default voice.
  if (m_voiceTypes[0].IsSet() || m_voiceTypes[1].IsSet()) {
    const uint32_t ids[2] = {m_voiceTypes[0].GetID(), m_voiceTypes[1].GetID()};
    AddUInt32ArrayChunk(RaceChunks::kVTCK, ids, 2, false);
  }
  if (m_decapitationArmors[0].IsSet() || m_decapitationArmors[1].IsSet()) {
    const uint32_t ids[2] = {m_decapitationArmors[0].GetID(), m_decapitationArmors[1].GetID()};
    AddUInt32ArrayChunk(kDNAM, ids, 2, false);
  }
  uint32_t hair[2] = {0, 0};
  // Reads the head data only where it exists, so saving never creates any.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    if (m_headData[sex] != nullptr) hair[sex] = m_headData[sex]->GetDefaultHairColor().GetID();
  }
  if (hair[0] != 0 || hair[1] != 0) AddUInt32ArrayChunk(RaceChunks::kHCLF, hair, 2, false);
  if (m_tintIndexCounter != 0) AddShortChunk(RaceChunks::kTINL, m_tintIndexCounter, true);
  AddUInt32Chunk(kPNAM, QRNRecordBuffer::FloatBits(m_pnamValue), false);
  AddUInt32Chunk(kUNAM, QRNRecordBuffer::FloatBits(m_unamValue), false);
  VLTAttackDataForm::SaveChunks(this);
  SaveModelSections();
  const uint32_t slots[] = {m_bloodMaterial.GetID(), m_bloodImpactDataSet.GetID(), m_decapitationBloodArt.GetID(),
                            m_corpseOpenSound.GetID(), m_corpseCloseSound.GetID()};
  // Runs parallel to the ids above: position i in one array belongs to position i in the other, so
  // an entry must be added to both at the same place.
  const uint32_t slotCodes[] = {kNAM4, RaceChunks::kNAM5, RaceChunks::kNAM7, kONAM, kLNAM};
  for (uint32_t i = 0; i < std::size(slots); ++i) {
    if (slots[i] != 0) AddUInt32Chunk(slotCodes[i], slots[i], false);
  }
  // Empty names are passed on too, as Load finds a name's slot by counting chunks.
  for (const std::string& name : m_bipedObjectNames) AddStringChunk(kNAME, name.c_str(), true, false);
  for (const RaceMovementOverride& entry : m_movementOverrides) {
    // Skips the pair as a whole, so that no speeds are written without a movement type to own
    // them.
    if (!entry.m_movementType.IsSet()) continue;
    AddUInt32Chunk(RaceChunks::kMTYP, entry.m_movementType.GetID(), false);
    // Must come straight after its MTYP, where Load looks for the speeds.
    entry.m_speeds.Save();
  }
  AddUInt32Chunk(kVNAM, m_equipTypeFlags, false);
  for (const RaceFormSlot& slot : m_equipSlots) AddUInt32Chunk(kQNAM, slot.GetID(), false);
  if (m_unarmedEquipSlot.IsSet()) AddUInt32Chunk(RaceChunks::kUNES, m_unarmedEquipSlot.GetID(), false);
  SavePhonemeData();
  // The position is the index in m_baseMovementTypes and has to agree with the chain of codes in
  // Load.
  const uint32_t movementCodes[kBaseMovementTypeCount] = {RaceChunks::kWKMV, RaceChunks::kRNMV, RaceChunks::kSWMV, RaceChunks::kFLMV, RaceChunks::kSNMV, RaceChunks::kSPMV};
  for (uint32_t i = 0; i < kBaseMovementTypeCount; ++i) {
    if (m_baseMovementTypes[i].IsSet()) AddUInt32Chunk(movementCodes[i], m_baseMovementTypes[i].GetID(), false);
  }
  for (uint32_t sex = 0; sex < 2; ++sex) {
    if (m_headData[sex] != nullptr) m_headData[sex]->Save(sex);
  }
  if (m_morphRace.IsSet()) AddUInt32Chunk(RaceChunks::kNAM8, m_morphRace.GetID(), false);
  if (m_armorParentRace.IsSet()) AddUInt32Chunk(kRNAM, m_armorParentRace.GetID(), false);
  EndRecord();
}

void QRNRace::SaveModelSections() const {
  // The body textures, each with its index word 0.
  AddEmptyChunk(kNAM1, false);
  // The NAM1 marker before this loop is what sends these models to the body textures; MNAM and
  // FNAM then choose the sex.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    AddEmptyChunk(sex == 0 ? kMNAM : kFNAM, false);
    AddUInt32Chunk(RaceChunks::kINDX, 0, false);
    m_bodyTextures[sex].SaveModelChunks(kMODL, kMODT);
  }
  // A race without body part data of its own gets the default form's id written out, if that form
  // exists, so the default becomes an explicit choice in the saved record.
  const uint32_t bodyPartData = GetBodyPartDataID();
  if (bodyPartData != 0) AddUInt32Chunk(kGNAM, bodyPartData, false);
  // The behaviour graphs.
  AddEmptyChunk(kNAM3, false);
  // Uses the same codes as the body textures. Only the NAM3 marker, which ends the body section,
  // makes Load put these models into the behaviour graphs.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    AddEmptyChunk(sex == 0 ? kMNAM : kFNAM, false);
    m_behaviorGraphs[sex].SaveModelChunks(kMODL, kMODT);
  }
}

namespace {

// A new race's statistics.
constexpr GameSettingTableEntry kRaceGameSettings[] = {
    FloatGameSetting("fDefaultHealth", 50.0f),
    FloatGameSetting("fDefaultThaumis", 50.0f),
    FloatGameSetting("fDefaultStamina", 50.0f),
    FloatGameSetting("fDefaultMass", 1.0f),
    FloatGameSetting("fHandReachDefault", 64.0f),
    FloatGameSetting("fDefaultAngleTolerance", 5.0f),
};
// A bad table stops the build. Its defaults have to stay equal to the fallbacks in
// RaceData::SetDefaults.
static_assert(IsGameSettingTableSound(kRaceGameSettings));

}  // namespace

// The span refers to a constant table with static storage, so callers may keep it for as long as
// the program runs.
std::span<const GameSettingTableEntry> RaceGameSettings() { return kRaceGameSettings; }

// Whether an actor keeps its head parts when its race changes (the game's).
SettingT<INISettingCollection> bKeepHeadOnRaceChange(false, "bKeepHeadOnRaceChange:General");
