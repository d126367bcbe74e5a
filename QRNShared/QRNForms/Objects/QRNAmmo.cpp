/*
 * Loads, saves, compares and copies ammunition records, builds the model of a placed stack, and
 * moves short names to and from a text file. The projectile has two states: Load keeps the raw ID
 * from the file, and InitItem later replaces it with a form pointer and clears the ID.
 * GetProjectileID answers from whichever is present, so saving and comparing work in both states.
 * Load clears the initialized mark, which lets InitItem resolve the projectile again after a
 * reload.
 */
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <cstdio>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/misc/FormTextLineFile.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXHavok/CollisionObjectSearch.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

constexpr uint32_t kAmmoTypeKeywordIndex = 185;  // default object "Keyword - Type Ammo"
constexpr uint16_t kAmmoOldDataVersion = 16;     // records up to this version have no damage
constexpr uint32_t kAmmoMODS = MakeChunkID("MODS");

}  // namespace

QRNAmmo::QRNAmmo() : QRNBoundObject(kFormTypeAMMO) {
  InitAllComponents();
  InitFormData();
}

// The forms named may be gone already when the ammunition goes: no user records are touched.
QRNAmmo::~QRNAmmo() { ResetAllComponents(); }

// Also releases a projectile held from earlier use, since SetProjectile removes this form's user
// record from it.
void QRNAmmo::InitFormData() {
  SetProjectile(nullptr);
  m_flags = 0;
  m_damage = 0.0f;
}

QRNForm* QRNAmmo::GetDefaultKeyword() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(kAmmoTypeKeywordIndex) : nullptr;
}

// Before InitItem this is the raw file ID, afterwards the form ID of the resolved projectile, or 0
// without one.
uint32_t QRNAmmo::GetProjectileID() const { return ObjectFormLinks::IDOf(m_projectile, m_projectileID); }

// Moves the user record from the old projectile to the new one and drops any unresolved ID. A
// caller that wants to keep a raw ID must store it after this call.
void QRNAmmo::SetProjectile(QRNForm* projectile) {
  ObjectFormLinks::Replace(m_projectile, projectile, this);
  m_projectileID = 0;
}

bool QRNAmmo::Load(QRNFile* file) {
  // A wrong record type is refused before anything in this form has changed.
  if (file == nullptr || file->GetFormType() != kFormTypeAMMO) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // Sub-records are accepted in whatever order they come, and a code that no branch knows is
  // passed over. The loop ends when the chunk type is 0.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (QRNModel::IsModelChunk(code) || code == kAmmoMODS) {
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
    } else if (VLTPickupPutdownSounds::LoadChunk(file)) {
      // YNAM, ZNAM
    } else if (code == kONAM) {
      m_shortName.Load(file);
    } else if (code == kDATA) {
      // The own fields are read one by one, each only when it lies wholly in
      // the sub-record; an old record has no damage (its third word is the value).
      const uint8_t* data = file->GetChunkPointer();
      // Without chunk data the size counts as 0, so the three reads below are skipped and flags
      // and damage keep their values.
      const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
      // With version 16 and 12 bytes of data, projectile and flags are read but the third word is
      // not taken as damage. From version 17 on, the same word is the damage.
      const bool old = file->GetFormVersion() <= kAmmoOldDataVersion;
      // Must come before the new ID is stored, because SetProjectile sets m_projectileID to 0.
      SetProjectile(nullptr);
      if (size >= 4) m_projectileID = QRNRecordBuffer::GetUInt32(data, swapped);
      // Never swapped here, nor in SaveData; both sides must stay alike or the flags would change
      // when a record is loaded and saved.
      if (size >= 8) m_flags = QRNRecordBuffer::GetUInt32(data + 4, false);
      if (!old && size >= 12) m_damage = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 8, swapped));
      LoadDataChunk(file, nullptr, kDataSize);
    }
  }
  return true;
}

void QRNAmmo::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, kAmmoMODS);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  VLTMessageIcon::SaveChunk(this, kMICO);
  VLTDestructibleObjectForm::SaveChunks();
  SaveSounds();
  QRNDescription::SaveChunk();
  SaveKeywords();
  const bool swapped = IsByteSwappedSave();
  uint8_t block[kDataSize];
  // A record saved before InitItem still writes its projectile, as the raw ID it was loaded with.
  QRNRecordBuffer::PutUInt32(block, GetProjectileID(), swapped);
  QRNRecordBuffer::PutUInt32(block + 4, m_flags, false);
  QRNRecordBuffer::PutUInt32(block + 8, QRNRecordBuffer::FloatBits(m_damage), swapped);
  SaveDataChunk(block, kDataSize);
  m_shortName.Save(kONAM, false, false);
  EndRecord();
}

void QRNAmmo::InitItem() {
  if (IsInitialized()) return;
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  VLTPickupPutdownSounds::InitItem(this);
  AddFormUses(this);
  // The stored ID is cleared even when no projectile form is found, so after the warning
  // GetProjectileID returns 0 and a later save writes 0.
  ObjectFormLinks::ResolveSlot(this, m_projectile, m_projectileID, kFormTypePROJ,
      "Could not find projectile (%08X) on weapon '%s' (%08X).");
  SetInitialized(true);
}

void QRNAmmo::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNAmmo*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  SetProjectile(other->m_projectile);
  // Copied after SetProjectile, which has just zeroed it; a source not yet initialized has only
  // this ID and no pointer.
  m_projectileID = other->m_projectileID;
  m_flags = other->m_flags;
  m_damage = other->m_damage;
  m_shortName.Assign(other->m_shortName);
}

// Damage is compared by its bits, so 0.0 and -0.0 count as different while two identical NaN
// patterns count as equal.
bool QRNAmmo::IsDifferentForm(QRNForm* other) {
  auto* ammo = dynamic_cast<QRNAmmo*>(other);
  if (ammo == nullptr || CompareComponents(ammo)) return true;
  return GetProjectileID() != ammo->GetProjectileID() || m_flags != ammo->m_flags ||
         QRNRecordBuffer::FloatBits(m_damage) != QRNRecordBuffer::FloatBits(ammo->m_damage) ||
         !m_shortName.IsEqual(ammo->m_shortName);
}

void QRNAmmo::AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) {
  if ((m_flags & kFlagNotPlayable) != 0) return;
  QRNBoundObject::AddToContainer(collection, level, extra);
}

void QRNAmmo::RemoveFormReferences(QRNForm* deletedForm) {
  // The pointer is dropped without SetProjectile, so the user records of the form being deleted
  // are left alone.
  if (deletedForm != nullptr && m_projectile == deletedForm) m_projectile = nullptr;
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

// Only a resolved projectile is tested; a missing one, or one still held as a raw ID, passes.
bool QRNAmmo::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  return m_projectile == nullptr || CanCheckInReference(m_projectile, this, list);
}

void QRNAmmo::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_projectile, this, list, "Projectile (%08X) '%s', ", message);
}

// ---- A placed stack ----

namespace {

// Searches the tree under root by name and does nothing when the node is missing. The root itself
// is never detached, since Create3D returns it.
void DetachAmmoNode(NiAVObject* root, const char* name) {
  NiAVObject* node = root->GetObjectByName(NiFixedString(name));
  if (node != nullptr && node != root && node->GetParent() != nullptr) node->GetParent()->DetachChild(node);
}

}  // namespace

NiPointer<NiAVObject> QRNAmmo::Create3D(QRNObjectREFR* reference) {
  NiPointer<NiAVObject> root = Clone3D(reference, false);
  if (root == nullptr) return nullptr;
  const int32_t count = reference != nullptr ? reference->GetExtraDataList().GetCount() : 1;
  // Runs before the test for a full quiver, so a stack at or above the maximum keeps its whole
  // model but loses its collision too.
  if (count != 1) root->SetCollisionObject(nullptr);
  const GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find("iMaxArrowsInQuiver") : nullptr;
  const int32_t maximum = setting != nullptr ? setting->GetInt() : 20;
  // Tested before the single arrow case: with a maximum of 1, one arrow returns here and keeps its
  // quiver node.
  if (count >= maximum) return root;
  if (count == 1) {
    DetachAmmoNode(root, FixedStrings::GetSingleton().Get(FixedStrings::kArrowQuiver).c_str());
    ClearRigidBodyAttachments(root);
    return root;
  }
  char name[32];
  // Node numbers start at 0. With 5 arrows and a maximum of 20, Arrow5 to Arrow19 are detached and
  // Arrow0 to Arrow4 stay; a count of 0 or below detaches from Arrow0 on.
  for (int32_t arrow = std::max(count, 0); arrow < maximum; ++arrow) {
    std::snprintf(name, sizeof name, "Arrow%d", int(arrow));
    DetachAmmoNode(root, name);
  }
  return root;
}

// ---- Short-name export and import ----

bool QRNAmmo::ExportShortNames(const char* path) {
  return FormTextLineFile::WriteFile(path, [](const std::function<void(const std::string&)>& write) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    // Without a data handler the callback writes no lines.
    if (handler == nullptr) return;
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeAMMO); ++i) {
      const auto* ammo = dynamic_cast<const QRNAmmo*>(handler->GetFormAt(kFormTypeAMMO, i));
      if (ammo == nullptr) continue;
      write(FormTextLineFile::FormatLine(ammo->GetFormID(), ammo->GetFormEditorID(), ammo->m_shortName.GetText()));
    }
  });
}

bool QRNAmmo::ImportShortNames(const char* path) {
  return FormTextLineFile::ReadFile(path, [](const std::string& line) {
    uint32_t formID = 0;
    std::string name;
    // Lines that do not parse are skipped without a warning. The form is then found by its ID
    // alone.
    if (!FormTextLineFile::ParseLine(line, formID, name)) return;
    auto* ammo = dynamic_cast<QRNAmmo*>(QRNForm::LookupByID(formID));
    if (ammo == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find ammo (%08X) during import", formID);
      return;
    }
    // Compared before the check-out, so a form whose name already matches is neither checked out
    // nor marked altered.
    if (ammo->m_shortName.EqualsText(name.c_str())) return;
    if (ammo->TryCheckOut()) {
      ammo->SetAltered(true);
      ammo->SetShortName(name.c_str());
    } else {
      ReportWarning(WarningCategory::Forms, "Could not checkout form %08X during import", formID);
    }
  });
}

namespace {

// The most arrows a quiver holds.
constexpr GameSettingTableEntry kAmmoGameSettings[] = {
    IntGameSetting("iMaxArrowsInQuiver", 20),
};
static_assert(IsGameSettingTableSound(kAmmoGameSettings));

}  // namespace

// Create3D repeats the 20 as its fallback for when the collection or the setting is not found;
// change both together.
std::span<const GameSettingTableEntry> AmmoGameSettings() { return kAmmoGameSettings; }
