/*
 * Keeps a projectile's DATA block as scalar words plus nine form references, and loads, saves,
 * copies and compares the record around it. A reference is a pointer in m_references or, between
 * Load and InitItem, a raw ID in m_referenceIDs; GetDataWords and SetDataWords translate between
 * this split state and the flat 23-word layout. Load parks changed IDs, InitItem turns them into
 * pointers, and SaveData can work from either state. Whatever changes a slot must keep its pointer
 * and ID in step, as SetReference does.
 */
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFadeNode.h"

namespace {

constexpr uint32_t kProjectileNAM1 = MakeChunkID("NAM1");
constexpr uint32_t kProjectileNAM2 = MakeChunkID("NAM2");
constexpr uint32_t kProjectileVNAM = MakeChunkID("VNAM");

// The class each reference must have (its form type; 0 for the sound descriptors).
constexpr uint8_t kProjectileReferenceTypes[VLTProjectile::kReferenceCount] = {
    kFormTypeLIGH, kFormTypeLIGH, kFormTypeEXPL, 0, 0, 0, kFormTypeWEAP, kFormTypeTXST, kFormTypeCOLL};
// Indexed by Reference, so the order must follow the enum. InitItem passes the arguments as
// missing ID, projectile editor ID, projectile form ID.
constexpr const char* kProjectileMissing[VLTProjectile::kReferenceCount] = {
    "Could not find light (%08X) for projectile '%s' (%08X).",
    "Could not find muzzle-flash light (%08X) for projectile '%s' (%08X).",
    "Could not find explosion (%08X) for projectile '%s' (%08X).",
    "Could not find active-sound (%08X) for projectile '%s' (%08X).",
    "Could not find countdown-sound (%08X) for projectile '%s' (%08X).",
    "Could not find disable-sound (%08X) for projectile '%s' (%08X).",
    "Could not find default-weapon (%08X) for projectile '%s' (%08X).",
    "Could not find decal data (%08X) for projectile '%s' (%08X).",
    "Could not find collision layer (%08X) for projectile '%s' (%08X)."};
// The typed references the check-in test and its report cover (the sounds are not among them).
struct ProjectileReportRow {
  VLTProjectile::Reference m_reference;
  const char* m_format;
};
// Not indexed by Reference, because the sounds leave a gap: kDefaultWeapon is 6 but stands in the
// fourth row. Go through m_reference to reach the slot.
constexpr ProjectileReportRow kProjectileReports[] = {
    {VLTProjectile::kLight, "Light (%08X) '%s', "},
    {VLTProjectile::kMuzzleFlashLight, "Light (%08X) '%s', "},
    {VLTProjectile::kExplosion, "Explosion (%08X) '%s', "},
    {VLTProjectile::kDefaultWeapon, "Weapon (%08X) '%s', "},
    {VLTProjectile::kDecalData, "Texture set (%08X) '%s', "},
    {VLTProjectile::kCollisionLayer, "Collision layer (%08X) '%s', "},
};

struct ProjectileTypeName {
  uint32_t m_type;
  const char* m_name;
};
constexpr ProjectileTypeName kProjectileTypeNames[] = {
    {VLTProjectile::kTypeMissile, "Missile"}, {VLTProjectile::kTypeLobber, "Lobber"},
    {VLTProjectile::kTypeBeam, "Beam"},       {VLTProjectile::kTypeFlame, "Flame"},
    {VLTProjectile::kTypeCone, "Cone"},       {VLTProjectile::kTypeBarrier, "Barrier"},
    {VLTProjectile::kTypeArrow, "Arrow"},
};

// True for the word positions that hold form IDs, such as 4 (light) or 22 (collision layer). The
// scalar accessors use it to keep form IDs and floats apart.
bool IsProjectileReferenceWord(uint32_t word) {
  return std::find(std::begin(VLTProjectile::kReferenceWords), std::end(VLTProjectile::kReferenceWords), word) !=
         std::end(VLTProjectile::kReferenceWords);
}

// The fallback repeats the default in the settings table at the end of the file; change both
// together.
float DefaultRelaunchInterval() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fDefaultRelaunchInterval");
  return setting != nullptr ? setting->GetFloat() : 0.25f;
}

}  // namespace

VLTProjectile::VLTProjectile() : QRNBoundObject(kFormTypePROJ) {
  QRNFullName::InitComponent();
  QRNModel::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
VLTProjectile::~VLTProjectile() = default;

// The zero fill has to come before the defaults, or it would wipe them. References are cleared
// through SetReference so that IDs still waiting for InitItem go too.
void VLTProjectile::InitFormData() {
  for (uint32_t i = 0; i < kReferenceCount; ++i) SetReference(Reference(i), nullptr);
  std::fill(std::begin(m_words), std::end(m_words), 0u);
  // Assigns the whole word, so flag bits 0-15 are cleared along with setting the type.
  m_words[kFlagsWord] = kTypeMissile;
  SetValue(kSpeed, 1000.0f);
  SetValue(kRange, 10000.0f);
  SetValue(kFadeDuration, 0.5f);
  SetValue(kCollisionRadius, 10.0f);
  SetValue(kRelaunchInterval, DefaultRelaunchInterval());
  m_muzzleFlash.InitComponent();
  m_muzzleFlash.SetControlIds(2494, 2495);
  m_soundLevel = 1;
}

// The muzzle-flash model is a member, not a base class, so it is reset, copied and compared by
// name here, in CopyForm and in IsDifferentForm.
void VLTProjectile::FreeFormData() {
  m_muzzleFlash.ResetComponent();
  QRNBoundObject::FreeFormData();
}

// Compares the whole value, so pass the masked type from GetProjectileType: 0x10000 gives
// "Missile", but 0x10001, with the hitscan flag left in, gives null.
const char* VLTProjectile::GetProjectileTypeName(uint32_t type) {
  for (const ProjectileTypeName& row : kProjectileTypeNames) {
    if (row.m_type == type) return row.m_name;
  }
  return nullptr;
}

bool VLTProjectile::UsesCollisionRadius(uint32_t type) {
  return type == kTypeMissile || type == kTypeLobber || type == kTypeCone || type == kTypeArrow;
}

// Hands over both the pointer and the parked ID, so the answer holds before and after InitItem. An
// index of 9 or more gives 0.
uint32_t VLTProjectile::GetReferenceID(Reference which) const {
  return which < kReferenceCount ? ObjectFormLinks::IDOf(m_references[which], m_referenceIDs[which]) : 0;
}

void VLTProjectile::SetReference(Reference which, QRNForm* form) {
  if (which >= kReferenceCount) return;
  ObjectFormLinks::Replace(m_references[which], form, this);
  // Without this a cleared slot would still report its old ID, and InitItem would resolve it
  // again.
  m_referenceIDs[which] = 0;
}

float VLTProjectile::GetValue(Word which) const {
  if (which == kFlagsWord || which >= kWordCount || IsProjectileReferenceWord(which)) return 0.0f;
  return QRNRecordBuffer::BitsFloat(m_words[which]);
}

// Writes to the flags word, a reference word or an index past 22 are ignored. Floats are kept as
// bit patterns, the form in which DATA is read and written.
void VLTProjectile::SetValue(Word which, float value) {
  if (which == kFlagsWord || which >= kWordCount || IsProjectileReferenceWord(which)) return;
  m_words[which] = QRNRecordBuffer::FloatBits(value);
}

void VLTProjectile::GetDataWords(uint32_t (&words)[kWordCount]) const {
  std::copy(std::begin(m_words), std::end(m_words), words);
  // Fills in the positions that m_words leaves at zero; the explosion, reference 2, goes to
  // words[9].
  for (uint32_t i = 0; i < kReferenceCount; ++i) words[kReferenceWords[i]] = GetReferenceID(Reference(i));
}

void VLTProjectile::SetDataWords(const uint32_t (&words)[kWordCount]) {
  // Reference positions are stored as 0, so m_words never holds a second copy of an ID that could
  // go stale.
  for (uint32_t i = 0; i < kWordCount; ++i) m_words[i] = IsProjectileReferenceWord(i) ? 0 : words[i];
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    const uint32_t id = words[kReferenceWords[i]];
    // An unchanged ID keeps its slot as it is, including a pointer that is already resolved. Only
    // a changed one is emptied and parked for InitItem.
    if (id == GetReferenceID(Reference(i))) continue;
    SetReference(Reference(i), nullptr);
    // Must follow SetReference, which zeroes the parked ID.
    m_referenceIDs[i] = id;
  }
}

// The type check comes before FreeFormData, so a refused file leaves the projectile unchanged.
// Chunks can come in any order, and a code not handled here is skipped.
bool VLTProjectile::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypePROJ) return false;
  FreeFormData();
  ReadRecordHeader(file);
  // Lets InitItem run again for the IDs about to be read.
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
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kDATA) {
      // Only the first 92 bytes count; a shorter DATA sets only its leading bytes.
      uint32_t words[kWordCount];
      // The array starts uninitialised, so the current values must be in it before the overlay. A
      // DATA of 8 bytes then replaces flags and gravity and keeps speed and all later words.
      GetDataWords(words);
      ObjectRecordWords::Overlay(words, kWordCount, data, size, swapped);
      SetDataWords(words);
    } else if (code == kProjectileNAM1) {
      if (size != 0 && data != nullptr) {
        // The copy guarantees a terminator, which the chunk's own bytes may lack.
        const std::string text(reinterpret_cast<const char*>(data), size);
        m_muzzleFlash.SetModelPath(text.c_str());  // up to its first zero
      }
    } else if (code == kProjectileNAM2) {
      if (size != 0) m_muzzleFlash.ReadTextureData(file);
    } else if (code == kProjectileVNAM) {
      uint32_t level = 0;
      // Levels 0 to 4 are kept; 5 and above become 1, the default.
      if (file->GetChunkDataUInt32(&level)) m_soundLevel = level > 4 ? 1 : level;
    }
  }
  return true;
}

void VLTProjectile::SaveData() {
  BeginRecord();
  SaveFullName();
  (void)SaveModelChunks(kMODL, kMODT);  // nothing without a path
  VLTDestructibleObjectForm::SaveChunks();
  uint32_t words[kWordCount];
  // Always yields all 23 words, so a projectile loaded from a shorter DATA is saved with the full
  // 92 bytes.
  GetDataWords(words);
  uint8_t block[kDataSize];
  ObjectRecordWords::Write(words, kWordCount, block, IsByteSwappedSave());
  SaveDataChunk(block, kDataSize);
  // A false result means no model chunks were written; the single zero byte then keeps NAM1 in the
  // record.
  if (!m_muzzleFlash.SaveModelChunks(kProjectileNAM1, kProjectileNAM2)) {
    const char none = '\0';
    AddChunk(kProjectileNAM1, &none, 1);
  }
  AddUInt32Chunk(kProjectileVNAM, m_soundLevel, false);
  EndRecord();
}

// Runs once per load: the initialized flag turns later calls away until Load clears it.
void VLTProjectile::InitItem() {
  if (IsInitialized()) return;
  VLTDestructibleObjectForm::InitItem(this);
  for (uint32_t i = 0; i < kReferenceCount; ++i) {
    if (m_references[i] != nullptr || m_referenceIDs[i] == 0) continue;
    uint32_t id = 0;
    // Sounds take their own resolver, which is why their entries in kProjectileReferenceTypes are
    // 0 and go unused.
    QRNForm* form = i == kActiveSound || i == kCountdownSound || i == kDisableSound
                        ? ObjectFormLinks::ResolveSound(this, m_referenceIDs[i], id)
                        : ObjectFormLinks::Resolve(this, m_referenceIDs[i], kProjectileReferenceTypes[i], id);
    m_references[i] = form;
    // Cleared even when the lookup failed, so a missing form is warned about once and later saved
    // as ID 0. The warning uses the local id for that reason.
    m_referenceIDs[i] = 0;
    if (form == nullptr) ReportWarning(WarningCategory::MasterFile, kProjectileMissing[i], id, GetFormEditorID(), GetFormID());
  }
  SetInitialized(true);
}

void VLTProjectile::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTProjectile*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_muzzleFlash.CopyComponent(&other->m_muzzleFlash);
  m_soundLevel = other->m_soundLevel;
  // Pointers and parked IDs are copied together, so a source that has not been through InitItem
  // can be copied too.
  ObjectFormLinks::CopySlots(m_references, m_referenceIDs, other->m_references, other->m_referenceIDs, this);
  std::copy(std::begin(other->m_words), std::end(other->m_words), m_words);
}

bool VLTProjectile::IsDifferentForm(QRNForm* other) {
  auto* projectile = dynamic_cast<VLTProjectile*>(other);
  if (projectile == nullptr || CompareComponents(projectile)) return true;
  // Works on the merged words, where a reference appears by its ID whether or not it has been
  // resolved.
  if (ObjectFormLinks::DataWordsDiffer(*this, *projectile, &VLTProjectile::GetDataWords)) return true;
  return m_muzzleFlash.CompareComponent(&projectile->m_muzzleFlash) || m_soundLevel != projectile->m_soundLevel;
}

void VLTProjectile::RemoveFormReferences(QRNForm* deletedForm) {
  // Every reference naming the deleted form goes, the three sounds too.
  ObjectFormLinks::ClearSlotsNaming(m_references, deletedForm);
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

// Stops at the first reference that fails. Empty slots pass, and so do IDs still waiting for
// InitItem, since only pointers are tested.
bool VLTProjectile::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (const ProjectileReportRow& row : kProjectileReports) {
    QRNForm* form = m_references[row.m_reference];
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

// Walks the same table as CheckFormReferences but does not stop early, so the message can name
// several failing forms.
void VLTProjectile::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  for (const ProjectileReportRow& row : kProjectileReports) {
    ObjectFormLinks::AppendFailing(m_references[row.m_reference], this, list, row.m_format, message);
  }
}

NiPointer<NiAVObject> VLTProjectile::Create3D(QRNObjectREFR* reference) {
  NiPointer<NiAVObject> root = QRNBoundObject::Create3D(reference);
  // The root may be null, and the fade-node test is what makes the static_cast below valid. Other
  // roots are returned as they are.
  if (root != nullptr && root->IsFadeNode()) {
    auto* fade = static_cast<QXFadeNode*>(root->IsNode());
    fade->SetIgnoreFade(true);
    fade->SetCurrentFade(1.0f);
  }
  return root;
}

void VLTProjectile::GetModelPath(QXString& path) const { path = QRNModel::GetModelPath(); }

namespace {

// The projectiles' default relaunch interval (seconds).
constexpr GameSettingTableEntry kProjectileGameSettings[] = {
    FloatGameSetting("fDefaultRelaunchInterval", 0.25f),
    FloatGameSetting("fArrowWobbleCurve", 1.0f),
    FloatGameSetting("fArrowWobbleDuration", 1.0f),
    FloatGameSetting("fArrowWobbleAmplitude", 0.1f),
    FloatGameSetting("fArrowWobblePeriod", 0.05f),
};
// Checks the table at compile time, so an entry that breaks its rules stops the build.
static_assert(IsGameSettingTableSound(kProjectileGameSettings));

}  // namespace

// The span views a static array and stays valid for the whole run.
std::span<const GameSettingTableEntry> ProjectileGameSettings() { return kProjectileGameSettings; }
