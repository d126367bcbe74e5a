/*
 * Keeps the attacks of a race or an NPC, each found by its event name, and loads, resolves, saves
 * and compares them. Loading goes in stages: LoadChunk reads form references as raw IDs stored in
 * the pointer fields, and InitItem turns them into forms and then brings the list into line with
 * the race's own map. Until InitItem has done so those pointers must not be followed, which rules
 * out saving and the reference checks. m_selected points into the entry list without owning
 * anything, so code that drops an entry clears it too.
 */
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// One set of callbacks shared by all maps. Where a callback is null, the page methods below do
// nothing, and the message handler answers false.
VLTAttackDataMap::PageFunctions g_attackDataPageFunctions;

uint32_t FormWord(const QRNForm* form) { return form != nullptr ? form->GetFormID() : 0u; }

// The raw ID in slot resolved in owner's load order to a form of formType;
// owner becomes its user. False (slot null) when there is no such form.
bool ResolveTyped(QRNForm*& slot, QRNForm* owner, uint8_t formType, uint32_t& id) {
  // Only valid while slot still holds a raw ID. Run on a resolved slot it would take part of an
  // address for an ID, which is why InitItem guards the pass with m_resolved.
  id = uint32_t(reinterpret_cast<uintptr_t>(slot));
  // An ID of 0 means that no form was set, which is not a failure.
  if (id == 0 || owner == nullptr) {
    return true;
  }
  // Changes id in place, so on failure the caller's warning shows the ID after load order was
  // applied.
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  if (found == nullptr || found->GetFormType() != formType) {
    slot = nullptr;
    return false;
  }
  slot = found;
  found->AddFormUser(owner);
  return true;
}

void AppendFailure(const char* what, QRNForm* form, QRNForm* owner, const QRNFormList* list, QXString& message) {
  if (form == nullptr || QRNForm::CanCheckInReference(form, owner, list)) {
    return;
  }
  char piece[260];
  // Output longer than 259 characters is cut off, not overrun.
  std::snprintf(piece, sizeof piece, "%s (%08X) '%s', ", what, form->GetFormID(), form->GetFormEditorID());
  message.Append(piece);
}

}  // namespace

// ---- VLTAttackData ----------------------------------------------------------------------

VLTAttackData::VLTAttackData() {
  // Gives a new attack the configured cone; without the setting the member keeps its initial
  // value. ReadRecord overwrites it for attacks that come from a file.
  if (const Setting* setting = GameSettingCollection::GetSingleton()->Find("fCombatHitConeAngle")) {
    strikeAngle = setting->GetFloat();
  }
}

// Reads eleven 32-bit words, so data must hold at least 44 bytes; LoadChunk checks the size first.
// Each word is swapped as an integer before its bits are taken as a float.
void VLTAttackData::ReadRecord(const uint8_t* data, bool swapped) {
  auto word = [&](uint32_t offset) { return QRNRecordBuffer::GetUInt32(data + offset, swapped); };
  damageMultiplier = QRNRecordBuffer::BitsFloat(word(0));
  attackChance = QRNRecordBuffer::BitsFloat(word(4));
  // A form ID parked in a pointer field, not an address; ResolveTyped replaces it.
  spell = reinterpret_cast<QRNForm*>(uintptr_t(word(8)));
  flags = word(12);
  attackAngle = QRNRecordBuffer::BitsFloat(word(16));
  strikeAngle = QRNRecordBuffer::BitsFloat(word(20));
  knockdown = QRNRecordBuffer::BitsFloat(word(24));
  attackType = reinterpret_cast<QRNForm*>(uintptr_t(word(28)));
  secondKnockdown = QRNRecordBuffer::BitsFloat(word(32));
  recoveryTime = QRNRecordBuffer::BitsFloat(word(36));
  staminaMultiplier = QRNRecordBuffer::BitsFloat(word(40));
}

// The order of the words must match the offsets in ReadRecord. The two form fields are followed to
// get their IDs, so they must be null or resolved by now.
void VLTAttackData::WriteRecord(uint8_t* out, bool swapped) const {
  const uint32_t words[11] = {QRNRecordBuffer::FloatBits(damageMultiplier), QRNRecordBuffer::FloatBits(attackChance), FormWord(spell), flags,
                              QRNRecordBuffer::FloatBits(attackAngle),      QRNRecordBuffer::FloatBits(strikeAngle),  QRNRecordBuffer::FloatBits(knockdown),
                              FormWord(attackType),        QRNRecordBuffer::FloatBits(secondKnockdown), QRNRecordBuffer::FloatBits(recoveryTime),
                              QRNRecordBuffer::FloatBits(staminaMultiplier)};
  for (uint32_t i = 0; i < 11; ++i) QRNRecordBuffer::PutUInt32(out + 4 * i, words[i], swapped);
}

bool VLTAttackData::IsRecordDifferent(const VLTAttackData& other) const {
  // Floats are compared by their bits, as they would be saved: 0.0 and -0.0 differ, and a NaN
  // equals itself when the bits agree. The event name is not part of the comparison.
  return QRNRecordBuffer::FloatBits(damageMultiplier) != QRNRecordBuffer::FloatBits(other.damageMultiplier) ||
         QRNRecordBuffer::FloatBits(attackChance) != QRNRecordBuffer::FloatBits(other.attackChance) || spell != other.spell || flags != other.flags ||
         QRNRecordBuffer::FloatBits(attackAngle) != QRNRecordBuffer::FloatBits(other.attackAngle) ||
         QRNRecordBuffer::FloatBits(strikeAngle) != QRNRecordBuffer::FloatBits(other.strikeAngle) || QRNRecordBuffer::FloatBits(knockdown) != QRNRecordBuffer::FloatBits(other.knockdown) ||
         attackType != other.attackType || QRNRecordBuffer::FloatBits(secondKnockdown) != QRNRecordBuffer::FloatBits(other.secondKnockdown) ||
         QRNRecordBuffer::FloatBits(recoveryTime) != QRNRecordBuffer::FloatBits(other.recoveryTime) ||
         QRNRecordBuffer::FloatBits(staminaMultiplier) != QRNRecordBuffer::FloatBits(other.staminaMultiplier);
}

// The name is how the map finds an entry, so it is put back after the assignment; taking over the
// other name could leave two entries with the same one.
void VLTAttackData::CopyRecord(const VLTAttackData& other) {
  const std::string name = eventName;
  *this = other;
  eventName = name;
}

// ---- VLTAttackDataMap -------------------------------------------------------------------

bool VLTAttackDataMap::IsRaceOwner(const QRNForm* owner) {
  return owner != nullptr && owner->GetFormType() == kFormTypeRACE;
}

// Replaces the whole set, so a callback left null in functions switches that page step off for all
// maps.
void VLTAttackDataMap::SetPageFunctions(const PageFunctions& functions) { g_attackDataPageFunctions = functions; }

void VLTAttackDataMap::SetupPage(QRNForm* owner, HWND__* page) {
  if (g_attackDataPageFunctions.m_setup != nullptr) g_attackDataPageFunctions.m_setup(this, owner, page);
}

void VLTAttackDataMap::ReadPage(QRNForm* owner, HWND__* page) {
  if (g_attackDataPageFunctions.m_read != nullptr) g_attackDataPageFunctions.m_read(this, owner, page);
}

void VLTAttackDataMap::RefreshPage(QRNForm* owner, HWND__* page) {
  if (g_attackDataPageFunctions.m_refresh != nullptr) g_attackDataPageFunctions.m_refresh(this, owner, page);
}

bool VLTAttackDataMap::HandlePageMessage(QRNForm* owner, HWND__* page, uint32_t message, uintptr_t wParam,
                                         intptr_t lParam, intptr_t* result) {
  // False without a handler; result is then left untouched.
  return g_attackDataPageFunctions.m_handle != nullptr &&
         g_attackDataPageFunctions.m_handle(this, owner, page, message, wParam, lParam, result);
}

void VLTAttackDataMap::DecRef() {
  // fetch_sub returns the count before the decrease, so 1 means this was the last holder. The
  // acquire-release order makes the other holders' earlier writes visible before the delete.
  // Callers must not touch the map after this call.
  if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

// The pointer is borrowed: replacing, removing or clearing the entry may free it. The name must
// match exactly, including case.
VLTAttackData* VLTAttackDataMap::Find(const char* eventName) const {
  if (eventName == nullptr) {
    return nullptr;
  }
  for (const auto& entry : m_entries) {
    if (entry->eventName == eventName) return entry.get();
  }
  return nullptr;
}

// Same search as Find, but the caller shares ownership, so the data outlives its removal from the
// map.
std::shared_ptr<VLTAttackData> VLTAttackDataMap::Get(const char* eventName) const {
  if (eventName == nullptr) {
    return nullptr;
  }
  for (const auto& entry : m_entries) {
    if (entry->eventName == eventName) return entry;
  }
  return nullptr;
}

// Takes ownership and keeps names unique: an entry with the same name is replaced in its place, so
// the order of the list does not change. Null data adds nothing and gives null.
VLTAttackData* VLTAttackDataMap::Add(std::unique_ptr<VLTAttackData> data) {
  if (data == nullptr) {
    return nullptr;
  }
  for (auto& entry : m_entries) {
    if (entry->eventName == data->eventName) {
      // Must come before the assignment, after which entry.get() is the new object and a selection
      // of the old one would go unnoticed.
      if (m_selected == entry.get()) m_selected = nullptr;
      entry = std::move(data);
      return entry.get();
    }
  }
  m_entries.push_back(std::move(data));
  return m_entries.back().get();
}

bool VLTAttackDataMap::Remove(const char* eventName) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (eventName != nullptr && (*it)->eventName == eventName) {
      // Done before the erase, which invalidates the iterator.
      if (m_selected == it->get()) m_selected = nullptr;
      m_entries.erase(it);
      return true;
    }
  }
  return false;
}

void VLTAttackDataMap::Clear() {
  m_entries.clear();
  m_selected = nullptr;
}

// Called once per sub-record. An attack arrives as a pair, ATKD with the numbers and then ATKE
// with the name; m_pending carries the first half over to the second call.
void VLTAttackDataMap::LoadChunk(QRNForm*, QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  if (code == kATKR) {
    if (size < 4 || data == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Attack data race sub-record is %u bytes, 4 expected; skipped.", size);
      return;
    }
    m_race = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap())));
    m_resolved = false;
  } else if (code == kATKD) {
    // Two ATKD in a row: the earlier one never got a name and is dropped.
    if (m_pending != nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Chunk following ATKD_ID should be ATKE_ID");
      m_pending.reset();
    }
    // The skipped record leaves m_pending empty, so the ATKE that follows it is reported and
    // skipped as well.
    if (size < VLTAttackData::kRecordSize || data == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Attack data sub-record is %u bytes, %u expected; skipped.", size,
                    VLTAttackData::kRecordSize);
      return;
    }
    m_pending = std::make_unique<VLTAttackData>();
    m_pending->ReadRecord(data, file->NeedsByteSwap());
  } else if (code == kATKE) {
    if (m_pending == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Attack event name without attack data; skipped.");
      return;
    }
    // The name ends at its zero or at the end of the sub-record, whichever comes first.
    uint32_t length = 0;
    while (data != nullptr && length < size && data[length] != 0) ++length;
    // An empty name keeps the default name, and the attack is still added.
    if (length != 0) m_pending->eventName.assign(reinterpret_cast<const char*>(data), length);
    // Moving from m_pending leaves it null, which ends the pair. A name that was already loaded
    // replaces the earlier entry.
    Add(std::move(m_pending));
    m_resolved = false;
  }
}

void VLTAttackDataMap::SaveChunks(QRNForm* owner) const {
  const bool swapped = IsByteSwappedSave();
  if (m_race != nullptr) {
    uint8_t word[4];
    QRNRecordBuffer::PutUInt32(word, m_race->GetFormID(), swapped);
    QRNRecordBuffer::AddChunk(kATKR, word, 4);
  }
  const bool ownerIsRace = IsRaceOwner(owner);
  for (const auto& entry : m_entries) {
    // Owners other than races save only the attacks flagged as overriding; InitItem copies the
    // others from the race again after the next load.
    if (!ownerIsRace && (entry->flags & VLTAttackData::kFlagOverride) == 0) continue;
    uint8_t record[VLTAttackData::kRecordSize];
    entry->WriteRecord(record, swapped);
    // ATKD has to precede ATKE, since LoadChunk skips a name that has no data waiting.
    QRNRecordBuffer::AddChunk(kATKD, record, VLTAttackData::kRecordSize);
    // The size includes the terminating zero: "attackStart" has 11 letters and is written as 12
    // bytes.
    QRNRecordBuffer::AddChunk(kATKE, entry->eventName.c_str(), uint32_t(entry->eventName.size() + 1));
  }
}

// Runs after the last LoadChunk and works in three steps: resolve raw IDs, remove attacks the race
// does not have, then copy in those that are absent here. If the race has A, B and C and this map
// has A and X, X is removed, and B and C are added.
void VLTAttackDataMap::InitItem(QRNForm* owner) {
  // An ATKD at the very end of the data had no later chunk to expose it, so it is caught here.
  if (m_pending != nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Chunk following ATKD_ID should be ATKE_ID");
    m_pending.reset();
  }
  const uint32_t ownerID = owner != nullptr ? owner->GetFormID() : 0u;
  const char* ownerName = owner != nullptr ? owner->GetFormEditorID() : "";
  // The forms are resolved once per load: a race map may be resolved early by
  // an NPC that copies from it, before the race's own initialisation.
  if (!m_resolved) {
    // Set before the work starts, so maps whose races refer to each other cannot recurse without
    // end.
    m_resolved = true;
    uint32_t id = 0;
    if (m_race != nullptr && !ResolveTyped(m_race, owner, kFormTypeRACE, id)) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find race (%08X) for attack data on (%08x) '%s'", id,
                    ownerID, ownerName);
    }
    for (const auto& entry : m_entries) {
      if (!ResolveTyped(entry->spell, owner, kFormTypeSPEL, id)) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for attack data on (%08x) '%s'", id,
                      ownerID, ownerName);
      }
      if (!ResolveTyped(entry->attackType, owner, kFormTypeKYWD, id)) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find keyword (%08X) for attack data on (%08x) '%s'",
                      id, ownerID, ownerName);
      }
    }
  }
  VLTAttackDataMap* raceMap = m_race != nullptr ? GetAttackDataMap(m_race) : nullptr;
  // A race that names itself has nothing to compare with.
  if (raceMap == nullptr || raceMap == this) {
    return;
  }
  // The race's entries may be copied below, and copying them unresolved would bring raw IDs into a
  // map already marked as resolved.
  if (!raceMap->m_resolved) raceMap->InitItem(m_race);
  for (size_t i = 0; i < m_entries.size();) {
    VLTAttackData* entry = m_entries[i].get();
    if (raceMap->Find(entry->eventName.c_str()) != nullptr) {
      ++i;
      continue;
    }
    ReportWarning(WarningCategory::MasterFile,
                  "Removed attack '%s' from attack data on (%08x) '%s' because it does no longer exists on race "
                  "(%08X) '%s'",
                  entry->eventName.c_str(), ownerID, ownerName, m_race->GetFormID(), m_race->GetFormEditorID());
    if (m_selected == entry) m_selected = nullptr;
    // The index stays put, because the next entry has moved into this position.
    m_entries.erase(m_entries.begin() + long(i));
  }
  // Every entry left is also on the race and names are unique, so equal counts mean that no attack
  // is absent here.
  if (raceMap->GetCount() != GetCount()) {
    for (const auto& theirs : raceMap->m_entries) {
      if (Find(theirs->eventName.c_str()) != nullptr) continue;
      // A separate copy, so that editing this attack does not change the race's.
      m_entries.push_back(std::make_unique<VLTAttackData>(*theirs));
    }
  }
}

void VLTAttackDataMap::CopyFrom(const VLTAttackDataMap* other) {
  // Copying from itself has to stop here, as Clear would empty the source.
  if (other == nullptr || other == this) {
    return;
  }
  Clear();
  m_race = other->m_race;
  // The copied fields may be raw IDs or forms, so the flag that tells which must travel with them.
  m_resolved = other->m_resolved;
  for (const auto& entry : other->m_entries) m_entries.push_back(std::make_unique<VLTAttackData>(*entry));
}

// True means different, also when other is null. The order of entries does not matter: with equal
// counts and unique names, finding each of these names in the other map shows that both hold the
// same set.
bool VLTAttackDataMap::Compare(const VLTAttackDataMap* other) const {
  if (other == nullptr || other->m_race != m_race || other->GetCount() != GetCount()) {
    return true;
  }
  for (const auto& entry : m_entries) {
    const VLTAttackData* theirs = other->Find(entry->eventName.c_str());
    if (theirs == nullptr || entry->IsRecordDifferent(*theirs)) return true;
  }
  return false;
}

void VLTAttackDataMap::RemoveReferences(QRNForm*, QRNForm* removed) {
  if (removed == nullptr) {
    return;
  }
  // Only the pointers are cleared; the attacks themselves stay, without that race, spell or
  // keyword.
  if (m_race == removed) {
    m_race = nullptr;
  }
  for (const auto& entry : m_entries) {
    if (entry->spell == removed) entry->spell = nullptr;
    if (entry->attackType == removed) entry->attackType = nullptr;
  }
}

// Stops at the first reference that fails, whereas ReportReferences goes on and lists them all.
bool VLTAttackDataMap::CheckReferences(QRNForm* owner, const QRNFormList* list) const {
  auto passes = [&](QRNForm* form) { return form == nullptr || QRNForm::CanCheckInReference(form, owner, list); };
  if (!passes(m_race)) {
    return false;
  }
  for (const auto& entry : m_entries) {
    if (!passes(entry->spell) || !passes(entry->attackType)) return false;
  }
  return true;
}

void VLTAttackDataMap::ReportReferences(QRNForm* owner, const QRNFormList* list, QXString& message) const {
  AppendFailure("Race", m_race, owner, list, message);
  for (const auto& entry : m_entries) {
    AppendFailure("Spell", entry->spell, owner, list, message);
    AppendFailure("Keyword", entry->attackType, owner, list, message);
  }
}

VLTAttackDataMap* GetAttackDataMap(QRNForm* form) {
  if (form == nullptr || (form->GetFormType() != kFormTypeRACE && form->GetFormType() != kFormTypeNPC_)) {
    return nullptr;
  }
  // The component is reached by a cast across the form's base classes, which needs the run-time
  // type and gives null when the form does not have it.
  VLTAttackDataForm* component = dynamic_cast<VLTAttackDataForm*>(form);
  return component != nullptr ? component->GetMap() : nullptr;
}

namespace {

// The attack data's hit cone and the power attacks' default damage bonus.
constexpr GameSettingTableEntry kAttackDataGameSettings[] = {
    FloatGameSetting("fCombatHitConeAngle", 35.0f),
    FloatGameSetting("fPowerAttackDefaultBonus", 3.0f),
};
static_assert(IsGameSettingTableSound(kAttackDataGameSettings));

}  // namespace

// The span refers to a constant array that lives as long as the program, so it can be kept.
std::span<const GameSettingTableEntry> AttackDataGameSettings() { return kAttackDataGameSettings; }
