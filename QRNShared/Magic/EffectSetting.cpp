/*
 * Implements one kind of form, a magic effect, from reading its record to listing it among the
 * other effects. Load stores form links as plain IDs, since the forms they name may not exist yet;
 * InitItem later turns them into pointers, so it has to run once the other forms are loaded. Two
 * offset tables drive both the reading and the writing of the DATA block, and a third table
 * describes each archetype. The getters return effective values, which flags or reference effects
 * can override, and comparison relies on them. An engine-wide list, separate from construction,
 * supports bulk initialising, deleting and filtered listing.
 */
#include "QRNShared/Magic/EffectSetting.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kEffectESCE = MakeChunkID("ESCE");
constexpr uint32_t kEffectSNDD = MakeChunkID("SNDD");
constexpr uint32_t kEffectCTDA = MakeChunkID("CTDA");
// A 32-bit sound kind followed by a 32-bit sound form ID.
constexpr uint32_t kEffectSoundPairSize = 8;
// Above this many bytes of sound pairs a record is reported (six kinds fit).
constexpr uint32_t kEffectSoundDataLimit = 55;
// Highest actor value ValidateActorValues accepts; the valid range is 0 to 163, both ends
// included.
constexpr int32_t kEffectLastActorValue = 163;

// Indexed directly by the archetype number stored in DATA, so the row order is part of the file
// format: archetype 5 must stay "Dual Value Modifier". A new row belongs at the end together with
// a larger kArchetypeCount; a count without its row would leave a null name for GetObjectTypeName
// to return. A 0 in the last column means the archetype has no associated form.
constexpr EffectArchetype kEffectArchetypes[EffectSetting::kArchetypeCount] = {
    {"Value Modifier", 0x9A, -1, 0},
    {"Script", 0x4, -1, 19},
    {"Dispel", 0x0, -1, 0},
    {"Cure Disease", 0x0, -1, 0},
    {"Absorb", 0x2, -1, 0},
    {"Dual Value Modifier", 0x9A, -1, 0},
    {"Calm", 0x2, 0, 0},
    {"Demoralize", 0x2, 1, 0},
    {"Frenzy", 0x2, 0, 0},
    {"Disarm", 0x0, -1, 0},
    {"Command Summoned", 0x0, -1, 0},
    {"Invisibility", 0x22, 54, 0},
    {"光照", 0x104, -1, 31},
    {"Darkness", 0x1, -1, 0},
    {"Night Eye", 0x3, 55, 0},
    {"Lock", 0x0, -1, 0},
    {"Open", 0x0, -1, 0},
    {"Bound Weapon", 0x94, -1, 41},
    {"Summon Creature", 0x94, -1, 43},
    {"Detect Life", 0x80, -1, 0},
    {"Telekinesis", 0x80, -1, 0},
    {"Paralysis", 0x12, 53, 0},
    {"Reanimate", 0x280, -1, 0},
    {"Soul Trap", 0x0, -1, 0},
    {"Turn Undead", 0x2, 1, 0},
    {"Guide", 0x4, -1, 51},
    {"Werewolf Feed", 0x0, -1, 0},
    {"Cure Paralysis", 0x0, -1, 0},
    {"Cure Addiction", 0x0, -1, 0},
    {"Cure Poison", 0x0, -1, 0},
    {"Concussion", 0x0, -1, 0},
    {"Value and Parts", 0x12, -1, 0},
    {"Accum. Magnitude", 0x9A, -1, 0},
    {"击倒", 0x0, -1, 0},
    {"Peak Value Modifier", 0x8E, -1, 4},
    {"Cloak", 0x4, -1, 22},
    {"Werewolf", 0x4, -1, 14},
    {"Slow Time", 0x4, -1, 19},
    {"Rally", 0x2, 1, 0},
    {"Enhance Weapon", 0x6, 85, 21},
    {"Spawn Hazard", 0x4, -1, 51},
    {"Etherealize", 0x0, -1, 0},
    {"Banish", 0x2, 1, 0},
    {"Spawn Scripted Ref", 0x44, -1, 19},
    {"Disguise", 0x0, -1, 0},
};

// Each form reference of DATA: where it sits, which member holds it, the
// form type it must have (0: any) and the warning when it is not found.
// Effect shaders, art objects, impact data sets, perks and spells read from
// files have no class yet: their form type is tested.
struct EffectReferenceField {
  // Byte offset of the 32-bit form ID inside the DATA block.
  uint32_t m_offset;
  // Pointer to member, so that one loop can reach each link of any EffectSettingData.
  QRNForm* EffectSettingData::*m_member;
  uint8_t m_formType;
  // A printf-style format: it takes the ID that was not found, then the name and the ID of this
  // effect, in that order.
  const char* m_missing;
};
// Row i describes Reference i, because Slot and m_referenceIDs use the same index; the rows must
// therefore follow the order of the enum and not the order of the offsets (116 stands before 100).
// A Reference added without a row would get a null member pointer, which Slot would then
// dereference.
constexpr EffectReferenceField kEffectReferenceFields[EffectSetting::kReferenceCount] = {
    {8, &EffectSettingData::m_associatedForm, 0,
     "Could not find associated form (%08X) for magic effect '%s' (%08X)."},
    {24, &EffectSettingData::m_castingLight, kFormTypeLIGH, "Could not find light (%08X) for magic effect '%s' (%08X)."},
    {32, &EffectSettingData::m_hitShader, kFormTypeEFSH,
     "Could not find effect shader (%08X) for magic effect '%s' (%08X)."},
    {36, &EffectSettingData::m_enchantShader, kFormTypeEFSH,
     "Could not find enchant effect shader (%08X) for magic effect '%s' (%08X)."},
    {72, &EffectSettingData::m_projectile, kFormTypePROJ,
     "Could not find Projectile Base (%08X) for magic effect '%s' (%08X)."},
    {76, &EffectSettingData::m_explosion, kFormTypeEXPL,
     "Could not find Explosion Base (%08X) for magic effect '%s' (%08X)."},
    {92, &EffectSettingData::m_castingArt, kFormTypeARTO,
     "Could not find Casting Art Object (%08X) for magic effect '%s' (%08X)."},
    {96, &EffectSettingData::m_hitEffectArt, kFormTypeARTO,
     "Could not find Hit Effect Art Object (%08X) for magic effect '%s' (%08X)."},
    {116, &EffectSettingData::m_enchantArt, kFormTypeARTO,
     "Could not find Enchant Effect Art Object (%08X) for magic effect '%s' (%08X)."},
    {100, &EffectSettingData::m_impactDataSet, kFormTypeIPDS,
     "Could not find Impact Data Set (%08X) for magic effect '%s' (%08X)."},
    {108, &EffectSettingData::m_dualCastData, kFormTypeDUAL,
     "Could not find Dual Cast Data (%08X) for magic effect '%s' (%08X)."},
    {120, &EffectSettingData::m_hitVisuals, kFormTypeRFCT,
     "Could not find Reference Effect (%08X) for magic effect '%s' (%08X)."},
    {124, &EffectSettingData::m_enchantVisuals, kFormTypeRFCT,
     "Could not find Reference Effect (%08X) for magic effect '%s' (%08X)."},
    {128, &EffectSettingData::m_equipAbility, kFormTypeSPEL,
     "Could not find Equip Ability (%08X) for magic effect '%s' (%08X)."},
    {136, &EffectSettingData::m_perk, kFormTypePERK, "Could not find Perk (%08X) for magic effect '%s' (%08X)."},
    {132, &EffectSettingData::m_imageSpaceModifier, kFormTypeIMAD,
     "Could not find image space modifier (%08X) for magic effect '%s' (%08X)."},
};

// The other fields of DATA, 32 bits each (the u16 pair at 20 is read apart).
struct EffectWordField {
  uint32_t m_offset;
  // Exactly one of the three member pointers is set in each row. It tells ReadData and WriteData
  // whether the 32 bits are unsigned, signed or the bit pattern of a float.
  uint32_t EffectSettingData::*m_unsigned;
  int32_t EffectSettingData::*m_signed;
  float EffectSettingData::*m_float;
};
// Together with the 16 references and the u16 pair at 20, these 21 words cover bytes 0 to 151 with
// no gap or overlap (38 * 4 = 152). A field changed here changes reading and writing alike, so the
// two cannot drift apart.
constexpr EffectWordField kEffectWordFields[] = {
    {0, &EffectSettingData::m_flags, nullptr, nullptr},
    {4, nullptr, nullptr, &EffectSettingData::m_baseCost},
    {12, nullptr, &EffectSettingData::m_magicSkill, nullptr},
    {16, nullptr, &EffectSettingData::m_resistValue, nullptr},
    {28, nullptr, nullptr, &EffectSettingData::m_taperWeight},
    {40, nullptr, &EffectSettingData::m_minimumSkillLevel, nullptr},
    {44, nullptr, &EffectSettingData::m_spellmakingArea, nullptr},
    {48, nullptr, nullptr, &EffectSettingData::m_spellmakingCastingTime},
    {52, nullptr, nullptr, &EffectSettingData::m_taperCurve},
    {56, nullptr, nullptr, &EffectSettingData::m_taperDuration},
    {60, nullptr, nullptr, &EffectSettingData::m_secondActorValueWeight},
    {64, &EffectSettingData::m_archetype, nullptr, nullptr},
    {68, nullptr, &EffectSettingData::m_actorValue, nullptr},
    {80, &EffectSettingData::m_castingType, nullptr, nullptr},
    {84, &EffectSettingData::m_delivery, nullptr, nullptr},
    {88, nullptr, &EffectSettingData::m_secondActorValue, nullptr},
    {104, nullptr, nullptr, &EffectSettingData::m_skillUsageMultiplier},
    {112, nullptr, nullptr, &EffectSettingData::m_dualCastScale},
    {140, &EffectSettingData::m_castingSoundLevel, nullptr, nullptr},
    {144, nullptr, nullptr, &EffectSettingData::m_scriptAIFrequency},
    {148, nullptr, nullptr, &EffectSettingData::m_scriptAIDelay},
};

// Made on first use and never destroyed: settings may still leave it while the program exits.
QXSimpleList<EffectSetting*>& EffectSettingList() {
  // The list object is created inside a function, so it exists even when a setting is added during
  // static initialisation.
  static auto* list = new QXSimpleList<EffectSetting*>();
  return *list;
}

// Inserts setting into result: at the front, or sorted before the first
// entry whose full name is not smaller.
void InsertListedEffect(std::vector<EffectSetting*>& result, EffectSetting* setting, bool sorted) {
  // The engine list has its newest entry first, so inserting each one at the front turns it round:
  // effects added as A, B, C are listed C, B, A and come out as A, B, C.
  if (!sorted) {
    result.insert(result.begin(), setting);
    return;
  }
  // An effect without a full name sorts as an empty string, ahead of the named ones; strcmp must
  // not be given null.
  const char* name = setting->GetFullName() != nullptr ? setting->GetFullName() : "";
  auto at = std::find_if(result.begin(), result.end(), [name](const EffectSetting* other) {
    const char* otherName = other->GetFullName() != nullptr ? other->GetFullName() : "";
    // The order is by byte value and case counts, so "Zap" comes before "alarm". Because >= stops
    // at an equal name, the effect visited later goes in front of its namesakes, which again gives
    // the order in which they were added.
    return std::strcmp(otherName, name) >= 0;  // strcmp compares bytes as unsigned characters
  });
  // result has to be sorted already, which holds as long as each insertion into it uses the same
  // sorted argument.
  result.insert(at, setting);
}

}  // namespace

// ---- The archetype table ----

const EffectArchetype* EffectSetting::GetArchetypeEntry(uint32_t archetype) {
  // The archetype comes unchecked from the record, so a number past the table gives null and
  // callers have to test for it.
  return archetype < kArchetypeCount ? &kEffectArchetypes[archetype] : nullptr;
}

uint32_t EffectSetting::GetArchetypeFlags(uint32_t archetype) {
  // An unknown archetype has no flags, so ValidateActorValues leaves its actor values alone.
  return archetype < kArchetypeCount ? kEffectArchetypes[archetype].m_flags : 0;
}

bool EffectSetting::IsBarrierProjectile(const QRNForm* form) {
  if (form == nullptr || form->GetFormType() != kFormTypePROJ) return false;
  // The form type is tested first as the cheap check; the cast then guards against a form that
  // carries the projectile type but is of another class.
  const auto* projectile = dynamic_cast<const VLTProjectile*>(form);
  return projectile != nullptr && projectile->GetProjectileType() == VLTProjectile::kTypeBarrier;
}

// ---- Construction ----

EffectSetting::EffectSetting() {
  // Construction does not enter the effect in the engine-wide list; AddEffectSettingToList does
  // that separately.
  SetFormType(kFormTypeMGEF);
  QRNFullName::InitComponent();
  VLTMenuDisplayObject::InitComponent();
  m_conditions.SetOwner(this);
}

EffectSetting::~EffectSetting() {
  // Does nothing for an effect that was never listed or was already taken off, which
  // DeleteAllEffectSettings depends on. Without this call the list would keep a pointer to a
  // destroyed effect.
  RemoveEffectSettingFromList(this);
  ClearCounterEffects();
}

void EffectSetting::InitFormData() {}

void EffectSetting::FreeFormData() {
  // Empties only what a record adds to piece by piece. The form references are not touched here;
  // ReadData resets them when it reads DATA.
  m_sounds.clear();
  ClearCounterEffects();
  m_conditions.ClearAllItems();
}

void EffectSetting::ClearCounterEffects() {
  // The list does not own the effects in it, so only the pointers are dropped. Resolved effects,
  // waiting IDs and the count are cleared together because the count stands for both.
  m_counterEffects.RemoveAll();
  m_counterEffectIDs.clear();
  m_data.m_counterEffectCount = 0;
}

// No range check here: callers make sure that which is below kReferenceCount.
QRNForm*& EffectSetting::Slot(Reference which) { return m_data.*kEffectReferenceFields[which].m_member; }
QRNForm* const& EffectSetting::Slot(Reference which) const { return m_data.*kEffectReferenceFields[which].m_member; }

QRNForm* EffectSetting::GetReference(Reference which) const { return which < kReferenceCount ? Slot(which) : nullptr; }

uint32_t EffectSetting::GetReferenceID(Reference which) const {
  // Works before and after InitItem, because it is given both the resolved form and the ID that
  // may still be waiting.
  return which < kReferenceCount ? ObjectFormLinks::IDOf(Slot(which), m_referenceIDs[which]) : 0;
}

void EffectSetting::SetReference(Reference which, QRNForm* form) {
  if (which >= kReferenceCount) return;
  ObjectFormLinks::Replace(Slot(which), form, this);
  // A waiting ID would otherwise still stand beside the new form, or bring the old link back after
  // the slot was cleared. Code that wants to set an ID must therefore do so after this call, as
  // ReadData and CopyForm do.
  m_referenceIDs[which] = 0;
}

void EffectSetting::SetProjectile(QRNForm* projectile) {
  SetReference(kProjectile, projectile);
  // The flag mirrors the projectile's type, so use this setter and not plain
  // SetReference(kProjectile, ...), which leaves the flag as it was. Passing null clears it.
  m_data.m_flags = IsBarrierProjectile(projectile) ? m_data.m_flags | kFlagBarrierProjectile
                                                   : m_data.m_flags & ~kFlagBarrierProjectile;
}

// ---- Effective values ----

float EffectSetting::GetSecondActorValueWeight() const {
  // -1 stands for no second actor value; a weight stored with it has no effect.
  return m_data.m_secondActorValue == -1 ? 0.0f : m_data.m_secondActorValueWeight;
}

float EffectSetting::GetTaperWeight() const {
  // Either flag alone turns off the weight, curve and duration of the taper. The stored numbers
  // stay in m_data, and WriteData still writes them unchanged.
  return (m_data.m_flags & (kFlagNoDuration | kFlagNoMagnitude)) != 0 ? 0.0f : m_data.m_taperWeight;
}

float EffectSetting::GetTaperCurve() const {
  return (m_data.m_flags & (kFlagNoDuration | kFlagNoMagnitude)) != 0 ? 0.0f : m_data.m_taperCurve;
}

float EffectSetting::GetTaperDuration() const {
  return (m_data.m_flags & (kFlagNoDuration | kFlagNoMagnitude)) != 0 ? 0.0f : m_data.m_taperDuration;
}

QRNForm* EffectSetting::GetHitShader() const {
  // When a reference effect is set it decides alone: if it has no shader the result is null, with
  // no fall back to m_hitShader. The other three getters for shaders and art follow the same rule.
  if (const auto* visuals = dynamic_cast<const VLTReferenceEffect*>(m_data.m_hitVisuals)) return visuals->GetEffectShader();
  return m_data.m_hitShader;
}

QRNForm* EffectSetting::GetHitArt() const {
  if (const auto* visuals = dynamic_cast<const VLTReferenceEffect*>(m_data.m_hitVisuals)) return visuals->GetArtObject();
  return m_data.m_hitEffectArt;
}

QRNForm* EffectSetting::GetEnchantShader() const {
  if (const auto* visuals = dynamic_cast<const VLTReferenceEffect*>(m_data.m_enchantVisuals)) {
    return visuals->GetEffectShader();
  }
  return m_data.m_enchantShader;
}

QRNForm* EffectSetting::GetEnchantArt() const {
  if (const auto* visuals = dynamic_cast<const VLTReferenceEffect*>(m_data.m_enchantVisuals)) {
    return visuals->GetArtObject();
  }
  return m_data.m_enchantArt;
}

const char* EffectSetting::GetObjectTypeName() const {
  const EffectArchetype* archetype = GetArchetypeEntry(m_data.m_archetype);
  // The name shown is that of the archetype, so two effects of this class can report different
  // type names.
  return archetype != nullptr ? archetype->m_name : QRNForm::GetObjectTypeName();
}

bool EffectSetting::HasKeyword(const QRNForm* keyword) const {
  if (VLTKeywordForm::HasKeyword(keyword)) return true;
  const EffectArchetype* archetype = GetArchetypeEntry(m_data.m_archetype);
  // For an archetype whose associated form is a keyword, that form counts as one of the effect's
  // own keywords. The form type has to be checked because m_associatedForm can hold other kinds of
  // form.
  return keyword != nullptr && archetype != nullptr && archetype->m_formType == kFormTypeKYWD &&
         m_data.m_associatedForm == keyword;
}

// ---- Sounds and counter effects ----

QRNForm* EffectSetting::GetSound(uint32_t kind) const {
  for (const SoundPair& pair : m_sounds) {
    // Null means either that the kind is absent or that its ID has not been resolved yet.
    if (pair.m_kind == kind) return pair.m_descriptor;
  }
  return nullptr;
}

// Keeps at most one pair per kind. Null removes the pair, a form replaces it in place, and null
// for an absent kind changes nothing, so this method never stores a pair without a descriptor.
void EffectSetting::SetSound(uint32_t kind, QRNForm* descriptor) {
  for (auto it = m_sounds.begin(); it != m_sounds.end(); ++it) {
    if (it->m_kind != kind) continue;
    if (descriptor == nullptr) {
      // Erasing invalidates the iterator, which is why the method returns right after it.
      m_sounds.erase(it);
    } else {
      it->m_descriptor = descriptor;
      // Drops the ID read from the file, so that only the new descriptor counts.
      it->m_descriptorID = 0;
    }
    return;
  }
  if (descriptor != nullptr) m_sounds.push_back({kind, descriptor, 0});
}

void EffectSetting::SetCounterEffects(const QXSimpleList<EffectSetting*>& effects) {
  // Clears before it reads effects, so the argument must not be this object's own list.
  ClearCounterEffects();
  uint32_t count = 0;
  for (EffectSetting* effect : effects) {
    if (effect == nullptr) continue;
    // Pushing at the front reverses the order: given A, B the list becomes B, A. CopyForm allows
    // for this.
    m_counterEffects.PushFront(effect);
    ++count;
  }
  m_data.m_counterEffectCount = uint16_t(std::min<uint32_t>(count, kMaxCounterEffects));
}

// ---- Load ----

void EffectSetting::ReadData(QRNFile* file) {
  // Fills m_data from the DATA sub-record. Form IDs only go into m_referenceIDs, as the forms may
  // come later in the file; ResolveReference finds them during InitItem.
  const bool swapped = file->NeedsByteSwap();
  // The block starts zeroed; a shorter sub-record leaves the rest zero.
  uint8_t block[kDataSize] = {};
  if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(block, data, std::min(file->GetChunkSize(), kDataSize));
  const uint16_t counterCount = m_data.m_counterEffectCount;  // follows the list, not the record
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    SetReference(Reference(i), nullptr);
    // Must follow SetReference, which sets the waiting ID to 0.
    m_referenceIDs[i] = QRNRecordBuffer::GetUInt32(block + kEffectReferenceFields[i].m_offset, swapped);
  }
  for (const EffectWordField& field : kEffectWordFields) {
    const uint32_t word = QRNRecordBuffer::GetUInt32(block + field.m_offset, swapped);
    if (field.m_unsigned != nullptr) m_data.*field.m_unsigned = word;
    if (field.m_signed != nullptr) m_data.*field.m_signed = int32_t(word);
    if (field.m_float != nullptr) m_data.*field.m_float = QRNRecordBuffer::BitsFloat(word);
  }
  m_data.m_counterEffectCount = counterCount;
  // Offset 20 holds the stored counter count, which is skipped on reading; offset 22 is kept so
  // that saving writes it back.
  m_data.m_unused = QRNRecordBuffer::GetUInt16(block + 22, swapped);
  // One conversion of older blocks, by the record's form version.
  const uint16_t version = file->GetFormVersion();
  // Only the first matching branch runs; the steps do not add up. Version 15 resets the second
  // actor value and its weight and the taper duration, version 18 sets only the skill usage
  // multiplier, version 24 drops only the enchant art, and from version 32 on the block is taken
  // as it stands.
  if (version < 16) {
    m_data.m_secondActorValueWeight = 0.0f;
    m_data.m_taperDuration = 0.0f;
    m_data.m_secondActorValue = -1;
  } else if (version <= 19) {
    m_data.m_skillUsageMultiplier = 1.0f;
  } else if (version <= 22) {
    m_data.m_dualCastScale = 1.0f;
  } else if (version <= 24) {
    // Clearing the ID is enough to drop the link, as the loop above has already emptied the slot.
    m_referenceIDs[kEnchantArt] = 0;
  } else if (version == 25) {
    m_referenceIDs[kEquipAbility] = 0;
  } else if (version <= 31) {
    m_referenceIDs[kPerk] = 0;
  }
  SetFlagBit6(false);
}

void EffectSetting::ReadSounds(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  // A chunk without data counts as size 0, so the loop below never touches the null pointer.
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  if (size % kEffectSoundPairSize != 0) {
    ReportAssertionFailure(__FILE__, __LINE__, "Data size for EffectSetting::SoundPair does not match chunk data");
  }
  // Rounds down, so trailing bytes are ignored: 52 bytes give 6 pairs and the last 4 are not read.
  const uint32_t count = size / kEffectSoundPairSize;
  // Six pairs take 48 bytes and pass; seven take 56 and are reported. The warning does not stop
  // the reading, and all the pairs are still looked at.
  if (size > kEffectSoundDataLimit) {
    ReportWarning(WarningCategory::MasterFile, "Magic Effect %s - Invalid sound data array size (%i).",
                  GetFormEditorID(), int(count));
  }
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t kind = QRNRecordBuffer::GetUInt32(data + i * kEffectSoundPairSize, swapped);
    const uint32_t id = QRNRecordBuffer::GetUInt32(data + i * kEffectSoundPairSize + 4, swapped);
    const bool present = std::any_of(m_sounds.begin(), m_sounds.end(),
                                     [kind](const SoundPair& pair) { return pair.m_kind == kind; });
    // The first pair of a kind wins and later ones are dropped, also across several chunks of one
    // record. The ID waits for ResolveSounds.
    if (!present) m_sounds.push_back({kind, nullptr, id});
  }
}

void EffectSetting::AddCounterEffectID(QRNFile* file) {
  uint32_t id = 0;
  if (!file->GetChunkDataUInt32(&id)) return;
  // Effects later in the file do not exist yet: the ID waits for InitItem.
  if (m_counterEffectIDs.size() + m_counterEffects.GetCount() >= kMaxCounterEffects) {
    ReportAssertionFailure(__FILE__, __LINE__, "Out of range exception");
    return;
  }
  // Converted now, while the file is at hand: ResolveCounterEffects later passes the ID straight
  // to LookupByID. The IDs from DATA and SNDD are stored just as read.
  ResolveFormIDLoadOrder(id, file);
  m_counterEffectIDs.push_back(id);
  // Counts resolved and waiting effects together, so the number is right before InitItem as well.
  m_data.m_counterEffectCount = uint16_t(m_counterEffectIDs.size() + m_counterEffects.GetCount());
}

bool EffectSetting::Load(QRNFile* file) {
  // Refused before anything is changed, so the effect keeps its old contents when the record is
  // null or of another type.
  if (file == nullptr || file->GetFormType() != kFormTypeMGEF) return false;
  // A record read again (an override, a revert) starts from empty lists.
  FreeFormData();
  ReadRecordHeader(file);
  // Lets InitItem run again; otherwise its guard would return at once and the new IDs would never
  // be resolved.
  SetInitialized(false);
  // A type of 0 ends the record. Unknown chunks are skipped, and ESCE and CTDA may repeat, each
  // one adding an item.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kMDOB) {
      VLTMenuDisplayObject::LoadChunk(file);
    } else if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    } else if (code == kDATA) {
      ReadData(file);
    } else if (code == kEffectSNDD) {
      ReadSounds(file);
    } else if (code == kEffectESCE) {
      AddCounterEffectID(file);
    } else if (code == kDNAM) {
      m_description.Load(file);
    } else if (code == kEffectCTDA) {
      m_conditions.LoadItem(file);
    }
  }
  return true;
}

// ---- Save ----

void EffectSetting::WriteData(uint8_t (&block)[kDataSize], bool swapped) const {
  // Builds the full block from the same tables ReadData uses, so a record that was read from a
  // shorter DATA is written at full length.
  std::memset(block, 0, kDataSize);
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    // Writes the waiting ID of a link that InitItem has not resolved, so saving early does not
    // lose it.
    QRNRecordBuffer::PutUInt32(block + kEffectReferenceFields[i].m_offset, GetReferenceID(Reference(i)), swapped);
  }
  for (const EffectWordField& field : kEffectWordFields) {
    uint32_t word = 0;
    if (field.m_unsigned != nullptr) word = m_data.*field.m_unsigned;
    if (field.m_signed != nullptr) word = uint32_t(m_data.*field.m_signed);
    if (field.m_float != nullptr) word = QRNRecordBuffer::FloatBits(m_data.*field.m_float);
    QRNRecordBuffer::PutUInt32(block + field.m_offset, word, swapped);
  }
  // The pair at 20 is two separate 16-bit values, each swapped by itself; treating it as one
  // 32-bit word would exchange the two in a swapped save.
  QRNRecordBuffer::PutUInt16(block + 20, m_data.m_counterEffectCount, swapped);
  QRNRecordBuffer::PutUInt16(block + 22, m_data.m_unused, swapped);
}

void EffectSetting::SaveData() {
  // Read once so that the DATA block and the sound pairs share one byte order.
  const bool swapped = IsByteSwappedSave();
  BeginRecord();
  SaveFullName();
  VLTMenuDisplayObject::SaveChunk();
  SaveKeywords();
  uint8_t block[kDataSize];
  WriteData(block, swapped);
  AddChunk(kDATA, block, kDataSize);
  // One chunk per counter effect, in list order.
  for (EffectSetting* effect : m_counterEffects) AddUInt32Chunk(kEffectESCE, effect->GetFormID(), false);
  // IDs still waiting for InitItem go in the order InitItem would list them.
  for (auto it = m_counterEffectIDs.rbegin(); it != m_counterEffectIDs.rend(); ++it) AddUInt32Chunk(kEffectESCE, *it, false);
  if (!m_sounds.empty()) {
    std::vector<uint8_t> pairs(m_sounds.size() * kEffectSoundPairSize);
    for (size_t i = 0; i < m_sounds.size(); ++i) {
      const SoundPair& pair = m_sounds[i];
      QRNRecordBuffer::PutUInt32(pairs.data() + i * kEffectSoundPairSize, pair.m_kind, swapped);
      QRNRecordBuffer::PutUInt32(pairs.data() + i * kEffectSoundPairSize + 4,
                                 ObjectFormLinks::IDOf(pair.m_descriptor, pair.m_descriptorID), swapped);
    }
    AddChunk(kEffectSNDD, pairs.data(), uint32_t(pairs.size()));
  }
  m_description.Save(kDNAM, true, false);
  m_conditions.SaveItems();
  EndRecord();
}

// ---- InitItem ----

void EffectSetting::ResolveReference(Reference which) {
  // The table gives the required form type and the warning text, so each reference is resolved in
  // the same way.
  const EffectReferenceField& field = kEffectReferenceFields[which];
  ObjectFormLinks::ResolveSlot(this, m_data.*field.m_member, m_referenceIDs[which], field.m_formType, field.m_missing);
}

void EffectSetting::ResolveSounds() {
  for (size_t i = 0; i < m_sounds.size();) {
    SoundPair& pair = m_sounds[i];
    // Already resolved, or no ID to look up: the pair stays as it is, so a second run does no
    // harm.
    if (pair.m_descriptor != nullptr || pair.m_descriptorID == 0) {
      ++i;
      continue;
    }
    uint32_t id = 0;
    pair.m_descriptor = ObjectFormLinks::ResolveSound(this, pair.m_descriptorID, id);
    // Cleared whether or not the lookup worked; the warning below uses the separate id.
    pair.m_descriptorID = 0;
    if (pair.m_descriptor != nullptr) {
      ++i;
      continue;
    }
    ReportWarning(WarningCategory::MasterFile, "Could not find sound form id (%08X) for magic effect '%s' (%08X).", id,
                  GetFormEditorID(), GetFormID());
    m_sounds.erase(m_sounds.begin() + long(i));  // the scan goes on at the same index
  }
}

// Needs the other effects to exist, since an ID that is not found is dropped for good when the
// waiting list is cleared.
void EffectSetting::ResolveCounterEffects() {
  for (uint32_t id : m_counterEffectIDs) {
    // The cast rejects both a missing form and a form of another class, so one test covers the two
    // cases.
    auto* effect = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(id));
    if (effect == nullptr) {
      ReportWarning(WarningCategory::Forms,
                    "Invalid form ID (%d) for effect setting found while loading counter effects for %s.", int(id),
                    GetFormEditorID());
      continue;
    }
    m_counterEffects.PushFront(effect);
  }
  m_counterEffectIDs.clear();
  // Counted again from the list because bad IDs were skipped: three IDs with one invalid leave a
  // count of 2.
  m_data.m_counterEffectCount = uint16_t(m_counterEffects.GetCount());
}

void EffectSetting::ValidateActorValues() {
  // Many archetypes have no use for an actor value, and for those a value such as -1 is left alone
  // without a warning.
  if ((GetArchetypeFlags(m_data.m_archetype) & kArchetypeUsesActorValue) == 0) return;
  const char* name = GetFullName() != nullptr ? GetFullName() : "";
  // -1 and 164 are both replaced, while 0 and 163 are kept. The change is made in m_data, so a
  // later save writes the replacement.
  if (m_data.m_actorValue < 0 || m_data.m_actorValue > kEffectLastActorValue) {
    m_data.m_actorValue = kFallbackActorValue;
    ReportWarning(WarningCategory::Magic, "Effect Setting '%s' (%08X) has an invalid primary Actor Value! HEALTH used.",
                  name, GetFormID());
  }
  // Only the dual archetype needs a second value; for the others -1 is the normal way to say there
  // is none.
  if (m_data.m_archetype == kArchetypeDualValueModifier &&
      (m_data.m_secondActorValue < 0 || m_data.m_secondActorValue > kEffectLastActorValue)) {
    m_data.m_secondActorValue = kFallbackActorValue;
    ReportWarning(WarningCategory::Magic,
                  "Effect Setting '%s' (%08X) has an invalid secondary Actor Value! HEALTH used.", name, GetFormID());
  }
}

void EffectSetting::InitItem() {
  // Makes repeated calls harmless until Load clears the mark.
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  // 1. The menu display object and the keywords.
  VLTMenuDisplayObject::InitItem(this);
  AddFormUses(this);
  // 2. The references up to the enchant art; the projectile decides the Barrier flag.
  for (uint32_t i = kAssociatedForm; i <= kEnchantArt; ++i) {
    ResolveReference(Reference(i));
    // The slot already holds this form; the call is made for the flag, so a Barrier bit read from
    // the file is overruled by the projectile actually found.
    if (i == kProjectile) SetProjectile(m_data.m_projectile);
  }
  // 3. The sounds, 4. the other references and the counter effects.
  ResolveSounds();
  // Carries on at the reference right after the enchant art, so the two loops together visit each
  // one once.
  for (uint32_t i = kImpactDataSet; i < kReferenceCount; ++i) ResolveReference(Reference(i));
  ResolveCounterEffects();
  // 5. Actor values, 6. the bound weapon flag.
  ValidateActorValues();
  // Set from the archetype alone, whatever the record's flags said.
  m_data.m_flags = m_data.m_archetype == kArchetypeBoundWeapon ? m_data.m_flags | kFlagBoundWeapon
                                                                : m_data.m_flags & ~kFlagBoundWeapon;
  // 7. The conditions.
  m_conditions.InitItems(this);
  SetInitialized(true);
}

// ---- Copy and compare ----

void EffectSetting::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<EffectSetting*>(source);
  // Copying from itself would be destructive, as the steps below clear the sounds and counter
  // effects before reading them from the source.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  const EffectSettingData& from = other->m_data;
  const uint32_t tapers = from.m_flags & (kFlagNoDuration | kFlagNoMagnitude);
  m_data.m_flags = from.m_flags;
  m_data.m_baseCost = from.m_baseCost;
  m_data.m_actorValue = from.m_actorValue;
  m_data.m_secondActorValue = from.m_secondActorValue;
  // The copy receives effective values, not raw ones. With a second actor value of -1 and a stored
  // weight of 0.5, it gets 0, and the two still compare equal because GetSecondActorValueWeight
  // gives 0 for both.
  m_data.m_secondActorValueWeight = from.m_secondActorValue != -1 ? from.m_secondActorValueWeight : 0.0f;
  m_data.m_magicSkill = from.m_magicSkill;
  m_data.m_resistValue = from.m_resistValue;
  m_data.m_archetype = from.m_archetype;
  m_data.m_castingType = from.m_castingType;
  m_data.m_delivery = from.m_delivery;
  // A negative duration also becomes 0, which is not done for the weight or the curve.
  m_data.m_taperDuration = tapers == 0 && from.m_taperDuration >= 0.0f ? from.m_taperDuration : 0.0f;
  m_data.m_taperWeight = tapers == 0 ? from.m_taperWeight : 0.0f;
  m_data.m_taperCurve = tapers == 0 ? from.m_taperCurve : 0.0f;
  m_data.m_minimumSkillLevel = from.m_minimumSkillLevel;
  m_data.m_spellmakingArea = from.m_spellmakingArea;
  m_data.m_spellmakingCastingTime = from.m_spellmakingCastingTime;
  m_data.m_dualCastScale = from.m_dualCastScale;
  m_data.m_skillUsageMultiplier = from.m_skillUsageMultiplier;
  m_data.m_castingSoundLevel = from.m_castingSoundLevel;
  m_data.m_scriptAIFrequency = from.m_scriptAIFrequency;
  m_data.m_scriptAIDelay = from.m_scriptAIDelay;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    SetReference(Reference(i), other->Slot(Reference(i)));
    // Copied after SetReference, which has just set it to 0; this keeps a link the source has not
    // resolved yet.
    m_referenceIDs[i] = other->m_referenceIDs[i];
  }
  // The sounds: uses removed, the six kinds copied, uses added.
  for (const SoundPair& pair : m_sounds) {
    if (pair.m_descriptor != nullptr) pair.m_descriptor->RemoveFormUser(this);
  }
  m_sounds.clear();
  for (uint32_t kind = 0; kind < kSoundKindCount; ++kind) SetSound(kind, other->GetSound(kind));
  // No null test is needed: the list was emptied above and SetSound stores no pair without a
  // descriptor.
  for (const SoundPair& pair : m_sounds) pair.m_descriptor->AddFormUser(this);
  // The setter reverses what it is given: hand it the source's list reversed, so that
  // a copy holds the counters in the source's order (and compares equal to it).
  QXSimpleList<EffectSetting*> reversed;
  // Source A, B gives reversed B, A; SetCounterEffects pushes B, then A, at the front and ends
  // with A, B.
  for (EffectSetting* effect : other->m_counterEffects) reversed.PushFront(effect);
  SetCounterEffects(reversed);
  m_description.Assign(other->m_description);
  m_conditions.CopyFrom(other->m_conditions, this);
  // A permanent copy needs an ID of its own; one that already has an ID keeps it, and a temporary
  // one stays without.
  if (!IsTemporary() && GetFormID() == 0) {
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) SetFormID(handler->GetNextID(), true);
  }
  CopyScriptsFrom(this, other);
}

bool EffectSetting::IsDifferentForm(QRNForm* other) {
  auto* effect = dynamic_cast<EffectSetting*>(other);
  // A form of another class, or null, counts as different. The cast result must be tested first
  // because the other two calls use it.
  if (effect == nullptr || CompareComponents(effect) || ScriptsDiffer(this, effect)) return true;
  const EffectSettingData& a = m_data;
  const EffectSettingData& b = effect->m_data;
  // The second weight and the tapers go through their getters, so numbers that the flags switch
  // off make no difference: two effects with no duration and taper weights of 0.2 and 0.7 are
  // equal here.
  const bool differentValues =
      a.m_flags != b.m_flags || a.m_baseCost != b.m_baseCost || a.m_actorValue != b.m_actorValue ||
      a.m_secondActorValue != b.m_secondActorValue || GetSecondActorValueWeight() != effect->GetSecondActorValueWeight() ||
      GetTaperDuration() != effect->GetTaperDuration() || GetTaperWeight() != effect->GetTaperWeight() ||
      GetTaperCurve() != effect->GetTaperCurve() || a.m_magicSkill != b.m_magicSkill ||
      a.m_resistValue != b.m_resistValue || a.m_counterEffectCount != b.m_counterEffectCount ||
      a.m_archetype != b.m_archetype || a.m_castingType != b.m_castingType || a.m_delivery != b.m_delivery ||
      a.m_minimumSkillLevel != b.m_minimumSkillLevel || a.m_spellmakingArea != b.m_spellmakingArea ||
      a.m_spellmakingCastingTime != b.m_spellmakingCastingTime || a.m_dualCastScale != b.m_dualCastScale ||
      a.m_skillUsageMultiplier != b.m_skillUsageMultiplier || a.m_castingSoundLevel != b.m_castingSoundLevel ||
      a.m_scriptAIFrequency != b.m_scriptAIFrequency || a.m_scriptAIDelay != b.m_scriptAIDelay;
  if (differentValues) return true;
  // The references the comparison names (hit and enchant visuals count through the effective visuals).
  constexpr Reference kCompared[] = {kAssociatedForm, kCastingLight, kProjectile, kExplosion,  kCastingArt,
                                     kImpactDataSet,  kDualCastData, kEquipAbility, kImageSpaceModifier, kPerk};
  for (Reference which : kCompared) {
    // Compared by ID, so links that are still waiting can be compared too.
    if (GetReferenceID(which) != effect->GetReferenceID(which)) return true;
  }
  if (GetHitShader() != effect->GetHitShader() || GetEnchantShader() != effect->GetEnchantShader() ||
      GetHitArt() != effect->GetHitArt() || GetEnchantArt() != effect->GetEnchantArt()) {
    return true;
  }
  std::vector<EffectSetting*> mine;
  std::vector<EffectSetting*> theirs;
  for (EffectSetting* counter : m_counterEffects) mine.push_back(counter);
  for (EffectSetting* counter : effect->m_counterEffects) theirs.push_back(counter);
  // Order matters: the same counter effects in another order count as a difference.
  if (mine != theirs || m_counterEffectIDs != effect->m_counterEffectIDs) return true;
  if (m_sounds.size() != effect->m_sounds.size()) return true;
  // Pairs are matched by position, so the same sounds stored in another order also differ.
  for (size_t i = 0; i < m_sounds.size(); ++i) {
    const SoundPair& mine = m_sounds[i];
    const SoundPair& theirs = effect->m_sounds[i];
    if (mine.m_kind != theirs.m_kind ||
        ObjectFormLinks::IDOf(mine.m_descriptor, mine.m_descriptorID) !=
            ObjectFormLinks::IDOf(theirs.m_descriptor, theirs.m_descriptorID)) {
      return true;
    }
  }
  if (!m_description.IsEqual(effect->m_description)) return true;
  return m_conditions.IsDifferent(effect->m_conditions);
}

// ---- References ----

void EffectSetting::RemoveFormReferences(QRNForm* deletedForm) {
  // Without this test null would equal the descriptor of each sound still waiting to be resolved,
  // and those pairs would be erased below.
  if (deletedForm != nullptr) {
    // Every reference naming the deleted form goes (the associated form only
    // when the archetype has one); the reference effects' own visuals too.
    const EffectArchetype* archetype = GetArchetypeEntry(m_data.m_archetype);
    for (uint32_t i = 0; i < kReferenceCount; ++i) {
      if (i == kAssociatedForm && (archetype == nullptr || archetype->m_formType == 0)) continue;
      // Written straight to the slot, without the Replace call that SetReference makes on the old
      // form.
      if (Slot(Reference(i)) == deletedForm) Slot(Reference(i)) = nullptr;
    }
    // Runs after the slots are cleared: if the deleted form is itself one of these reference
    // effects, its pointer is already null here and it is skipped.
    for (QRNForm* visualsForm : {m_data.m_hitVisuals, m_data.m_enchantVisuals}) {
      auto* visuals = dynamic_cast<VLTReferenceEffect*>(visualsForm);
      if (visuals == nullptr) continue;
      // This changes the reference effect itself, so other effects that use it lose the shader as
      // well.
      if (visuals->GetEffectShader() == deletedForm) visuals->SetEffectShader(nullptr);
      if (visuals->GetArtObject() == deletedForm) visuals->SetArtObject(nullptr);
    }
    m_sounds.erase(std::remove_if(m_sounds.begin(), m_sounds.end(),
                                  [deletedForm](const SoundPair& pair) { return pair.m_descriptor == deletedForm; }),
                   m_sounds.end());
    // A deleted effect is no longer countered.
    if (auto* effect = dynamic_cast<EffectSetting*>(deletedForm); effect != nullptr && m_counterEffects.Contains(effect)) {
      // Repeats until nothing is removed, because neither loading nor SetCounterEffects prevents
      // the same effect from being listed twice.
      while (m_counterEffects.Remove(effect)) {
      }
      m_data.m_counterEffectCount = uint16_t(m_counterEffects.GetCount());
    }
  }
  // Both calls also run for a null form; only the effect's own links are left out in that case.
  m_conditions.RemoveFormReferences(deletedForm);
  QRNForm::RemoveFormReferences(deletedForm);
}

namespace {

// The forms the check and the report walk, in their order.
std::vector<QRNForm*> CheckedEffectForms(const EffectSetting& effect) {
  // Shaders and hit art are the effective ones, so a reference effect's visuals are checked in
  // place of the members they override. Entries can be null, for an empty slot or a sound not yet
  // resolved.
  std::vector<QRNForm*> forms = {effect.GetReference(EffectSetting::kAssociatedForm),
                                 effect.GetReference(EffectSetting::kCastingLight),
                                 effect.GetHitShader(),
                                 effect.GetEnchantShader(),
                                 effect.GetReference(EffectSetting::kCastingArt),
                                 effect.GetHitArt(),
                                 effect.GetReference(EffectSetting::kImpactDataSet),
                                 effect.GetReference(EffectSetting::kDualCastData),
                                 effect.GetReference(EffectSetting::kImageSpaceModifier),
                                 effect.GetReference(EffectSetting::kHitVisuals),
                                 effect.GetReference(EffectSetting::kEnchantVisuals)};
  for (const EffectSetting::SoundPair& pair : effect.GetSounds()) forms.push_back(pair.m_descriptor);
  return forms;
}

}  // namespace

bool EffectSetting::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* form : CheckedEffectForms(*this)) {
    // Stops at the first form that fails; ReportFormReferences walks the same forms to the end so
    // that its message can name each failing one.
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void EffectSetting::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (QRNForm* form : CheckedEffectForms(*this)) {
    ObjectFormLinks::AppendFailing(form, this, list, "form (%08X) '%s', ", message);
  }
}

// ---- Filters ----

bool EffectSetting::MatchesFilter(const EffectSetting* filter, bool anyFlag, uint32_t excludedFlags) const {
  // The filter is itself an EffectSetting whose fields are the wanted values; without one, each
  // effect matches.
  if (filter == nullptr) return true;
  // The callback comes first and can only reject: an effect it accepts must still pass the tests
  // below.
  if (filter->m_filterCallback != nullptr &&
      !filter->m_filterCallback(const_cast<EffectSetting*>(this), filter->m_filterUserData)) {
    return false;
  }
  const uint32_t wanted = filter->m_data.m_flags;
  if (wanted != 0) {
    // With wanted flags 0x6, an effect that has only 0x2 passes when anyFlag is true and fails
    // when it is false. A filter with no flags skips this test.
    if (anyFlag ? (m_data.m_flags & wanted) == 0 : (m_data.m_flags & wanted) != wanted) return false;
  }
  // Rejects an effect only if it carries all the excluded bits: with 0x6 excluded, one that has
  // just 0x2 stays in.
  if (excludedFlags != 0 && (m_data.m_flags & excludedFlags) == excludedFlags) return false;
  // Only the magic skill has a wildcard, -1. Casting type and delivery must match exactly, so a
  // filter always needs both filled in.
  return (filter->m_data.m_magicSkill == -1 || filter->m_data.m_magicSkill == m_data.m_magicSkill) &&
         filter->m_data.m_castingType == m_data.m_castingType && filter->m_data.m_delivery == m_data.m_delivery;
}

// ---- The engine-wide list ----

void AddEffectSettingToList(EffectSetting* setting) {
  // Keeps the list free of duplicates, so DeleteAllEffectSettings cannot delete the same effect
  // twice.
  if (setting == nullptr || EffectSettingList().Contains(setting)) return;
  EffectSettingList().PushFront(setting);
}

void RemoveEffectSettingFromList(EffectSetting* setting) {
  if (setting != nullptr) EffectSettingList().Remove(setting);
}

void DeleteAllEffectSettings() {
  std::vector<EffectSetting*> settings;
  // Works on a copy, since each destructor removes its effect from the list and would change it
  // during the walk.
  for (EffectSetting* setting : EffectSettingList()) settings.push_back(setting);
  // Emptied before the deletes, so that each destructor finds nothing to remove and does not
  // search a long list.
  EffectSettingList().RemoveAll();
  // Listed effects must have been made with new, and pointers to them held elsewhere are invalid
  // after this.
  for (EffectSetting* setting : settings) delete setting;
}

void InitAllEffectSettings() {
  std::vector<EffectSetting*> settings;
  for (EffectSetting* setting : EffectSettingList()) settings.push_back(setting);
  // The copy keeps this loop valid even if the list changes while an effect is initialised.
  for (EffectSetting* setting : settings) setting->InitItem();
}

const QXSimpleList<EffectSetting*>& GetEffectSettingList() { return EffectSettingList(); }

std::vector<EffectSetting*> ListEffectSettings(const EffectSetting* filter, bool anyFlag, uint32_t excludedFlags,
                                               bool sorted) {
  std::vector<EffectSetting*> result;
  for (EffectSetting* setting : EffectSettingList()) {
    // Sorting happens by insertion, with a scan of the result for each match, so the cost grows
    // with the square of the number of matches.
    if (setting->MatchesFilter(filter, anyFlag, excludedFlags)) InsertListedEffect(result, setting, sorted);
  }
  return result;
}

std::vector<EffectSetting*> ListEffectSettingsExcept(const std::vector<EffectSetting*>& except, bool sorted) {
  std::vector<EffectSetting*> result;
  for (EffectSetting* setting : EffectSettingList()) {
    // Compares pointers, not names or IDs; null entries in except have no effect.
    if (std::find(except.begin(), except.end(), setting) == except.end()) InsertListedEffect(result, setting, sorted);
  }
  return result;
}
