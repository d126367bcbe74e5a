/*
 * Loads, resolves, copies, compares and saves a weapon record. Load keeps links to other forms as
 * raw IDs beside null pointers, and InitItem later turns them into pointers, or copies the data of
 * a template weapon in place of resolving the weapon's own. Saving and comparing hand both halves
 * of a link to ObjectFormLinks::IDOf, so they can run before or after that step. The DNAM block is
 * read through a table of byte offsets for each of its two layouts and written in the current one.
 * Ranged values sit in a separate block that may be absent, in which case shared defaults are
 * read.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/TemplateChain.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

constexpr uint32_t kWeaponRightHandIndex = 20;    // default object "RightHand Equip"
constexpr uint32_t kWeaponTypeKeywordIndex = 192;  // default object "Keyword - Type Weapon"
constexpr uint16_t kWeaponOldDataVersion = 16;     // records up to this version have the 136-byte DNAM

constexpr uint32_t kWeaponMODS = MakeChunkID("MODS");
constexpr uint32_t kWeaponMOD3 = MakeChunkID("MOD3");
constexpr uint32_t kWeaponMO3T = MakeChunkID("MO3T");
constexpr uint32_t kWeaponEFSD = MakeChunkID("EFSD");
constexpr uint32_t kWeaponEITM = MakeChunkID("EITM");
constexpr uint32_t kWeaponEAMT = MakeChunkID("EAMT");
constexpr uint32_t kWeaponCRDT = MakeChunkID("CRDT");
// Runs parallel to the two message tables below, with the Sound value as the index: Load turns a
// position here into a Sound, and SaveData goes the other way. Position 2, for example, is NAM7,
// the attack loop, in all three tables. Reordering one table alone would file a sound under
// another slot's code or message.
constexpr uint32_t kWeaponSoundCodes[QRNObjectWEAP::kSoundCount] = {
    kSNAM, kXNAM, MakeChunkID("NAM7"), kTNAM, kUNAM, MakeChunkID("NAM9"), MakeChunkID("NAM8")};
// Used as format strings with the sound's ID, the weapon's editor ID and the weapon's form ID, in
// that order, so each entry has to keep these three placeholders.
constexpr const char* kWeaponSoundMissing[QRNObjectWEAP::kSoundCount] = {
    "Could not find attack sound (%08X) for weapon '%s' (%08X).",
    "Could not find 2D attack sound (%08X) for weapon '%s' (%08X).",
    "Could not find attack loop (%08X) for weapon '%s' (%08X).",
    "Could not find attack-failed sound (%08X) for weapon '%s' (%08X).",
    "Could not find idle sound (%08X) for weapon '%s' (%08X).",
    "Could not find equip sound (%08X) for weapon '%s' (%08X).",
    "Could not find unequip sound (%08X) for weapon '%s' (%08X)."};
constexpr const char* kWeaponSoundReports[QRNObjectWEAP::kSoundCount] = {
    "AttackSound (%08X) '%s', ", "AttackSound2D (%08X) '%s', ", "AttackLoop (%08X) '%s', ",
    "AttackFailSound (%08X) '%s', ", "IdleSound (%08X) '%s', ", "EquipSound (%08X) '%s', ",
    "UnEquipSound (%08X) '%s', "};
constexpr const char* kWeaponAnimationTypeNames[QRNObjectWEAP::kAnimationTypeCount] = {
    "HandToHandMelee", "OneHandSword", "OneHandDagger", "OneHandAxe", "OneHandMace",
    "TwoHandSword",    "TwoHandAxe",   "Bow",           "Staff"};

// The DNAM fields by their byte offset in the current layout and in the old one.
struct WeaponDataOffsets {
  // The two initialisers below fill these members by position, with no names to check them
  // against. A member added or moved here needs the same change in both lists, or every later
  // field is read from its neighbour's offset. The animation type has no member because it is byte
  // 0 in both layouts.
  uint32_t m_speed, m_reach, m_flags, m_durability, m_sightFOV, m_killMove, m_attackAnimation, m_projectile,
      m_embeddedIndex, m_minRange, m_maxRange, m_onHit, m_extendedFlags, m_animationMultiplier, m_fireRate,
      m_rumbleLeft, m_rumbleRight, m_rumbleDuration, m_gated, m_attacksPerSecond, m_skill, m_resistance;
};
constexpr WeaponDataOffsets kWeaponDataOffsets = {4,  8,  12, 13, 16, 24, 25, 26, 27, 28, 32,
                                                  36, 40, 44, 48, 52, 56, 60, 64, 68, 76, 88};
// The old layout spreads the same fields over more bytes and changes their order in places:
// durability moves from byte 13 to 32, behind the sight FOV at 28, and the skill from 76 to 104.
constexpr WeaponDataOffsets kWeaponOldDataOffsets = {4,  8,  12, 32, 28, 40, 41, 42, 43, 44,  48,
                                                     52, 56, 60, 64, 72, 76, 80, 84, 88, 104, 120};
// Kept out of the offset tables because the old layout has no such field; ReadWeaponData gives an
// old record a stagger of 1.0.
constexpr uint32_t kWeaponStaggerOffset = 96;

float WeaponFloatAt(const uint8_t* block, uint32_t offset, bool swapped) {
  return QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(block + offset, swapped));
}

void WeaponPutFloat(uint8_t* block, uint32_t offset, float value, bool swapped) {
  QRNRecordBuffer::PutUInt32(block + offset, QRNRecordBuffer::FloatBits(value), swapped);
}

// Compares bit patterns and not numbers: 0.0 and -0.0 differ, while two NaNs with the same bits
// are equal, so an untouched NaN does not make a form look changed.
bool WeaponFloatsDiffer(float a, float b) { return QRNRecordBuffer::FloatBits(a) != QRNRecordBuffer::FloatBits(b); }

QRNForm* WeaponDefaultObject(uint32_t index) {
  // Without a manager the result is null, and InitFormData then passes that null on as the equip
  // slot.
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(index) : nullptr;
}

}  // namespace

// ---- Weapon data ----

const WeaponRangedData& WeaponData::Ranged() const {
  // One shared default block stands in while m_ranged is null, so readers need no null test and
  // reading allocates nothing. The reference returned may point into m_ranged, and then it dangles
  // once CopyFrom or a new load replaces that block.
  static const WeaponRangedData defaults;
  return m_ranged != nullptr ? *m_ranged : defaults;
}

// Allocates the block on first use, so it is meant for writing; Ranged serves readers. The
// reference stays good for as long as this block is kept.
WeaponRangedData& WeaponData::RangedForWrite() {
  if (m_ranged == nullptr) m_ranged = std::make_unique<WeaponRangedData>();
  return *m_ranged;
}

// Compares by value through Ranged, so a missing ranged block equals an allocated one that holds
// the defaults.
bool WeaponData::operator==(const WeaponData& other) const {
  const WeaponRangedData& mine = Ranged();
  const WeaponRangedData& theirs = other.Ranged();
  const float floats[][2] = {{m_speed, other.m_speed},
                             {m_reach, other.m_reach},
                             {m_minRange, other.m_minRange},
                             {m_maxRange, other.m_maxRange},
                             {m_animationMultiplier, other.m_animationMultiplier},
                             // The gated value means something only while its flag is set (the dialog clears it else).
                             {(m_extendedFlags & QRNObjectWEAP::kExtendedFlagGated) != 0 ? m_gatedValue : 0.0f,
                              (other.m_extendedFlags & QRNObjectWEAP::kExtendedFlagGated) != 0 ? other.m_gatedValue : 0.0f},
                             {m_stagger, other.m_stagger},
                             {mine.m_sightFOV, theirs.m_sightFOV},
                             {mine.m_fireRate, theirs.m_fireRate},
                             {mine.m_rumbleLeft, theirs.m_rumbleLeft},
                             {mine.m_rumbleRight, theirs.m_rumbleRight},
                             {mine.m_rumbleDuration, theirs.m_rumbleDuration},
                             {mine.m_attacksPerSecond, theirs.m_attacksPerSecond}};
  // With the gated flag clear on both sides, stored gated values of 2.0 and 5.0 both enter the
  // table as 0.0 and match. If the flag is set on one side alone, the comparison of
  // m_extendedFlags below still finds the difference.
  for (const auto& pair : floats) {
    if (WeaponFloatsDiffer(pair[0], pair[1])) return false;
  }
  return mine.m_projectile == theirs.m_projectile && m_onHit == other.m_onHit && m_skill == other.m_skill &&
         m_resistance == other.m_resistance && m_extendedFlags == other.m_extendedFlags &&
         m_killMoveChance == other.m_killMoveChance && m_attackAnimation == other.m_attackAnimation &&
         m_embeddedValueIndex == other.m_embeddedValueIndex && m_animationType == other.m_animationType &&
         m_flags == other.m_flags && m_durability == other.m_durability;
}

void WeaponData::CopyFrom(const WeaponData& other) {
  // Needed for more than speed: on a self-copy the reset below would destroy the ranged block
  // before it could be copied.
  if (this == &other) return;
  m_ranged.reset();
  // The block is duplicated and not shared, so later edits to one weapon's ranged values do not
  // reach the other. A source without a block leaves this side without one too, which means the
  // defaults.
  if (other.m_ranged != nullptr) m_ranged = std::make_unique<WeaponRangedData>(*other.m_ranged);
  // The fields are listed by hand, so a new member of WeaponData has to be added here and in
  // operator== or it is lost on copy and ignored in comparison.
  m_speed = other.m_speed;
  m_reach = other.m_reach;
  m_minRange = other.m_minRange;
  m_maxRange = other.m_maxRange;
  m_animationMultiplier = other.m_animationMultiplier;
  m_gatedValue = other.m_gatedValue;
  m_stagger = other.m_stagger;
  m_onHit = other.m_onHit;
  m_skill = other.m_skill;
  m_resistance = other.m_resistance;
  m_extendedFlags = other.m_extendedFlags;
  m_killMoveChance = other.m_killMoveChance;
  m_attackAnimation = other.m_attackAnimation;
  m_embeddedValueIndex = other.m_embeddedValueIndex;
  m_animationType = other.m_animationType;
  m_flags = other.m_flags;
  m_durability = other.m_durability;
}

WeaponScopeModel::WeaponScopeModel() {
  m_model.InitComponent();
  m_model.SetControlIds(2492, 1037);
}

// ---- Construction ----

QRNObjectWEAP::QRNObjectWEAP() : QRNBoundObject(kFormTypeWEAP) {
  InitAllComponents();
  InitFormData();
}

// The forms named may be gone already when the weapon goes: no user records are touched.
QRNObjectWEAP::~QRNObjectWEAP() { ResetAllComponents(); }

// Puts the weapon's own fields back to their defaults. Links are cleared by plain assignment and
// not through ObjectFormLinks::Replace, so this does no user bookkeeping for forms the weapon
// pointed to.
void QRNObjectWEAP::InitFormData() {
  m_data = WeaponData();
  m_critical = WeaponCriticalData();
  m_scope.reset();
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    m_sounds[i] = nullptr;
    m_soundIDs[i] = 0;
  }
  m_impactDataSet = nullptr;
  m_impactDataSetID = 0;
  m_firstPersonObject = nullptr;
  m_firstPersonObjectID = 0;
  m_template = nullptr;
  m_templateID = 0;
  m_soundLevel = 1;
  SetEquipSlot(WeaponDefaultObject(kWeaponRightHandIndex));
}

void QRNObjectWEAP::FreeFormData() {
  m_scope.reset();
  m_embeddedNode = QXFixedString();
  QRNBoundObject::FreeFormData();
}

QRNForm* QRNObjectWEAP::GetDefaultKeyword() const { return WeaponDefaultObject(kWeaponTypeKeywordIndex); }

// ---- Accessors ----

uint32_t QRNObjectWEAP::GetRangeKind() const {
  // The type is signed: a stored byte of 255 reads as -1 and counts as melee. Bow and staff lie
  // above kTwoHandAxe and are ranged, as is a value below -1.
  return m_data.m_animationType >= -1 && m_data.m_animationType <= kTwoHandAxe ? kRangeMelee : kRangeRanged;
}

void QRNObjectWEAP::SetEmbeddedNode(const QXFixedString& name) {
  // The name is dropped silently while the embedded flag is clear, so the flag has to be set
  // before the name.
  if ((m_data.m_flags & kFlagEmbedded) != 0) m_embeddedNode = name;
}

int32_t QRNObjectWEAP::GetEmbeddedActorValue() const {
  if ((m_data.m_flags & kFlagEmbedded) == 0) return -1;
  // The index counts up from actor value 46, so 3 gives 49. Indices 0 to 6 cover 46 to 52, and a
  // larger byte from a file is held at 52.
  return m_data.m_embeddedValueIndex < 7 ? 46 + m_data.m_embeddedValueIndex : 52;
}

// The reverse of the getter: 50 is stored as index 4. A value outside 46 to 52, including the -1
// the getter returns for a weapon that is not embedded, leaves the index unchanged.
void QRNObjectWEAP::SetEmbeddedActorValue(int32_t value) {
  if ((m_data.m_flags & kFlagEmbedded) != 0 && value >= 46 && value <= 52) {
    m_data.m_embeddedValueIndex = uint8_t(value - 46);
  }
}

// Creates the scope model on first use. The call itself therefore makes a scope exist, which
// IsDifferentForm reports as a change, so code that just wants to look tests m_scope instead.
WeaponScopeModel& QRNObjectWEAP::Scope() {
  if (m_scope == nullptr) m_scope = std::make_unique<WeaponScopeModel>();
  return *m_scope;
}

void QRNObjectWEAP::SetHasScope(bool on) {
  if (on) {
    m_data.m_flags |= kFlagHasScope;
    Scope();
  } else {
    // Clearing the flag keeps the scope model in memory, so switching it on again brings back the
    // same model. SaveData leaves the model out while the flag is clear, and FreeScopeModel is the
    // call that discards it.
    m_data.m_flags &= ~kFlagHasScope;
  }
}

void QRNObjectWEAP::SetScopeEffect(QRNForm* shader) {
  WeaponScopeModel& scope = Scope();
  ObjectFormLinks::Replace(scope.m_effect, shader, this);
  // The pending ID has to go together with the old pointer. If it stayed after the shader was set
  // to null, ResolveReferences would find a null pointer with an ID and bring the old shader back.
  // The other link setters clear their IDs for the same reason.
  scope.m_effectID = 0;
}

void QRNObjectWEAP::FreeScopeModel() {
  if (m_scope == nullptr) return;
  // The link is released through Replace before the struct is destroyed, because the weapon lives
  // on here and must not stay listed as a user of a shader it no longer holds.
  ObjectFormLinks::Replace(m_scope->m_effect, nullptr, this);
  m_scope.reset();
}

uint32_t QRNObjectWEAP::GetSoundID(Sound which) const {
  // A slot out of range gives 0, the same answer as an empty slot; SaveData writes nothing for 0.
  return which < kSoundCount ? ObjectFormLinks::IDOf(m_sounds[which], m_soundIDs[which]) : 0;
}

void QRNObjectWEAP::SetSound(Sound which, QRNForm* sound) {
  if (which >= kSoundCount) return;
  ObjectFormLinks::Replace(m_sounds[which], sound, this);
  m_soundIDs[which] = 0;
}

void QRNObjectWEAP::SetImpactDataSet(QRNForm* set) {
  ObjectFormLinks::Replace(m_impactDataSet, set, this);
  m_impactDataSetID = 0;
}

void QRNObjectWEAP::SetFirstPersonObject(QRNForm* object) {
  ObjectFormLinks::Replace(m_firstPersonObject, object, this);
  m_firstPersonObjectID = 0;
}

uint32_t QRNObjectWEAP::GetTemplateID() const { return ObjectFormLinks::IDOf(m_template, m_templateID); }

void QRNObjectWEAP::SetTemplate(QRNObjectWEAP* weapon) {
  // Replace works on a QRNForm pointer, while m_template has the weapon type, so the swap is done
  // on a local and the typed pointer is stored afterwards.
  QRNForm* slot = m_template;
  ObjectFormLinks::Replace(slot, weapon, this);
  m_template = weapon;
  m_templateID = 0;
}

const char* QRNObjectWEAP::GetAnimationTypeName(int32_t type) {
  // Null marks a type without a name, such as -1. GetObjectTypeName turns that into an empty
  // string for callers that need text.
  return type >= 0 && type < kAnimationTypeCount ? kWeaponAnimationTypeNames[type] : nullptr;
}

const char* QRNObjectWEAP::GetObjectTypeName() const {
  const char* name = GetAnimationTypeName(m_data.m_animationType);
  return name != nullptr ? name : "";
}

const QXFixedString& QRNObjectWEAP::GetWeaponBoneName(uint32_t type) {
  static const QXFixedString empty;
  // Built on the first call and then kept, because the names come from the FixedStrings singleton.
  // Types 5 and 6 share the back bone, and 0 and 8 the plain weapon bone. Entry 9 is empty, and
  // larger numbers give the same empty string, which also covers a type of -1 passed as unsigned.
  static const std::array<QXFixedString, 10> bones = [] {
    const FixedStrings& names = FixedStrings::GetSingleton();
    const uint32_t entries[9] = {FixedStrings::kWeapon,      FixedStrings::kWeaponSword, FixedStrings::kWeaponDagger,
                                 FixedStrings::kWeaponAxe,   FixedStrings::kWeaponMace,  FixedStrings::kWeaponBack,
                                 FixedStrings::kWeaponBack,  FixedStrings::kWeaponBow,   FixedStrings::kWeapon};
    return std::to_array<QXFixedString>({names.Get(entries[0]), names.Get(entries[1]), names.Get(entries[2]),
                                         names.Get(entries[3]), names.Get(entries[4]), names.Get(entries[5]),
                                         names.Get(entries[6]), names.Get(entries[7]), names.Get(entries[8]),
                                         QXFixedString()});
  }();
  return type < 10 ? bones[type] : empty;
}

void QRNObjectWEAP::AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) {
  // A weapon flagged as not playable is left out without a warning.
  if ((m_data.m_flags & kFlagNotPlayable) != 0) return;
  QRNBoundObject::AddToContainer(collection, level, extra);
}

uint32_t QRNObjectWEAP::AnimationTypeOf(const QRNForm* form) {
  const auto* weapon = dynamic_cast<const QRNObjectWEAP*>(form);
  // The type is sign-extended before it becomes unsigned, so -1 comes back as 0xFFFFFFFF and not
  // 255. A form that is not a weapon gives 0, which is also the number of the first animation
  // type, so the result alone does not tell the two apart.
  return weapon != nullptr ? uint32_t(int32_t(weapon->m_data.m_animationType)) : 0;
}

// ---- DNAM and CRDT ----

void QRNObjectWEAP::ReadWeaponData(const uint8_t* data, uint32_t size, bool swapped, bool oldLayout) {
  // The block is zero-filled and the sub-record read into it, at most the
  // block's size; a shorter one leaves zeros (a zero reads the same in both orders).
  uint8_t block[kOldDataSize] = {};
  // The buffer has the old layout's size in both cases; this length limits how much of the
  // sub-record is copied, so extra bytes at its end are ignored.
  const uint32_t length = oldLayout ? kOldDataSize : kDataSize;
  if (data != nullptr) std::memcpy(block, data, std::min(size, length));
  const WeaponDataOffsets& at = oldLayout ? kWeaponOldDataOffsets : kWeaponDataOffsets;
  auto real = [&](uint32_t offset) { return WeaponFloatAt(block, offset, swapped); };
  auto word = [&](uint32_t offset) { return QRNRecordBuffer::GetUInt32(block + offset, swapped); };
  // Starting from a fresh object matters for the ranged block: it is assigned below just when it
  // differs from the defaults, so a block from an earlier read would otherwise survive.
  m_data = WeaponData();
  m_data.m_animationType = int8_t(block[0]);
  m_data.m_speed = real(at.m_speed);
  m_data.m_reach = real(at.m_reach);
  m_data.m_flags = block[at.m_flags];
  m_data.m_durability = block[at.m_durability];
  m_data.m_killMoveChance = block[at.m_killMove];
  m_data.m_attackAnimation = block[at.m_attackAnimation];
  m_data.m_embeddedValueIndex = block[at.m_embeddedIndex];
  m_data.m_minRange = real(at.m_minRange);
  m_data.m_maxRange = real(at.m_maxRange);
  m_data.m_onHit = word(at.m_onHit);
  // The field fills four bytes on disk but 16 bits in memory. Reading the whole word before
  // narrowing picks the low half correctly in either byte order; the upper half is dropped and
  // written back as zero.
  m_data.m_extendedFlags = uint16_t(word(at.m_extendedFlags));
  m_data.m_animationMultiplier = real(at.m_animationMultiplier);
  m_data.m_gatedValue = real(at.m_gated);
  m_data.m_skill = int32_t(word(at.m_skill));
  m_data.m_resistance = int32_t(word(at.m_resistance));
  m_data.m_stagger = oldLayout ? 1.0f : real(kWeaponStaggerOffset);
  WeaponRangedData ranged;
  ranged.m_sightFOV = real(at.m_sightFOV);
  ranged.m_fireRate = real(at.m_fireRate);
  ranged.m_rumbleLeft = real(at.m_rumbleLeft);
  ranged.m_rumbleRight = real(at.m_rumbleRight);
  ranged.m_rumbleDuration = real(at.m_rumbleDuration);
  ranged.m_attacksPerSecond = real(at.m_attacksPerSecond);
  ranged.m_projectile = block[at.m_projectile];
  // A block holding nothing but defaults is not kept. Nothing is lost by that, since
  // WriteWeaponData reads through Ranged and gets the same defaults.
  if (!ranged.IsDefault()) m_data.m_ranged = std::make_unique<WeaponRangedData>(ranged);
  // Numbers outside 6 to 23 for the skill and 39 to 45 for the resistance become -1. That includes
  // the 0 left by a DNAM that ends before these fields. A stored -1 is out of range too and so
  // stays -1 through load and save.
  if (m_data.m_skill < 6 || m_data.m_skill > 23) m_data.m_skill = -1;
  if (m_data.m_resistance < 39 || m_data.m_resistance > 45) m_data.m_resistance = -1;
}

void QRNObjectWEAP::WriteWeaponData(uint8_t (&out)[kDataSize], bool swapped) const {
  // The fields do not cover the whole block: bytes 14, 15 and 72 to 75, for example, belong to
  // none. SaveData passes an uninitialised buffer, so without this step stray stack bytes would be
  // written to the file.
  std::memset(out, 0, sizeof out);
  const WeaponDataOffsets& at = kWeaponDataOffsets;
  const WeaponRangedData& ranged = m_data.Ranged();
  auto real = [&](uint32_t offset, float value) { WeaponPutFloat(out, offset, value, swapped); };
  auto word = [&](uint32_t offset, uint32_t value) { QRNRecordBuffer::PutUInt32(out + offset, value, swapped); };
  out[0] = uint8_t(m_data.m_animationType);
  real(at.m_speed, m_data.m_speed);
  real(at.m_reach, m_data.m_reach);
  out[at.m_flags] = m_data.m_flags;
  out[at.m_durability] = m_data.m_durability;
  real(at.m_sightFOV, ranged.m_sightFOV);
  out[at.m_killMove] = m_data.m_killMoveChance;
  out[at.m_attackAnimation] = m_data.m_attackAnimation;
  out[at.m_projectile] = ranged.m_projectile;
  out[at.m_embeddedIndex] = m_data.m_embeddedValueIndex;
  real(at.m_minRange, m_data.m_minRange);
  real(at.m_maxRange, m_data.m_maxRange);
  word(at.m_onHit, m_data.m_onHit);
  word(at.m_extendedFlags, m_data.m_extendedFlags);
  real(at.m_animationMultiplier, m_data.m_animationMultiplier);
  real(at.m_fireRate, ranged.m_fireRate);
  real(at.m_rumbleLeft, ranged.m_rumbleLeft);
  real(at.m_rumbleRight, ranged.m_rumbleRight);
  real(at.m_rumbleDuration, ranged.m_rumbleDuration);
  real(at.m_gated, m_data.m_gatedValue);
  real(at.m_attacksPerSecond, ranged.m_attacksPerSecond);
  word(at.m_skill, uint32_t(m_data.m_skill));
  word(at.m_resistance, uint32_t(m_data.m_resistance));
  real(kWeaponStaggerOffset, m_data.m_stagger);
}

void QRNObjectWEAP::ReadCriticalData(const uint8_t* data, uint32_t size, bool swapped) {
  // The block starts as the defaults in the file's order, so that a short
  // sub-record keeps the defaults of its missing tail.
  uint8_t block[kCriticalSize] = {};
  // The layout is damage at 0, multiplier at 4, the on-death byte at 8 and the effect's ID at 12.
  // A CRDT of 8 bytes thus sets damage and multiplier and keeps an on-death value of 1 and an ID
  // of 0. The defaults are stored in the file's byte order because the whole block is decoded with
  // the same swap setting below.
  QRNRecordBuffer::PutUInt16(block, 0, swapped);
  WeaponPutFloat(block, 4, 1.0f, swapped);
  block[8] = 1;
  if (data != nullptr) std::memcpy(block, data, std::min(size, kCriticalSize));
  m_critical.m_damage = QRNRecordBuffer::GetUInt16(block, swapped);
  m_critical.m_multiplier = WeaponFloatAt(block, 4, swapped);
  m_critical.m_effectOnDeath = block[8];
  ObjectFormLinks::Replace(m_critical.m_effect, nullptr, this);
  // Only the ID is known at this point; ResolveReferences looks the form up later.
  m_critical.m_effectID = QRNRecordBuffer::GetUInt32(block + 12, swapped);
}

void QRNObjectWEAP::WriteCriticalData(uint8_t (&out)[kCriticalSize], bool swapped) const {
  std::memset(out, 0, sizeof out);
  QRNRecordBuffer::PutUInt16(out, m_critical.m_damage, swapped);
  WeaponPutFloat(out, 4, m_critical.m_multiplier, swapped);
  out[8] = m_critical.m_effectOnDeath;
  QRNRecordBuffer::PutUInt32(out + 12, ObjectFormLinks::IDOf(m_critical.m_effect, m_critical.m_effectID), swapped);
}

// ---- Load and save ----

bool QRNObjectWEAP::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeWEAP) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // The record's version picks the DNAM layout, not the size of the sub-record, so a short DNAM is
  // still read with the right offsets.
  const bool oldLayout = file->GetFormVersion() <= kWeaponOldDataVersion;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without a pointer counts as empty, so the size test in the MOD3 branch covers a null
    // pointer as well.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t id = 0;
    const auto sound = std::find(std::begin(kWeaponSoundCodes), std::end(kWeaponSoundCodes), code);
    // Some of the branches below call a loader as their condition: it takes the chunk if the code
    // is one of its own and returns true, which is why those branches have no body. Their place in
    // the chain matters, since a chunk taken there does not reach the tests after it.
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (QRNModel::IsModelChunk(code) || code == kWeaponMODS) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kICON) {
      QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
    } else if (code == kMICO) {
      VLTMessageIcon::LoadChunk(this, file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    } else if (code == kDATA) {
      LoadDataChunk(file, nullptr, 0);
    } else if (code == kWeaponEITM || code == kWeaponEAMT) {
      QRNEnchantableForm::LoadChunk(file);
    } else if (LoadOldEnchantmentChunk(code, data, size, swapped)) {
      // ENAM, ANAM
    } else if (code == kETYP) {
      VLTEquipType::LoadChunk(file);
    } else if (VLTBlockBashData::LoadChunk(file) || VLTPickupPutdownSounds::LoadChunk(file)) {
      // BIDS, BAMT, YNAM, ZNAM
    } else if (code == kWeaponMOD3) {
      if (size != 0) {
        // The chunk's bytes are not assumed to end in a zero. The string is built from the
        // explicit size and supplies its own terminator, so reading the path stops inside the
        // copy.
        const std::string text(reinterpret_cast<const char*>(data), size);
        Scope().m_model.SetModelPath(text.c_str());  // up to its first zero
      }
    } else if (code == kWeaponMO3T) {
      Scope().m_model.ReadTextureData(file);
    } else if (code == kWeaponEFSD) {
      if (file->GetChunkDataUInt32(&id)) {
        WeaponScopeModel& scope = Scope();
        // The pointer must be null for the new ID to count, because ResolveReferences skips a link
        // that already has a form. The link branches below follow the same order: clear through
        // the setter, which also zeroes the ID, then store the ID just read. If the ID cannot be
        // read, the old link stays.
        ObjectFormLinks::Replace(scope.m_effect, nullptr, this);
        scope.m_effectID = id;
      }
    } else if (code == kNNAM) {
      // A name that is too long is reported and then cut to fit; the weapon still loads.
      if (size >= kNodeNameBufferSize) {
        ReportAssertionFailure(__FILE__, __LINE__, "Authoring weapon embedded node exceeded expected limit");
      }
      // The name ends at its first zero and never runs past the buffer's last byte.
      char name[kNodeNameBufferSize] = {};
      std::memcpy(name, data, std::min(size, kNodeNameBufferSize - 1));
      // Assigned directly and not through SetEmbeddedNode, which would drop the name while the
      // embedded flag is clear. SaveData writes NNAM ahead of DNAM, so when the name is read the
      // flag has not arrived yet.
      m_embeddedNode = name;
    } else if (code == kINAM) {
      if (file->GetChunkDataUInt32(&id)) {
        SetImpactDataSet(nullptr);
        m_impactDataSetID = id;
      }
    } else if (code == kWNAM) {
      if (file->GetChunkDataUInt32(&id)) {
        SetFirstPersonObject(nullptr);
        m_firstPersonObjectID = id;
      }
    } else if (sound != std::end(kWeaponSoundCodes)) {
      if (file->GetChunkDataUInt32(&id)) {
        const auto which = Sound(sound - std::begin(kWeaponSoundCodes));
        SetSound(which, nullptr);
        m_soundIDs[which] = id;
      }
    } else if (code == kCNAM) {
      if (file->GetChunkDataUInt32(&id)) {
        SetTemplate(nullptr);
        m_templateID = id;
      }
    } else if (code == kVNAM) {
      // Levels 0 to 4 are accepted and a larger number becomes 1, the default from InitFormData. A
      // chunk that cannot be read leaves the level as it was.
      if (file->GetChunkDataUInt32(&id)) m_soundLevel = id <= 4 ? id : 1;
    } else if (code == kDNAM) {
      ReadWeaponData(data, size, swapped, oldLayout);
    } else if (code == kWeaponCRDT) {
      ReadCriticalData(data, size, swapped);
    }
  }
  // Done after the loop because a DNAM replaces the weapon data as a whole. In this place the rule
  // that the byte is not 0 also holds for a record that has no DNAM.
  if (GetProjectileByte() == 0) SetProjectileByte(1);
  if (m_data.m_animationType >= kAnimationTypeCount) {
    ReportWarning(WarningCategory::MasterFile, "Clearing invalid type on weapon '%s' (%08X).", GetFormEditorID(),
                  GetFormID());
    m_data.m_animationType = kHandToHandMelee;
  }
  return true;
}

void QRNObjectWEAP::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, kWeaponMODS);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  VLTMessageIcon::SaveChunk(this, kMICO);
  QRNEnchantableForm::Save();
  VLTDestructibleObjectForm::SaveChunks();
  VLTEquipType::SaveChunk();
  VLTBlockBashData::SaveChunks();
  SaveSounds();
  SaveKeywords();
  QRNDescription::SaveChunk();
  // Both tests are needed: the flag may be clear while a model is still held in memory, and it may
  // be set by DNAM on a record that brought no scope sub-records.
  if ((m_data.m_flags & kFlagHasScope) != 0 && m_scope != nullptr) {
    m_scope->m_model.SaveModelChunks(kWeaponMOD3, kWeaponMO3T);
    const uint32_t effect = ObjectFormLinks::IDOf(m_scope->m_effect, m_scope->m_effectID);
    // A link whose ID is 0 gets no sub-record, here and for the links below. The critical effect
    // is different: its ID is a field inside CRDT and is written even when it is 0.
    if (effect != 0) AddUInt32Chunk(kWeaponEFSD, effect, false);
  }
  // The text pointer is tested before its first character, since it can be null for a name that
  // was not set.
  if (m_embeddedNode.c_str() != nullptr && m_embeddedNode.c_str()[0] != '\0') {
    AddStringChunk(kNNAM, m_embeddedNode.c_str(), false, false);
  }
  const uint32_t impact = ObjectFormLinks::IDOf(m_impactDataSet, m_impactDataSetID);
  if (impact != 0) AddUInt32Chunk(kINAM, impact, false);
  const uint32_t firstPerson = ObjectFormLinks::IDOf(m_firstPersonObject, m_firstPersonObjectID);
  if (firstPerson != 0) AddUInt32Chunk(kWNAM, firstPerson, false);
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    const uint32_t id = GetSoundID(Sound(i));
    if (id != 0) AddUInt32Chunk(kWeaponSoundCodes[i], id, false);
  }
  SaveDataChunk(nullptr, 0);
  const bool swapped = IsByteSwappedSave();
  uint8_t block[kDataSize];
  WriteWeaponData(block, swapped);
  // Written in the current layout even if the weapon was read from the old one, so its fields move
  // to their new offsets on the first save.
  AddChunk(kDNAM, block, kDataSize);
  uint8_t critical[kCriticalSize];
  WriteCriticalData(critical, swapped);
  AddChunk(kWeaponCRDT, critical, kCriticalSize);
  AddUInt32Chunk(kVNAM, m_soundLevel, false);
  const uint32_t weaponTemplate = GetTemplateID();
  if (weaponTemplate != 0) AddUInt32Chunk(kCNAM, weaponTemplate, false);
  EndRecord();
}

// ---- After loading ----

QRNObjectWEAP* QRNObjectWEAP::GetNamedTemplate() const {
  // Gives the template by pointer, or by the pending ID before InitItem has resolved it, without
  // storing what it finds. An ID that names something other than a weapon gives null.
  if (m_template != nullptr || m_templateID == 0) return m_template;
  return dynamic_cast<QRNObjectWEAP*>(ObjectFormLinks::Find(this, m_templateID, kFormTypeWEAP));
}

bool QRNObjectWEAP::TemplateChainLoops() const {
  // Following pending IDs is what makes the test work during InitItem. Say weapon A has just
  // resolved its template B, while B still holds just the ID of A. Pointers alone would end the
  // walk at B; InitItem would then initialise B, which would initialise A again, and so on without
  // end.
  return TemplateChain::FindLoop(this, [](const QRNObjectWEAP* weapon) { return weapon->GetNamedTemplate(); }) != nullptr;
}

bool QRNObjectWEAP::TemplateChainReaches(const QRNObjectWEAP* start, const QRNForm* target) {
  return TemplateChain::Reaches(start, target, [](const QRNObjectWEAP* weapon) { return weapon->GetNamedTemplate(); });
}

QRNFile* QRNObjectWEAP::GetLastFile() const {
  // The end of the template chain; a chain that loops has none, the weapon's own stands.
  const QRNObjectWEAP* last = TemplateChain::Last(this, [](const QRNObjectWEAP* weapon) { return weapon->m_template; });
  // The call names the base class on purpose. The last weapon in a chain is its own end, so a
  // virtual call would come back to this method with the same weapon and recurse forever. The walk
  // uses resolved pointers alone, so before InitItem a weapon with a pending template answers for
  // itself.
  return last->QRNBoundObject::GetLastFile();
}

void QRNObjectWEAP::InitItem() {
  // A weapon may be initialised early by another one that uses it as a template; its own later
  // turn then ends here, so links are not resolved twice.
  if (IsInitialized()) return;
  // 1. The enchantment.
  QRNEnchantableForm::InitItem(this);
  // 2. The template.
  uint32_t id = 0;
  if (m_template == nullptr && m_templateID != 0) {
    QRNForm* found = ObjectFormLinks::Resolve(this, m_templateID, kFormTypeWEAP, id);
    m_template = dynamic_cast<QRNObjectWEAP*>(found);
    if (m_template == nullptr) {
      // Resolve has listed this weapon as a user of the form it found. If that form is not a
      // weapon, no link to it is kept, so the entry is taken back.
      if (found != nullptr) found->RemoveFormUser(this);
      ReportWarning(WarningCategory::MasterFile, "Could not find template (%08X) in init for '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // Cleared whether or not the template was found, so from here on the pointer alone says if
    // there is one, and a later save does not repeat an ID that led nowhere.
    m_templateID = 0;
  }
  // A template chain that comes back to a weapon it passed has no data to
  // take: the weapon keeps its template as read and resolves its own data.
  if (m_template != nullptr && TemplateChainLoops()) {
    ReportWarning(WarningCategory::MasterFile, "template '%s' (%08X) is invalid for weapon '%s' (%08X) [Looping].",
                  m_template->GetFormEditorID(), m_template->GetFormID(), GetFormEditorID(), GetFormID());
  } else if (m_template != nullptr) {
    // 3. A templated weapon takes the template's data and resolves nothing of its own.
    if (!m_template->IsInitialized()) m_template->InitItem();
    // The template has to be initialised by now, because its links and values are copied as they
    // stand. If C is based on B and B on A, initialising C first makes B take A's data, and C then
    // copies the finished result from B.
    TakeTemplateData();
    SetInitialized(true);
    // Leaving here skips the component setup and the corrections of step 7 for this weapon. The
    // enchantment is not part of the template's data, which is why it was handled before this
    // branch.
    return;
  }
  // 4. Components.
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  VLTPickupPutdownSounds::InitItem(this);
  VLTEquipType::InitItem(this);
  VLTBlockBashData::InitItem(this);
  InitScriptsPanel(this);
  AddFormUses(this);
  // 5-6. The references.
  ResolveReferences();
  // 7. Values of 0 or less are raised to 1.
  if (m_data.m_speed <= 0.0f) m_data.m_speed = 1.0f;
  if (m_data.m_animationMultiplier <= 0.0f) m_data.m_animationMultiplier = 1.0f;
  if (m_data.m_reach <= 0.0f) {
    // Reported before the correction, so that the message shows the value that was read.
    ReportWarning(WarningCategory::MasterFile, "Bad reach value (%0.2f) found for weapon '%s' (%08X).",
                  double(m_data.m_reach), GetFormEditorID(), GetFormID());
    m_data.m_reach = 1.0f;
  }
  SetInitialized(true);
}

void QRNObjectWEAP::ResolveReferences() {
  uint32_t id = 0;
  if (m_scope != nullptr && m_scope->m_effect == nullptr && m_scope->m_effectID != 0) {
    m_scope->m_effect = ObjectFormLinks::Resolve(this, m_scope->m_effectID, kFormTypeEFSH, id);
    if (m_scope->m_effect == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find scope effect (%08X) on weapon '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // The ID is spent even when the lookup failed. The warning has already been given, and a
    // second pass would find nothing left to resolve. The sound loop below works the same way.
    m_scope->m_effectID = 0;
  }
  ObjectFormLinks::ResolveSlot(this, m_critical.m_effect, m_critical.m_effectID, kFormTypeSPEL,
      "Could not find Spell Item (%08X) on weapon '%s' (%08X).");
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    if (m_sounds[i] != nullptr || m_soundIDs[i] == 0) continue;
    // Sounds have their own resolver, which takes no form type, and each slot has its own message,
    // so they are handled in a loop here and not through ResolveSlot.
    m_sounds[i] = ObjectFormLinks::ResolveSound(this, m_soundIDs[i], id);
    if (m_sounds[i] == nullptr) {
      ReportWarning(WarningCategory::MasterFile, kWeaponSoundMissing[i], id, GetFormEditorID(), GetFormID());
    }
    m_soundIDs[i] = 0;
  }
  ObjectFormLinks::ResolveSlot(this, m_impactDataSet, m_impactDataSetID, kFormTypeIPDS,
      "Could not find impact data set (%08X) for weapon '%s' (%08X).");
  ObjectFormLinks::ResolveSlot(this, m_firstPersonObject, m_firstPersonObjectID, kFormTypeSTAT,
      "Could not find 1st person model object (%08X) for weapon '%s' (%08X).");
}

void QRNObjectWEAP::TakeTemplateData() {
  QRNObjectWEAP* source = m_template;
  // These tests make the method harmless by itself: a missing template, a weapon that names itself
  // or a chain that loops changes nothing.
  if (source == nullptr || source == this || TemplateChainLoops()) return;
  // Each cast selects one component of the source, as every component brings its own
  // CopyComponent. The full name, the scripts and the enchantment are not in this list, so a
  // templated weapon keeps its own.
  QRNModelTextureSwap::CopyComponent(static_cast<QRNModelTextureSwap*>(source));
  QRNIcon::CopyComponent(static_cast<QRNIcon*>(source));
  QRNWeightForm::CopyComponent(static_cast<QRNWeightForm*>(source));
  QRNAttackDamageForm::CopyComponent(static_cast<QRNAttackDamageForm*>(source));
  VLTDestructibleObjectForm::CopyComponent(static_cast<VLTDestructibleObjectForm*>(source));
  VLTEquipType::CopyComponent(static_cast<VLTEquipType*>(source));
  VLTMessageIcon::CopyComponent(static_cast<VLTMessageIcon*>(source));
  VLTPickupPutdownSounds::CopyComponent(static_cast<VLTPickupPutdownSounds*>(source));
  VLTBlockBashData::CopyComponent(static_cast<VLTBlockBashData*>(source));
  VLTKeywordForm::CopyComponent(static_cast<VLTKeywordForm*>(source));
  QRNDescription::CopyComponent(static_cast<QRNDescription*>(source));
  CopyWeaponData(source);
}

// Copies the fields that belong to the weapon itself, for both TakeTemplateData and CopyForm. The
// template link is left out on purpose: a weapon taking its template's data must go on pointing to
// that template and not to the template's own one. CopyForm copies the link separately.
void QRNObjectWEAP::CopyWeaponData(QRNObjectWEAP* other) {
  if (other == nullptr || other == this) return;
  m_embeddedNode = other->m_embeddedNode;
  if (other->m_scope != nullptr) {
    WeaponScopeModel& scope = Scope();
    scope.m_model.CopyComponent(&other->m_scope->m_model);
    ObjectFormLinks::Replace(scope.m_effect, other->m_scope->m_effect, this);
    scope.m_effectID = other->m_scope->m_effectID;
  } else {
    // A scope model the dialog freed stays freed when the working copy is committed.
    FreeScopeModel();
  }
  // Pointer and pending ID are copied as a pair, so a source that has not been through InitItem
  // hands on its unresolved links, and this weapon can resolve them later.
  ObjectFormLinks::Replace(m_impactDataSet, other->m_impactDataSet, this);
  m_impactDataSetID = other->m_impactDataSetID;
  ObjectFormLinks::Replace(m_firstPersonObject, other->m_firstPersonObject, this);
  m_firstPersonObjectID = other->m_firstPersonObjectID;
  m_data.CopyFrom(other->m_data);
  ObjectFormLinks::Replace(m_critical.m_effect, other->m_critical.m_effect, this);
  m_critical.m_effectID = other->m_critical.m_effectID;
  m_critical.m_multiplier = other->m_critical.m_multiplier;
  m_critical.m_damage = other->m_critical.m_damage;
  m_critical.m_effectOnDeath = other->m_critical.m_effectOnDeath;
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::Replace(m_sounds[i], other->m_sounds[i], this);
    m_soundIDs[i] = other->m_soundIDs[i];
  }
  m_soundLevel = other->m_soundLevel;
}

void QRNObjectWEAP::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectWEAP*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  CopyWeaponData(other);
  SetTemplate(other->m_template);
  // Has to follow SetTemplate, which sets the pending ID to 0.
  m_templateID = other->m_templateID;
  CopyScriptsFrom(this, other);
}

void QRNObjectWEAP::CollectFormAssetPaths(QXTArray<QXFixedString>& paths) {
  if (m_scope != nullptr) m_scope->m_model.CollectAssetPaths(paths);
}

// Returns true at the first difference found. A form that is not a weapon, or null, counts as
// different.
bool QRNObjectWEAP::IsDifferentForm(QRNForm* other) {
  auto* weapon = dynamic_cast<QRNObjectWEAP*>(other);
  if (weapon == nullptr || CompareComponents(weapon) || ScriptsDiffer(this, weapon)) return true;
  // A scope model on one side alone is a difference, even with the scope flag clear. Past this
  // test both sides have one or neither does, so the next line needs to check just one of them.
  if ((m_scope == nullptr) != (weapon->m_scope == nullptr)) return true;
  if (weapon->m_scope != nullptr && m_scope->m_model.CompareComponent(&weapon->m_scope->m_model)) return true;
  // Links are compared by ID and not by pointer, so a weapon still holding a pending ID equals one
  // whose link to the same form is already resolved.
  auto effectOf = [](const QRNObjectWEAP* w) {
    return w->m_scope != nullptr ? ObjectFormLinks::IDOf(w->m_scope->m_effect, w->m_scope->m_effectID) : 0u;
  };
  if (effectOf(this) != effectOf(weapon)) return true;
  if (ObjectFormLinks::IDOf(m_impactDataSet, m_impactDataSetID) !=
          ObjectFormLinks::IDOf(weapon->m_impactDataSet, weapon->m_impactDataSetID) ||
      ObjectFormLinks::IDOf(m_firstPersonObject, m_firstPersonObjectID) !=
          ObjectFormLinks::IDOf(weapon->m_firstPersonObject, weapon->m_firstPersonObjectID)) {
    return true;
  }
  if (!(m_data == weapon->m_data)) return true;
  if (ObjectFormLinks::IDOf(m_critical.m_effect, m_critical.m_effectID) !=
          ObjectFormLinks::IDOf(weapon->m_critical.m_effect, weapon->m_critical.m_effectID) ||
      WeaponFloatsDiffer(m_critical.m_multiplier, weapon->m_critical.m_multiplier) ||
      m_critical.m_damage != weapon->m_critical.m_damage ||
      m_critical.m_effectOnDeath != weapon->m_critical.m_effectOnDeath) {
    return true;
  }
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    if (GetSoundID(Sound(i)) != weapon->GetSoundID(Sound(i))) return true;
  }
  return m_soundLevel != weapon->m_soundLevel || GetTemplateID() != weapon->GetTemplateID();
}

// ---- Reference bookkeeping ----

template <typename F>
void QRNObjectWEAP::ForEachReference(F&& visit) const {
  // Null pointers are visited too, so a visitor has to allow for them; IDs still waiting to be
  // resolved are not visited. A new link needs a line here and another in RemoveFormReferences,
  // which keeps its own list because it changes the pointers.
  visit(m_scope != nullptr ? m_scope->m_effect : nullptr, "ScopeEffect (%08X) '%s', ");
  visit(m_critical.m_effect, "CriticalEffect (%08X) '%s', ");
  visit(m_impactDataSet, "ImpactDataSet (%08X) '%s', ");
  visit(m_firstPersonObject, "1st Person Object (%08X) '%s', ");
  for (uint32_t i = 0; i < kSoundCount; ++i) visit(m_sounds[i], kWeaponSoundReports[i]);
  visit(m_template, "template (%08X) '%s', ");
}

void QRNObjectWEAP::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    // Set to null directly and not through Replace, since the form on the other end is itself
    // being deleted. All slots are checked without stopping at a match, because one form can fill
    // several, such as one sound used for both equip and unequip.
    if (m_scope != nullptr && m_scope->m_effect == deletedForm) m_scope->m_effect = nullptr;
    if (m_critical.m_effect == deletedForm) m_critical.m_effect = nullptr;
    if (m_impactDataSet == deletedForm) m_impactDataSet = nullptr;
    if (m_firstPersonObject == deletedForm) m_firstPersonObject = nullptr;
    for (QRNForm*& sound : m_sounds) {
      if (sound == deletedForm) sound = nullptr;
    }
    if (m_template == deletedForm) m_template = nullptr;
  }
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

bool QRNObjectWEAP::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  bool ok = true;
  ForEachReference([&](QRNForm* form, const char*) {
    // The visitor cannot end the walk, so testing ok first skips the remaining checks after the
    // first failure.
    if (ok && form != nullptr && !CanCheckInReference(form, this, list)) ok = false;
  });
  return ok;
}

void QRNObjectWEAP::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  // Unlike the check above, this does not stop at the first failure, so the message can name
  // several forms.
  ForEachReference([&](QRNForm* form, const char* format) {
    ObjectFormLinks::AppendFailing(form, this, list, format, message);
  });
}

namespace {

// Sneak attack multipliers and stagger by weapon kind.
constexpr GameSettingTableEntry kWeaponGameSettings[] = {
    FloatGameSetting("fCombatSneakHandMult", 1.0f),
    FloatGameSetting("fCombatSneak1HSwordMult", 2.0f),
    FloatGameSetting("fCombatSneak1HDaggerMult", 2.0f),
    FloatGameSetting("fCombatSneak1HAxeMult", 2.0f),
    FloatGameSetting("fCombatSneak1HMaceMult", 2.0f),
    FloatGameSetting("fCombatSneak2HSwordMult", 1.0f),
    FloatGameSetting("fCombatSneak2HAxeMult", 1.0f),
    FloatGameSetting("fCombatSneakBowMult", 2.0f),
    FloatGameSetting("fCombatSneakStaffMult", 1.0f),
    FloatGameSetting("fStaggerDaggerAR", 5.0f),
    FloatGameSetting("fStagger1WeapAR", 10.0f),
    FloatGameSetting("fStagger2WeapAR", 15.0f),
    FloatGameSetting("fStaggerBowAR", 5.0f),
};
// Evaluated while compiling, so a table that the check rejects stops the build and does not
// surface at run time.
static_assert(IsGameSettingTableSound(kWeaponGameSettings));

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run and the
// caller has nothing to free.
std::span<const GameSettingTableEntry> WeaponGameSettings() { return kWeaponGameSettings; }
