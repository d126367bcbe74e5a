/*
 * Carries a zone between its 12 DATA bytes, the raw IDs that Load leaves and the pointers that
 * InitItem makes of them. WriteData turns either state back into the bytes, and SaveData,
 * IsDifferentForm and Load's defaults all go through it, so a new DATA field must be handled
 * there, in Load and in CopyForm. SetOwner, SetLocation and CopyForm keep the user lists of owner
 * and location in step with the pointers. GatherLoot follows the zone's own user list to the cells
 * and worldspaces that name it. The dialog and the loot list are reached through function pointers
 * shared by all zones.
 */
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <memory>

#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/World/WorldFormReferences.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {


VLTEncounterZone::DialogFunctions g_dialogFunctions;

// A raw ID of the zone resolved (a location where one is asked for); what
// names nothing fitting is warned in FORMS (corrected ID, zone).
QRNForm* ResolveZoneReference(VLTEncounterZone* zone, uint32_t id, uint8_t formType, const char* format) {
  uint32_t formID = 0;
  QRNForm* form = ResolveRawFormReference(zone, id, formType, &formID);
  // An ID that is still 0 names nothing and gives no warning. The format must take its arguments
  // in this order: the ID, the editor ID as a string, the zone's form ID.
  if (form == nullptr && formID != 0) {
    ReportWarning(WarningCategory::Forms, format, formID, zone->GetFormEditorID(), zone->GetFormID());
  }
  return form;
}

}  // namespace

void VLTEncounterZone::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

VLTEncounterZone::VLTEncounterZone() { SetFormType(kFormTypeECZN); }

void VLTEncounterZone::InitFormData() {
  m_owner = nullptr;
  m_location = nullptr;
  m_ownerID = 0;
  m_locationID = 0;
  m_rank = 0;
  m_minLevel = 0;
  m_zoneFlags = 0;
  m_maxLevel = 0;
}

// The same owner returns early, so the user lists change only on a real change: the old owner
// drops the zone before the pointer is replaced, the new one gains it afterwards.
void VLTEncounterZone::SetOwner(QRNForm* owner) {
  if (owner == m_owner) return;
  if (m_owner != nullptr) m_owner->RemoveFormUser(this);
  m_owner = owner;
  // WriteData falls back to the raw ID when the pointer is null, so an ID left here could bring a
  // cleared owner back into the saved bytes.
  m_ownerID = 0;
  if (owner != nullptr) owner->AddFormUser(this);
}

void VLTEncounterZone::SetLocation(VLTLocation* location) {
  if (location == m_location) return;
  if (m_location != nullptr) m_location->RemoveFormUser(this);
  m_location = location;
  m_locationID = 0;
  if (location != nullptr) location->AddFormUser(this);
}

bool VLTEncounterZone::Load(QRNFile* file) {
  // Tested before anything is read, so a refused record leaves both the zone and the file position
  // as they were.
  if (file == nullptr || file->GetFormType() != kFormTypeECZN) return false;
  ReadRecordHeader(file);
  const bool swap = file->NeedsByteSwap();
  const uint16_t formVersion = file->GetFormVersion();
  // A chunk type of 0 ends the record. Chunks with no case below are passed over.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kDATA: {
        // Field by field over what the sub-record holds; a short one keeps the rest.
        uint8_t bytes[kDataSize] = {};
        // Fills the buffer with the zone's present values, so bytes the chunk does not hold keep
        // them. With a 10-byte chunk, rank and min level come from the file, while the flags stay
        // as they were.
        WriteData(bytes, false);
        const uint32_t size = file->GetChunkSize();
        const uint8_t* data = file->GetChunkPointer();
        // This leaves the switch, not the loop: the zone keeps its values and the next chunk
        // follows.
        if (data == nullptr) break;
        for (uint32_t i = 0; i < kDataSize && i < size; ++i) bytes[i] = data[i];
        m_owner = nullptr;
        m_location = nullptr;
        // An ID is taken only when all four of its bytes are in the chunk, otherwise it becomes 0.
        // With 6 bytes the owner is read and the location is 0. The defaults in the buffer are in
        // native order, so they must not pass through a swapped read.
        m_ownerID = size >= 4 ? QRNRecordBuffer::GetUInt32(bytes, swap) : 0;
        m_locationID = size >= 8 ? QRNRecordBuffer::GetUInt32(bytes + 4, swap) : 0;
        // The signed cast turns the file's 255 into -1.
        m_rank = int8_t(bytes[8]);
        m_minLevel = bytes[9];
        m_zoneFlags = bytes[10];
        // A record of version 38 gets 0 whatever byte 11 holds; from version 39 on the byte
        // counts.
        m_maxLevel = formVersion < kMaxLevelFormVersion ? 0 : bytes[11];
        break;
      }
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      default: break;
    }
  }
  // InitItem returns at once on an initialized form, so without this the IDs just read would never
  // be resolved.
  SetInitialized(false);
  return true;
}

// A pointer goes before the raw ID, so a zone that was loaded but not yet resolved still writes
// the IDs it read.
void VLTEncounterZone::WriteData(uint8_t (&bytes)[kDataSize], bool swap) const {
  const uint32_t owner = m_owner != nullptr ? m_owner->GetFormID() : m_ownerID;
  const uint32_t location = m_location != nullptr ? m_location->GetFormID() : m_locationID;
  QRNRecordBuffer::PutUInt32(bytes, owner, swap);
  QRNRecordBuffer::PutUInt32(bytes + 4, location, swap);
  bytes[8] = uint8_t(m_rank);
  bytes[9] = m_minLevel;
  bytes[10] = m_zoneFlags;
  bytes[11] = m_maxLevel;
}

void VLTEncounterZone::SaveData() {
  BeginRecord();
  uint8_t bytes[kDataSize];
  WriteData(bytes, IsByteSwappedSave());
  AddChunk(kDATA, bytes, kDataSize);
  EndRecord();
}

void VLTEncounterZone::InitItem() {
  if (IsInitialized()) return;
  // An owner that is already set wins over the raw ID.
  if (m_owner == nullptr && m_ownerID != 0) {
    m_owner = ResolveZoneReference(this, m_ownerID, 0, "Unable to find owner form (%08X) on encounter zone '%s' (%08X).");
  }
  if (m_location == nullptr && m_locationID != 0) {
    // The resolver answers a plain form, so the cast gives the location its type; a null answer
    // stays null.
    m_location = dynamic_cast<VLTLocation*>(ResolveZoneReference(
        this, m_locationID, kFormTypeLCTN, "Unable to find location (%08X) on encounter zone '%s' (%08X)."));
  }
  // The IDs are spent: what did not resolve stays null.
  m_ownerID = 0;
  m_locationID = 0;
  SetInitialized(true);
}

// The order matters: the zone leaves the old user lists while its pointers still name the old
// forms, the check-outs compare old and new location, and only then are the fields replaced and
// the new lists joined. An owner that does not change is left and joined again, which balances
// out.
void VLTEncounterZone::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTEncounterZone*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  if (m_owner != nullptr) m_owner->RemoveFormUser(this);
  if (m_location != nullptr) m_location->RemoveFormUser(this);
  if (!IsTemporary() && other->m_location != m_location) {
    // Only the first old location is remembered. Going from A to B and then to C checks out A and
    // B the first time and only C the second, and the master location stays A.
    if (m_masterLocation == nullptr && m_location != nullptr) {
      m_masterLocation = m_location;
      if (!m_masterLocation->TryCheckOut()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Failed to check out zone's original location '%s' (%08X). Quillen story will still find refs "
                      "in this zone in the original location.",
                      m_masterLocation->GetFormEditorID(), m_masterLocation->GetFormID());
      }
    }
    // A failed check-out is only warned about; the copy goes on. A null new location needs none.
    if (other->m_location != nullptr && !other->m_location->TryCheckOut()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Failed to check out zone's new location '%s' (%08X). Quillen story will not find refs in this "
                    "zone in the new location.",
                    other->m_location->GetFormEditorID(), other->m_location->GetFormID());
    }
  }
  m_owner = other->m_owner;
  m_location = other->m_location;
  // Copied along with the pointers, so that a source not yet resolved gives the same DATA bytes
  // from both zones.
  m_ownerID = other->m_ownerID;
  m_locationID = other->m_locationID;
  m_rank = other->m_rank;
  m_minLevel = other->m_minLevel;
  m_zoneFlags = other->m_zoneFlags;
  m_maxLevel = other->m_maxLevel;
  if (m_owner != nullptr) m_owner->AddFormUser(this);
  if (m_location != nullptr) m_location->AddFormUser(this);
}

// Comparing the written bytes covers IDs and pointers alike. Both sides must be written in the
// same byte order, here native, or equal zones would look different.
bool VLTEncounterZone::IsDifferentForm(QRNForm* other) {
  auto* zone = dynamic_cast<VLTEncounterZone*>(other);
  if (zone == nullptr || CompareComponents(zone)) return true;
  uint8_t mine[kDataSize];
  uint8_t theirs[kDataSize];
  WriteData(mine, false);
  zone->WriteData(theirs, false);
  for (uint32_t i = 0; i < kDataSize; ++i) {
    if (mine[i] != theirs[i]) return true;
  }
  return false;
}

// The base class gets its turn even for null. After that each pointer is tested by itself, since
// none of them may go on naming the deleted form.
void VLTEncounterZone::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  if (m_owner == deletedForm) m_owner = nullptr;
  if (m_masterLocation == deletedForm) m_masterLocation = nullptr;
  if (m_location == deletedForm) m_location = nullptr;
}

// The first refusal ends the check, the base class coming before owner and location. A null owner
// or location refuses nothing.
bool VLTEncounterZone::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (m_owner != nullptr && !CanCheckInReference(m_owner, this, list)) return false;
  return m_location == nullptr || CanCheckInReference(m_location, this, list);
}

void VLTEncounterZone::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ReportCheckInReference(m_owner, this, list, "owner (%08X) '%s', ", message);
  ReportCheckInReference(m_location, this, list, "location (%08X) '%s', ", message);
}

bool VLTEncounterZone::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                           INT_PTR* result) {
  // An installed function replaces the base handling entirely, and its answer is returned as it
  // is. Each of the four slots is tested separately, so a table with only some of them filled
  // still works.
  if (g_dialogFunctions.m_handleMessage != nullptr) {
    return g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
  }
  return QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTEncounterZone::SetFormDialog(HWND window) {
  if (g_dialogFunctions.m_setFormDialog != nullptr) {
    g_dialogFunctions.m_setFormDialog(this, window);
  } else {
    QRNForm::SetFormDialog(window);
  }
}

void VLTEncounterZone::GetFormDialog(HWND window) {
  if (g_dialogFunctions.m_getFormDialog != nullptr) {
    g_dialogFunctions.m_getFormDialog(this, window);
  } else {
    QRNForm::GetFormDialog(window);
  }
}

void VLTEncounterZone::CloseFormDialog(HWND window) {
  if (g_dialogFunctions.m_closeFormDialog != nullptr) {
    g_dialogFunctions.m_closeFormDialog(this, window);
  } else {
    QRNForm::CloseFormDialog(window);
  }
}

// ---- Loot analysis ----

namespace {

// Stays null until SetShowLootFunction is called, and AnalyzeLoot tests for that.
VLTEncounterZone::ShowLootFunction g_showLoot = nullptr;

// The loot of a cell's references, from the last to the first; with
// conditions, a damaged reference's items carry its condition.
void GatherCellLoot(const QRNObjectCELL* cell, uint16_t level, QRNContainer& collection, bool conditions) {
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
    QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
    if (base == nullptr || !base->IsBoundObject()) continue;
    const int32_t count = reference->GetExtraDataList().GetCount();
    ContainerItemExtra condition;
    // Stays null unless the health lies from 0 up to but not including 1: 0.5 is passed on as the
    // condition, while 1.0 or a negative value adds the item without an extra.
    const ContainerItemExtra* extra = nullptr;
    if (conditions) {
      const float health = reference->GetExtraDataList().GetHealth();
      if (health >= 0.0f && health < 1.0f) {
        condition.SetItemCondition(health);
        extra = &condition;
      }
    }
    // One call for each item: a count of 3 adds the base three times, a count of 0 or less adds
    // nothing.
    for (int32_t n = 0; n < count; ++n) QRNBoundObject::AddToContainerOf(base, &collection, level, extra);
  }
}

}  // namespace

// Relies on the user list being up to date, because cells and worldspaces are found only through
// it. Users of other types are passed over, and the collection is added to, not emptied first.
void VLTEncounterZone::GatherLoot(uint16_t level, QRNContainer& collection) {
  const QRNFormList* users = GetUserList(false);
  if (users == nullptr) return;
  for (uint32_t u = 0; u < users->GetSize(); ++u) {
    QRNForm* user = (*users)[u];
    if (user == nullptr) continue;
    if (user->GetFormType() == kFormTypeCELL) {
      if (auto* cell = dynamic_cast<QRNObjectCELL*>(user)) GatherCellLoot(cell, level, collection, true);
    } else if (user->GetFormType() == kFormTypeWRLD) {
      if (auto* world = dynamic_cast<QRNWorldSpace*>(user)) {
        world->GetCellMap().ForEach(
            [&](QRNObjectCELL* cell) { GatherCellLoot(cell, level, collection, false); });
      }
    }
  }
}

void VLTEncounterZone::SetShowLootFunction(ShowLootFunction function) { g_showLoot = function; }

// The show function only borrows the collection, which is freed when this method returns, so it
// must not keep the pointer.
void VLTEncounterZone::AnalyzeLoot(HWND owner, uint16_t level) {
  auto collection = std::make_unique<QRNContainer>();
  GatherLoot(level, *collection);
  if (g_showLoot != nullptr) g_showLoot(this, owner, level, collection.get());
}

namespace {

// Encounter zones.
constexpr GameSettingTableEntry kEncounterZoneGameSettings[] = {
    FloatGameSetting("fLevelScalingMult", 0.6f),
};
// Checks the table while compiling, so a bad entry stops the build.
static_assert(IsGameSettingTableSound(kEncounterZoneGameSettings));

}  // namespace

// The span points into a constant array that lives as long as the program.
std::span<const GameSettingTableEntry> EncounterZoneGameSettings() { return kEncounterZoneGameSettings; }
