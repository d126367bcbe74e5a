/*
 * Holds an explosion's data and translates it between the members and the record's DATA block, by
 * way of an array of 13 words in the current layout. Loading, saving, copying and comparing share
 * that array, so an older layout has to be dealt with in ReadData alone. Form references live in
 * two parallel arrays: a raw ID from the file waits in m_referenceIDs until InitItem turns it into
 * a pointer in m_references. Load must therefore come before InitItem, which does its work once
 * and then marks the form initialized. Radii stay in the unit chosen by flag 0x1 and are converted
 * when they are read or set.
 */
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

// Six references, five floats, the flags and the sound level; 13 words of 4 bytes make the 52 of
// kDataSize.
constexpr uint32_t kExplosionWordCount = 13;

// Where each word of the older layouts goes in the current one (index into the 13 words).
// Below version 30: force, damage, radius, light, sound 1, flags, image-space radius,
// impact data set, sound 2, sound level, placed object.
constexpr uint32_t kExplosionLayout29[11] = {6, 7, 8, 0, 1, 11, 9, 3, 2, 12, 4};
// Version 30: light, sound 1, sound 2, impact data set, placed object, force, damage,
// radius, image-space radius, a dropped word, flags, sound level.
constexpr int32_t kExplosionLayout30[12] = {0, 1, 2, 3, 4, 6, 7, 8, 9, -1, 11, 12};

// Indexed by Reference, so the order must follow the enum. InitItem passes the ID, the editor ID
// and the form ID, in the order of the placeholders.
constexpr const char* kExplosionMissing[VLTExplosion::kReferenceCount] = {
    "Could not find light (%08X) for explosion '%s' (%08X).",
    "Could not find sound (%08X) for explosion '%s' (%08X).",
    "Could not find sound (%08X) for explosion '%s' (%08X).",
    "Could not find impact data set (%08X) for explosion '%s' (%08X).",
    "Could not find impact placed object (%08X) for explosion '%s' (%08X).",
    "Could not find Spawn Projectile (%08X) for explosion '%s' (%08X)."};
// Covers kLight to kImpactDataSet, the range ReportFormReferences loops over; widening that loop
// needs more entries here.
constexpr const char* kExplosionReport[4] = {"Light (%08X) '%s', ", "VLTSoundDescriptorForm (%08X) '%s', ",
                                             "VLTSoundDescriptorForm (%08X) '%s', ", "ImpactDataSet (%08X) '%s', "};

}  // namespace

VLTExplosion::VLTExplosion() : QRNBoundObject(kFormTypeEXPL) {
  QRNFullName::InitComponent();
  QRNModel::InitComponent();
  QRNEnchantableForm::InitComponent();
  SetCarriedValue(1);
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
VLTExplosion::~VLTExplosion() = default;

// The references are cleared through SetReference and not by zeroing the arrays, so a form that is
// reset while in use gives up its user records.
void VLTExplosion::InitFormData() {
  ClearReferences();
  m_force = m_damage = m_radius = m_imageSpaceRadius = m_verticalOffset = 0.0f;
  m_flags = 0;
  m_soundLevel = 1;
}

void VLTExplosion::ClearReferences() {
  for (uint32_t i = 0; i < kReferenceCount; ++i) SetReference(Reference(i), nullptr);
}

// Looked up on each call, so a changed setting takes effect at once. The settings collection must
// exist by then; the fallback equals the default in the table at the end.
float VLTExplosion::GetUnitsPerFoot() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fQXUnitsPerFoot");
  return setting != nullptr ? setting->GetFloat() : 22.0f;
}

// With 22 units to the foot, a stored 10 gives 220 while flag 0x1 is clear and stays 10 when it is
// set. The flag decides how the stored number is read, so changing it alone changes the radius:
// set the flag first, then the radii.
float VLTExplosion::ToUnits(float stored) const {
  return (m_flags & kFlagRadiusInUnits) != 0 ? stored : float(double(stored) * double(GetUnitsPerFoot()));
}

// The inverse of ToUnits: 220 units are stored as 10 with the flag clear and as 220 with it set.
float VLTExplosion::FromUnits(float units) const {
  return (m_flags & kFlagRadiusInUnits) != 0 ? units : units / GetUnitsPerFoot();
}

// 10 feet are stored as 10 with the flag clear, and as 220 with it set at 22 units to the foot.
float VLTExplosion::FromFeet(float feet) const {
  return (m_flags & kFlagRadiusInUnits) != 0 ? feet * GetUnitsPerFoot() : feet;
}

bool VLTExplosion::IsBeamProjectile(const QRNForm* form) {
  if (form == nullptr || form->GetFormType() != kFormTypePROJ) return false;
  const auto* projectile = dynamic_cast<const VLTProjectile*>(form);
  return projectile != nullptr && projectile->GetProjectileType() == VLTProjectile::kTypeBeam;
}

uint32_t VLTExplosion::GetReferenceID(Reference which) const {
  return which < kReferenceCount ? ObjectFormLinks::IDOf(m_references[which], m_referenceIDs[which]) : 0;
}

void VLTExplosion::SetReference(Reference which, QRNForm* form) {
  if (which >= kReferenceCount) return;
  ObjectFormLinks::Replace(m_references[which], form, this);
  // Drops any ID still waiting from the file; otherwise InitItem would resolve it and undo a
  // reference that was set to null.
  m_referenceIDs[which] = 0;
}

// The word order is that of DATA in the current version, and SetDataWords and the two layout
// tables depend on it. Floats travel as their bit patterns, so they come back unchanged.
void VLTExplosion::GetDataWords(uint32_t (&words)[13]) const {
  for (uint32_t i = 0; i < kReferenceCount; ++i) words[i] = GetReferenceID(Reference(i));
  words[6] = QRNRecordBuffer::FloatBits(m_force);
  words[7] = QRNRecordBuffer::FloatBits(m_damage);
  words[8] = QRNRecordBuffer::FloatBits(m_radius);
  words[9] = QRNRecordBuffer::FloatBits(m_imageSpaceRadius);
  words[10] = QRNRecordBuffer::FloatBits(m_verticalOffset);
  words[11] = m_flags;
  words[12] = m_soundLevel;
}

void VLTExplosion::SetDataWords(const uint32_t (&words)[13]) {
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    // An unchanged ID keeps its slot as it is, including a pointer that is already resolved.
    if (words[i] == GetReferenceID(Reference(i))) continue;
    // The order matters: SetReference zeroes the waiting ID, so the new one is stored after it.
    // The slot then has no pointer until InitItem runs.
    SetReference(Reference(i), nullptr);
    m_referenceIDs[i] = words[i];
  }
  m_force = QRNRecordBuffer::BitsFloat(words[6]);
  m_damage = QRNRecordBuffer::BitsFloat(words[7]);
  m_radius = QRNRecordBuffer::BitsFloat(words[8]);
  m_imageSpaceRadius = QRNRecordBuffer::BitsFloat(words[9]);
  m_verticalOffset = QRNRecordBuffer::BitsFloat(words[10]);
  m_flags = words[11];
  m_soundLevel = words[12];
}

void VLTExplosion::ReadData(QRNFile* file) {
  const bool swapped = file->NeedsByteSwap();
  const uint16_t version = file->GetFormVersion();
  uint32_t words[kExplosionWordCount];
  // Starting from the current values means that words with no place in an older layout keep what
  // the form holds, as the vertical offset does.
  GetDataWords(words);
  if (version < 30) {
    // The current values in the old layout, the record over them, back again.
    uint32_t old[11];
    // For example, the flags are word 5 in the old layout and word 11 now, so old[5] is filled
    // from words[11] and goes back there afterwards. The spawn projectile and the vertical offset,
    // words 5 and 10, are not in the table and pass through untouched.
    for (uint32_t i = 0; i < 11; ++i) old[i] = words[kExplosionLayout29[i]];
    ObjectRecordWords::Overlay(old, 11, file->GetChunkPointer(), file->GetChunkSize(), swapped);
    for (uint32_t i = 0; i < 11; ++i) words[kExplosionLayout29[i]] = old[i];
  } else if (version == 30) {
    // Unlike the older layout, this one starts from zeros and a sound level of 1, not from the
    // form's current values.
    uint32_t old[12] = {};
    old[11] = 1;
    ObjectRecordWords::Overlay(old, 12, file->GetChunkPointer(), file->GetChunkSize(), swapped);
    for (uint32_t i = 0; i < 12; ++i) {
      // The entry of -1 marks the word that has no counterpart; without the test it would be used
      // as an array index.
      if (kExplosionLayout30[i] >= 0) words[kExplosionLayout30[i]] = old[i];
    }
    // Version 30 has no word for the spawn projectile, so a reference the form already had is
    // dropped by SetDataWords.
    words[kSpawnProjectile] = 0;
  } else {
    ObjectRecordWords::Overlay(words, kExplosionWordCount, file->GetChunkPointer(), file->GetChunkSize(), swapped);
  }
  SetDataWords(words);
}

bool VLTExplosion::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeEXPL) return false;
  FreeFormData();
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so this has to be cleared for the new IDs to
  // be resolved. The flag stays clear on return, and InitItem sets it.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = file->GetChunkSize();
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (code == MakeChunkID("EITM") || code == MakeChunkID("EAMT")) {
      QRNEnchantableForm::LoadChunk(file);
    } else if (LoadOldEnchantmentChunk(code, data, size, swapped)) {
      // ENAM, ANAM
    } else if (code == MakeChunkID("MNAM")) {
      QRNImageSpaceModifiableForm::LoadChunk(file);
    } else if (code == kDATA) {
      ReadData(file);
    }
  }
  return true;
}

void VLTExplosion::SaveData() {
  BeginRecord();
  SaveFullName();
  (void)SaveModelChunks(kMODL, kMODT);  // nothing without a path
  QRNEnchantableForm::Save();
  QRNImageSpaceModifiableForm::Save();
  uint32_t words[kExplosionWordCount];
  // References not yet resolved are written with their raw IDs, so saving before InitItem does not
  // lose them.
  GetDataWords(words);
  uint8_t block[kDataSize];
  ObjectRecordWords::Write(words, kExplosionWordCount, block, IsByteSwappedSave());
  AddChunk(kDATA, block, kDataSize);
  EndRecord();
}

void VLTExplosion::InitItem() {
  if (IsInitialized()) return;
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    // Skips slots that were set directly and slots without an ID, so an absent reference causes no
    // warning.
    if (m_references[i] != nullptr || m_referenceIDs[i] == 0) continue;
    uint32_t id = 0;
    QRNForm* form = nullptr;
    if (i == kSound1 || i == kSound2) {
      form = ObjectFormLinks::ResolveSound(this, m_referenceIDs[i], id);
    } else if (i == kPlacedObject) {
      // No single form type fits here, so 0 is passed and the result is tested for being a bound
      // object instead.
      form = ObjectFormLinks::Resolve(this, m_referenceIDs[i], 0, id);
      if (form != nullptr && !form->IsBoundObject()) {
        // The rejected form must not go on listing this explosion as a user. With form set to
        // null, the case is then reported like an ID that was not found.
        form->RemoveFormUser(this);
        form = nullptr;
      }
    } else {
      // Impact data sets have no class yet: their form type is tested.
      constexpr uint8_t kTypes[kReferenceCount] = {kFormTypeLIGH, 0, 0, kFormTypeIPDS, 0, kFormTypePROJ};
      // The zeros in kTypes belong to the sounds and the placed object, which the branches above
      // handle.
      form = ObjectFormLinks::Resolve(this, m_referenceIDs[i], kTypes[i], id);
    }
    m_references[i] = form;
    // Cleared even when nothing was found, so a later save writes 0 for that reference.
    m_referenceIDs[i] = 0;
    if (form == nullptr) ReportWarning(WarningCategory::MasterFile, kExplosionMissing[i], id, GetFormEditorID(), GetFormID());
  }
  QRNImageSpaceModifiableForm::InitItem(this);
  QRNEnchantableForm::InitItem(this);
  SetInitialized(true);
}

void VLTExplosion::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTExplosion*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // Copied before the words on purpose: SetDataWords then finds matching IDs and leaves the slots
  // alone, pointers included. Without this step it would store bare IDs, and the copy would need
  // InitItem again.
  ObjectFormLinks::CopySlots(m_references, m_referenceIDs, other->m_references, other->m_referenceIDs, this);
  uint32_t words[kExplosionWordCount];
  other->GetDataWords(words);
  SetDataWords(words);
}

bool VLTExplosion::IsDifferentForm(QRNForm* other) {
  auto* explosion = dynamic_cast<VLTExplosion*>(other);
  if (explosion == nullptr || CompareComponents(explosion)) return true;
  // The XOR leaves bit 0x1 set only when one form stores feet and the other units. If both use the
  // same unit, the stored words can be compared directly.
  if (((m_flags ^ explosion->m_flags) & kFlagRadiusInUnits) == 0) {
    return ObjectFormLinks::DataWordsDiffer(*this, *explosion, &VLTExplosion::GetDataWords);
  }
  // Radii in feet and the same radii in units (what the dialog's fill makes
  // of them) are the same explosion: compare them in units.
  uint32_t mine[13];
  uint32_t theirs[13];
  GetDataWords(mine);
  explosion->GetDataWords(theirs);
  mine[8] = QRNRecordBuffer::FloatBits(GetRadius());
  mine[9] = QRNRecordBuffer::FloatBits(GetImageSpaceRadius());
  theirs[8] = QRNRecordBuffer::FloatBits(explosion->GetRadius());
  theirs[9] = QRNRecordBuffer::FloatBits(explosion->GetImageSpaceRadius());
  // The flag is known to differ here, so it is masked out. At 22 units to the foot, 10 with the
  // flag clear and 220 with it set both become 220 and count as the same radius.
  mine[11] &= ~kFlagRadiusInUnits;
  theirs[11] &= ~kFlagRadiusInUnits;
  return !std::equal(std::begin(mine), std::end(mine), std::begin(theirs));
}

void VLTExplosion::RemoveFormReferences(QRNForm* deletedForm) {
  // Every reference naming the deleted form goes, the placed object and the spawn projectile too.
  ObjectFormLinks::ClearSlotsNaming(m_references, deletedForm);
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

bool VLTExplosion::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  // The loop relies on the enum order and takes in slots 0 to 3; the placed object and the spawn
  // projectile are not part of this check. An empty slot passes.
  for (uint32_t i = kLight; i <= kImpactDataSet; ++i) {
    if (m_references[i] != nullptr && !CanCheckInReference(m_references[i], this, list)) return false;
  }
  return true;
}

void VLTExplosion::ReportFormReferences(const QRNFormList* list, QXString& message) {
  // The base class adds its own lines first; the references that fail are then appended to the
  // same message.
  QRNBoundObject::ReportFormReferences(list, message);
  for (uint32_t i = kLight; i <= kImpactDataSet; ++i) {
    ObjectFormLinks::AppendFailing(m_references[i], this, list, kExplosionReport[i], message);
  }
}

void VLTExplosion::GetModelPath(QXString& path) const { path = QRNModel::GetModelPath(); }

namespace {

// Game units per foot.
constexpr GameSettingTableEntry kExplosionGameSettings[] = {
    FloatGameSetting("fQXUnitsPerFoot", 22.0f),
};
// Tested while compiling, so an unsound table stops the build.
static_assert(IsGameSettingTableSound(kExplosionGameSettings));

}  // namespace

// The span points into a constant array of static lifetime, so callers may keep it.
std::span<const GameSettingTableEntry> ExplosionGameSettings() { return kExplosionGameSettings; }
