// Actor base data: records, resolution and template questions (see QRNActorBaseData.h).

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The owner's ID and editor ID for the load warnings.
uint32_t OwnerID(const QRNForm* owner) { return owner != nullptr ? owner->GetFormID() : 0; }
const char* OwnerName(const QRNForm* owner) { return owner != nullptr ? owner->GetFormEditorID() : ""; }

// Turns a form ID as read from a file into a form, with the owner's last file as the context for
// the load order. The ID is a by-value copy, so the callers still hold the ID as read for their
// warnings. A form of another type counts as not found; kFormTypeNONE accepts every type.
QRNForm* Resolve(uint32_t id, const QRNForm* owner, uint8_t type) {
  if (id == 0) return nullptr;
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  QRNForm* form = QRNForm::LookupByID(id);
  return form != nullptr && (type == kFormTypeNONE || form->GetFormType() == type) ? form : nullptr;
}

// The cast goes sideways from the form to its actor data component, which works only on the
// complete object. Null for a null form and for forms that are not NPCs; the template walks below
// use that as their end condition.
QRNActorBaseData* ActorBaseDataOf(QRNForm* form) {
  return form != nullptr && form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNActorBaseData*>(form) : nullptr;
}

// Returns the difference of the first unequal characters in lower case: "abc" against "ABD" gives
// -1. The casts to unsigned char are needed because tolower is undefined for negative char values.
int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int x = std::tolower(static_cast<unsigned char>(*a));
    const int y = std::tolower(static_cast<unsigned char>(*b));
    if (x != y || x == 0) return x - y;
  }
}

}  // namespace

// The component does not derive from QRNForm, so the form it is part of is found by a dynamic cast
// across the object. The result is null when there is no such form, and callers must allow for
// that.
QRNForm* QRNActorBaseData::GetOwner() { return dynamic_cast<QRNForm*>(this); }

bool QRNActorBaseData::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                    INT_PTR* result) {
  // The dialog work is done by installed functions, which keeps window code out of this file.
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNActorBaseData::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNActorBaseData::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNActorBaseData::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNActorBaseData::SetupLevelControls(HWND dialog) {
  // This slot and the two below are plain function pointers that stay null until the editor
  // installs them; without them the calls do nothing.
  if (s_dialogFunctions.m_setupLevelControls != nullptr) s_dialogFunctions.m_setupLevelControls(this, dialog);
}

void QRNActorBaseData::ReadStatControls(HWND dialog) {
  if (s_dialogFunctions.m_readStatControls != nullptr) s_dialogFunctions.m_readStatControls(this, dialog);
}

void QRNActorBaseData::ReadTraitControls(HWND dialog) {
  if (s_dialogFunctions.m_readTraitControls != nullptr) s_dialogFunctions.m_readTraitControls(this, dialog);
}

namespace {
// The low byte of the game setting "iBaseDisposition".
uint16_t DefaultBaseDisposition() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("iBaseDisposition");
  // The cast to eight bits drops the higher ones: a setting of 300 would give 44. A missing
  // setting gives 0, not the table's default of 35.
  return uint16_t(uint8_t(setting != nullptr ? setting->GetInt() : 0));
}
}  // namespace

// ---- component slots -------------------------------------------------------------

void QRNActorBaseData::InitComponent() {
  // Sets the state of a new actor before any record is read. LoadChunk overwrites only what the
  // file contains, so these values remain for every absent chunk.
  m_flags = 0;
  m_thaumisOffset = 0;
  m_staminaOffset = 0;
  m_level = 1;
  m_calcMinLevel = 0;
  m_calcMaxLevel = 0;
  m_speedMultiplier = 100;
  m_baseDisposition = DefaultBaseDisposition();
  m_templateFlags = 0;
  m_healthOffset = 0;
  m_bleedoutOverride = 0;
  m_deathItem = nullptr;
  m_voiceType = nullptr;
  m_template = nullptr;
  // A null template has nothing to look up. Only a "TPLT" chunk sets this to false.
  m_templateResolved = true;
  m_factions.clear();
}

// Swapping with an empty vector also frees the memory, which clear() would keep.
void QRNActorBaseData::ResetComponent() { std::vector<FactionRank>().swap(m_factions); }

// Calls action for each form this component refers to; CopyComponent uses it to keep the user
// lists in step. The action is a plain function pointer, so a lambda passed here cannot capture
// anything and gets the owner as an argument. Every slot must hold a real form, not a raw ID,
// because the action calls into it.
void QRNActorBaseData::ForEachReference(void (*action)(QRNForm* form, QRNForm* owner), QRNForm* owner) const {
  if (owner == nullptr) return;
  for (const FactionRank& entry : m_factions) {
    if (entry.m_faction != nullptr) action(entry.m_faction, owner);
  }
  for (QRNForm* form : {m_deathItem, m_voiceType, m_template}) {
    if (form != nullptr) action(form, owner);
  }
}

void QRNActorBaseData::CopyComponent(BaseFormComponent* source) {
  auto* other = dynamic_cast<QRNActorBaseData*>(source);
  // Copying onto itself has to stop here, and a source of another type leaves the component
  // unchanged.
  if (other == nullptr || other == this) return;
  QRNForm* owner = GetOwner();
  // The owner is signed off from the old references while they are still known, and signed on to
  // the new ones after the copy. A form that appears on both sides is removed and added once for
  // each reference, so its bookkeeping stays balanced.
  ForEachReference([](QRNForm* form, QRNForm* user) { form->RemoveFormUser(user); }, owner);
  m_flags = other->m_flags;
  m_thaumisOffset = other->m_thaumisOffset;
  m_staminaOffset = other->m_staminaOffset;
  m_healthOffset = other->m_healthOffset;
  m_level = other->m_level;
  m_calcMinLevel = other->m_calcMinLevel;
  m_calcMaxLevel = other->m_calcMaxLevel;
  m_speedMultiplier = other->m_speedMultiplier;
  m_baseDisposition = other->m_baseDisposition;
  m_factions = other->m_factions;
  m_deathItem = other->m_deathItem;
  m_voiceType = other->m_voiceType;
  m_template = other->m_template;
  // This flag must travel with m_template: it tells GetTemplate whether the slot holds a form or a
  // raw ID.
  m_templateResolved = other->m_templateResolved;
  m_templateFlags = other->m_templateFlags;
  m_bleedoutOverride = other->m_bleedoutOverride;
  ForEachReference([](QRNForm* form, QRNForm* user) { form->AddFormUser(user); }, owner);
}

// True means different, and so does a component of another type. Any field added to the component
// has to be added to this test and to CopyComponent as well.
bool QRNActorBaseData::CompareComponent(BaseFormComponent* other) {
  auto* data = dynamic_cast<QRNActorBaseData*>(other);
  if (data == nullptr) return true;
  if (m_flags != data->m_flags || m_thaumisOffset != data->m_thaumisOffset ||
      m_staminaOffset != data->m_staminaOffset || m_healthOffset != data->m_healthOffset ||
      m_level != data->m_level || m_calcMinLevel != data->m_calcMinLevel || m_calcMaxLevel != data->m_calcMaxLevel ||
      m_deathItem != data->m_deathItem || m_speedMultiplier != data->m_speedMultiplier ||
      m_baseDisposition != data->m_baseDisposition || m_factions.size() != data->m_factions.size() ||
      m_voiceType != data->m_voiceType || m_template != data->m_template ||
      m_templateFlags != data->m_templateFlags || m_bleedoutOverride != data->m_bleedoutOverride) {
    return true;
  }
  // The order of the factions does not matter. SetFactionRank lists a faction only once, so with
  // equal sizes it is enough to find each entry's rank on the other side; a missing faction yields
  // -2, which is never stored as a rank.
  for (const FactionRank& entry : m_factions) {
    if (data->GetFactionRank(entry.m_faction, false) != entry.m_rank) return true;
  }
  return false;
}

void QRNActorBaseData::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  std::erase_if(m_factions, [deletedForm](const FactionRank& entry) { return entry.m_faction == deletedForm; });
  if (m_template == deletedForm) m_template = nullptr;
}

// Stops at the first reference that cannot be checked in. ReportComponentReferences makes the same
// tests but goes on to name every such form, so the two need to stay alike.
bool QRNActorBaseData::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwner();
  for (const FactionRank& entry : m_factions) {
    if (entry.m_faction != nullptr && !QRNForm::CanCheckInReference(entry.m_faction, owner, list)) return false;
  }
  return m_template == nullptr || QRNForm::CanCheckInReference(m_template, owner, list);
}

void QRNActorBaseData::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwner();
  char piece[512];
  for (const FactionRank& entry : m_factions) {
    if (entry.m_faction == nullptr || QRNForm::CanCheckInReference(entry.m_faction, owner, list)) continue;
    // Each piece ends with a comma and a blank, so that further pieces can follow it in the same
    // message.
    std::snprintf(piece, sizeof piece, " faction (%08X) '%s', ", entry.m_faction->GetFormID(),
                  entry.m_faction->GetFormEditorID());
    message.Append(piece);
  }
  if (m_template != nullptr && !QRNForm::CanCheckInReference(m_template, owner, list)) {
    std::snprintf(piece, sizeof piece, " template (%08X) '%s', ", m_template->GetFormID(),
                  m_template->GetFormEditorID());
    message.Append(piece);
  }
}

void QRNActorBaseData::CollectAssetPaths(QXTArray<QXFixedString>&) {}

// ---- records ----------------------------------------------------------------------

bool QRNActorBaseData::LoadChunk(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  const bool swap = file->NeedsByteSwap();
  uint8_t data[kACBSSize] = {};
  if (code == MakeChunkID("ACBS")) {
    if (file->GetFormVersion() <= 28) {
      // The older layout is converted by the NPC's own load.
      return false;
    }
    if (!ReadComponentChunk(file, data, kACBSSize)) return true;
    m_flags = QRNRecordBuffer::GetUInt32(data, swap);
    // The order of this table is the layout of the record: field i stands at byte 4 + 2 * i, after
    // the four bytes of flags. The level (i = 2) is at byte 8 and the health offset (i = 8) at
    // byte 20. Signed fields are written through unsigned pointers, which keeps their bits.
    uint16_t* fields[] = {reinterpret_cast<uint16_t*>(&m_thaumisOffset), reinterpret_cast<uint16_t*>(&m_staminaOffset),
                          &m_level, &m_calcMinLevel, &m_calcMaxLevel, &m_speedMultiplier, &m_baseDisposition,
                          &m_templateFlags, reinterpret_cast<uint16_t*>(&m_healthOffset), &m_bleedoutOverride};
    for (uint32_t i = 0; i < 10; ++i) *fields[i] = QRNRecordBuffer::GetUInt16(data + 4 + 2 * i, swap);
  } else if (code == MakeChunkID("SNAM")) {
    if (!ReadComponentChunk(file, data, 8)) return true;
    // Going through SetFactionRank means that a faction listed twice keeps its last rank, and that
    // an entry of rank -2 is not kept. It compares pointers only, so raw IDs work there.
    const uint32_t faction = QRNRecordBuffer::GetUInt32(data, swap);
    // Only the form ID is in the file's byte order; the rank is the first byte after it.
    SetFactionRank(IDAsForm(faction), int8_t(data[4]));
  } else if (code == MakeChunkID("INAM") || code == MakeChunkID("VTCK") || code == MakeChunkID("TPLT")) {
    if (!ReadComponentChunk(file, data, 4)) return true;
    // The slot now holds a number dressed as a pointer and must not be dereferenced before
    // InitItem has replaced it.
    QRNForm* raw = IDAsForm(QRNRecordBuffer::GetUInt32(data, swap));
    (code == MakeChunkID("INAM") ? m_deathItem : code == MakeChunkID("VTCK") ? m_voiceType : m_template) = raw;
    // Other forms may ask for this template while loading is under way; with the flag off,
    // GetTemplate looks the ID up for each call.
    if (code == MakeChunkID("TPLT")) m_templateResolved = false;
  } else {
    return false;
  }
  return true;
}

// Writes the chunks that LoadChunk reads. The references are asked for their form IDs, so InitItem
// must have resolved them before.
void QRNActorBaseData::Save() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t data[kACBSSize];
  QRNRecordBuffer::PutUInt32(data, m_flags, swapped);
  // Same order as the table in LoadChunk; a change to one has to be made in the other.
  const uint16_t fields[] = {uint16_t(m_thaumisOffset), uint16_t(m_staminaOffset), m_level, m_calcMinLevel,
                             m_calcMaxLevel, m_speedMultiplier, m_baseDisposition, m_templateFlags,
                             uint16_t(m_healthOffset), m_bleedoutOverride};
  for (uint32_t i = 0; i < 10; ++i) QRNRecordBuffer::PutUInt16(data + 4 + 2 * i, fields[i], swapped);
  QRNForm::AddChunk(MakeChunkID("ACBS"), data, sizeof data);
  for (const FactionRank& entry : m_factions) {
    // Four bytes of form ID, one of rank and three that stay zero. The rank is a single byte and
    // needs no swapping.
    uint8_t snam[8] = {};
    QRNRecordBuffer::PutUInt32(snam, entry.m_faction != nullptr ? entry.m_faction->GetFormID() : 0, swapped);
    snam[4] = uint8_t(entry.m_rank);
    QRNForm::AddChunk(MakeChunkID("SNAM"), snam, sizeof snam);
  }
  if (m_deathItem != nullptr) QRNForm::AddUInt32Chunk(MakeChunkID("INAM"), m_deathItem->GetFormID(), false);
  if (m_voiceType != nullptr) QRNForm::AddUInt32Chunk(MakeChunkID("VTCK"), m_voiceType->GetFormID(), false);
  if (m_template != nullptr) QRNForm::AddUInt32Chunk(MakeChunkID("TPLT"), m_template->GetFormID(), false);
}

// Second stage of loading: replaces the raw IDs from LoadChunk with forms and registers the owner
// as their user. What cannot be found is dropped with a warning, and an ID of 0 counts as "none"
// and is dropped silently.
void QRNActorBaseData::InitItem(QRNForm* owner) {
  std::vector<FactionRank> kept;
  kept.reserve(m_factions.size());
  for (const FactionRank& entry : m_factions) {
    // Read before the lookup, as the warning has to name the ID from the file.
    const uint32_t id = RawID(entry.m_faction);
    QRNForm* faction = Resolve(id, owner, kFormTypeFACT);
    if (faction == nullptr) {
      if (id != 0) {
        ReportWarning(WarningCategory::MasterFile, "Could not find faction (%08X) on ActorBase (%08X) '%s'.", id,
                      OwnerID(owner), OwnerName(owner));
      }
      continue;
    }
    if (owner != nullptr) faction->AddFormUser(owner);
    kept.push_back({faction, entry.m_rank});
  }
  m_factions = std::move(kept);

  // The slot is a reference to the member itself, so assigning to it below changes the component.
  // The template accepts any form type, since it can be an NPC or a leveled list.
  struct Reference {
    QRNForm*& slot;
    uint8_t type;
    const char* warning;
  } references[] = {
      {m_voiceType, kFormTypeVTYP, "Could not find voice type (%08X) on NPC (%08X) '%s'."},
      {m_deathItem, kFormTypeLVLI, "Unable to find death item (%08X) on ActorBase (%08X) '%s'."},
      {m_template, kFormTypeNONE, "Unable to find template form (%08X) on ActorBase (%08X) '%s'."},
  };
  for (Reference& reference : references) {
    // Comparing addresses picks out the template's entry. If its slot already holds a form,
    // reading it as a raw ID would be wrong.
    if (&reference.slot == &m_template && m_templateResolved) continue;
    const uint32_t id = RawID(reference.slot);
    if (id == 0) continue;
    reference.slot = Resolve(id, owner, reference.type);
    if (reference.slot == nullptr) {
      ReportWarning(WarningCategory::MasterFile, reference.warning, id, OwnerID(owner), OwnerName(owner));
    } else if (owner != nullptr) {
      reference.slot->AddFormUser(owner);
    }
  }
  // Set even when the lookup failed: the slot is null then, and GetTemplate can return it
  // directly.
  m_templateResolved = true;

  // With this flag m_level is a multiplier in thousandths, kept between 100 (0.1) and 10000
  // (10.0). An actor that takes its stats from a template is left alone. The check has to follow
  // the template lookup, because a template that was not found no longer excuses the level.
  if ((m_flags & kPCLevelMult) != 0 && (m_template == nullptr || !UsesTemplateData(kUseStats))) {
    if (m_level < 100) {
      // 0 is taken as "not set" and becomes 1000, a factor of 1.0; 1 to 99 are raised to 100. A
      // level of 50 is therefore reported as clamped to 0.10.
      m_level = m_level == 0 ? 1000 : 100;
      ReportWarning(WarningCategory::MasterFile, "Level multiplier for ActorBase (%08X) '%s' clamped to %.2f.",
                    OwnerID(owner), OwnerName(owner), m_level / 1000.0);
    } else if (m_level > 10000) {
      m_level = 10000;
      ReportWarning(WarningCategory::MasterFile, "Level multiplier for ActorBase (%08X) '%s' clamped to 10.0.",
                    OwnerID(owner), OwnerName(owner));
    }
  }
}

// ---- template ---------------------------------------------------------------------

QRNForm* QRNActorBaseData::GetTemplate() const {
  // Before InitItem the slot is a raw ID, which is looked up on each call. The result is not
  // stored, so InitItem still finds the ID and registers the user.
  if (m_templateResolved) return m_template;
  return Resolve(RawID(m_template), dynamic_cast<const QRNForm*>(this), kFormTypeNONE);
}

// Follows the templates from NPC to NPC and returns the first form that is not one, such as a
// leveled list. Null when the chain ends at an NPC without a template or runs into a loop.
QRNForm* QRNActorBaseData::GetNonNPCTemplate(QRNForm* npc, uint16_t* flags) {
  uint16_t combined = 0xFFFF;
  QRNForm* result = nullptr;
  // A chain that loops would never end; it is cut where it meets itself.
  std::vector<QRNForm*> seen;
  for (QRNForm* form = npc; form != nullptr;) {
    QRNActorBaseData* data = ActorBaseDataOf(form);
    if (data == nullptr) {
      result = form;
      break;
    }
    if (std::find(seen.begin(), seen.end(), form) != seen.end()) break;
    seen.push_back(form);
    // A bit survives only if every NPC on the way has it: 0x0003 followed by 0x0001 leaves 0x0001.
    // If no NPC was visited, the caller gets 0xFFFF.
    combined &= data->m_templateFlags;
    form = data->GetTemplate();
  }
  if (flags != nullptr) *flags = combined;
  return result;
}

// Moves on to the template as long as the current NPC takes its scripts from there. A missing or
// leveled template ends the walk, and the last NPC reached is the source; without the template
// flag that is npc itself.
QRNForm* QRNActorBaseData::GetScriptSourceNPC(QRNForm* npc) {
  QRNForm* source = npc;
  std::vector<QRNForm*> seen;
  for (QRNActorBaseData* data = ActorBaseDataOf(source); data != nullptr && data->UsesTemplateData(kUseScript);
       data = ActorBaseDataOf(source)) {
    QRNForm* next = data->GetTemplate();
    if (next == nullptr || next->GetFormType() != kFormTypeNPC_) break;
    // A chain that loops stops where it meets itself.
    if (std::find(seen.begin(), seen.end(), next) != seen.end()) break;
    seen.push_back(source);
    source = next;
  }
  return source;
}

bool QRNActorBaseData::HasLeveledTemplate() {
  if (IsTemplateLeveled()) return true;
  QRNForm* owner = GetOwner();
  // The first test sees only the direct template. This one also covers an NPC whose template is
  // another NPC that in turn uses a leveled list.
  return owner != nullptr && GetNonNPCTemplate(owner, nullptr) != nullptr;
}

// The start itself does not count, unless a loop leads back to it. A null form is never found,
// although the chain normally ends in null.
bool QRNActorBaseData::IsInTemplateChain(const QRNForm* form, QRNForm* npc) {
  std::vector<QRNForm*> seen;
  for (QRNActorBaseData* data = ActorBaseDataOf(npc); data != nullptr; data = ActorBaseDataOf(data->GetTemplate())) {
    QRNForm* next = data->GetTemplate();
    // Tested before the loop check and before the type of next matters, so a leveled list at the
    // end of the chain is found too.
    if (next == form && form != nullptr) return true;
    if (std::find(seen.begin(), seen.end(), next) != seen.end()) break;
    seen.push_back(next);
  }
  return false;
}

bool QRNActorBaseData::IsTemplateLeveled() const {
  const QRNForm* form = GetTemplate();
  return form != nullptr && form->GetFormType() == kFormTypeLVLN;
}

// Follows the templates only while each NPC takes its traits from the next one, then reads the
// flag of the NPC where the walk stopped.
bool QRNActorBaseData::IsFemale() const {
  const QRNActorBaseData* data = this;
  std::vector<const QRNActorBaseData*> seen;
  while (data->UsesTemplateData(kUseTraits) && data->GetTemplate() != nullptr) {
    const QRNActorBaseData* next = ActorBaseDataOf(data->GetTemplate());
    // A leveled template has no single answer here; the NPC's own flag stands.
    if (next == nullptr || std::find(seen.begin(), seen.end(), next) != seen.end()) break;
    seen.push_back(data);
    data = next;
  }
  return (data->m_flags & kFemale) != 0;
}

// Without kPCLevelMult the stored level is the answer; with it the level is worked out from the
// player's.
uint16_t QRNActorBaseData::GetLevel() const {
  if ((m_flags & kPCLevelMult) == 0) return m_level;
  const QRNActorBaseData* player = ActorBaseDataOf(QRNForm::LookupByID(kPlayerFormID));
  // The player's field is read directly and not through GetLevel, so a player form with the same
  // flag cannot cause a recursion. Without a player form, level 1 is assumed.
  const uint16_t playerLevel = player != nullptr ? player->m_level : 1;
  // The fraction is cut off: player level 7 with a multiplier of 1500 gives 10.5 and thus 10.
  int32_t level = int32_t(float(playerLevel) * (float(m_level) / 1000.0f));
  // A bound of 0 means no bound. The maximum is applied last and wins if the two contradict each
  // other: a result of 30 with a maximum of 25 becomes 25.
  if (m_calcMinLevel != 0 && m_calcMinLevel > level) level = m_calcMinLevel;
  if (m_calcMaxLevel != 0 && m_calcMaxLevel < level) level = m_calcMaxLevel;
  return uint16_t(level);
}

// ---- factions ---------------------------------------------------------------------

int32_t QRNActorBaseData::GetFactionRank(const QRNForm* faction, bool skipFlagged) const {
  for (const FactionRank& entry : m_factions) {
    if (entry.m_faction != faction) continue;
    // The faction's own flags word, not the form's flags.
    const auto* typed = dynamic_cast<const QRNFaction*>(faction);
    if (skipFlagged && typed != nullptr && (typed->GetFactionFlags() & 0x4) != 0) return -2;
    return entry.m_rank;
  }
  return -2;
}

// Adds, changes or, with rank -2, removes an entry, and keeps each faction listed once. It does
// not touch the faction's user list, because LoadChunk passes raw IDs here.
void QRNActorBaseData::SetFactionRank(QRNForm* faction, int8_t rank) {
  if (faction == nullptr) return;
  for (auto it = m_factions.begin(); it != m_factions.end(); ++it) {
    if (it->m_faction != faction) continue;
    if (rank == -2) {
      m_factions.erase(it);
    } else {
      it->m_rank = rank;
    }
    // Leaving at once is required after the erase, which has invalidated the iterator.
    return;
  }
  if (rank != -2) m_factions.push_back({faction, rank});
}

// 1 sorts by rank and 2 by editor ID, a negative key sorts in descending order, and any other key
// leaves the list alone. This reorders the component itself, so Save and the export follow the new
// order. Entries that compare equal may change places, as std::sort is not stable.
void QRNActorBaseData::SortFactions(int32_t key) {
  auto name = [](const FactionRank& entry) { return entry.m_faction != nullptr ? entry.m_faction->GetFormEditorID() : ""; };
  switch (key) {
    case 1:
      // The comparisons must stay strict; with <= equal ranks would break the ordering that
      // std::sort demands.
      std::sort(m_factions.begin(), m_factions.end(), [](const FactionRank& a, const FactionRank& b) { return a.m_rank < b.m_rank; });
      break;
    case -1:
      std::sort(m_factions.begin(), m_factions.end(), [](const FactionRank& a, const FactionRank& b) { return a.m_rank > b.m_rank; });
      break;
    case 2:
      std::sort(m_factions.begin(), m_factions.end(),
                [&](const FactionRank& a, const FactionRank& b) { return CompareNoCase(name(a), name(b)) < 0; });
      break;
    case -2:
      std::sort(m_factions.begin(), m_factions.end(),
                [&](const FactionRank& a, const FactionRank& b) { return CompareNoCase(name(a), name(b)) > 0; });
      break;
    default:
      break;
  }
}

void QRNActorBaseData::WriteExportColumn(QXString& out, const QRNActorBaseData* component, bool header) {
  if (header) {
    for (const char* title : {"Factions\t", "Barter Gold\t", "Level\t", "Thaumis\t", "Stamina\t", "SpeedMult\t"}) {
      out.Append(title);
    }
    return;
  }
  if (component == nullptr) {
    // One tab for each of the six titles, so that whatever follows in the row stays under its own
    // heading.
    out.Append("\t\t\t\t\t\t");
    return;
  }
  char piece[512];
  if (component->m_factions.empty()) {
    out.Append("-NONE-");
  } else {
    // At most ten factions are written out, in list order.
    const size_t listed = std::min<size_t>(component->m_factions.size(), 10);
    QXString factions;
    for (size_t i = 0; i < listed; ++i) {
      const FactionRank& entry = component->m_factions[i];
      std::snprintf(piece, sizeof piece, "%s - %i, ",
                    entry.m_faction != nullptr ? entry.m_faction->GetFormEditorID() : "", int(entry.m_rank));
      factions.Append(piece);
    }
    // The test is there because a std::string must not be built from a null pointer.
    std::string text = factions.c_str() != nullptr ? factions.c_str() : "";
    if (listed == component->m_factions.size()) {
      // Every piece ends with ", ", so a complete list loses its last two characters: "A - 0, B -
      // 1, " becomes "A - 0, B - 1". A shortened list keeps them, and twelve factions end in ",
      // ..." after the tenth.
      text.resize(text.size() - 2);
    } else {
      text += "...";
    }
    out.Append(text.c_str());
  }
  out.Append("\t");
  std::snprintf(piece, sizeof piece, "%i\t%i\t%i\t%i\t%i\t", int(component->m_level), int(component->m_healthOffset),
                int(component->m_thaumisOffset), int(component->m_staminaOffset), int(component->m_speedMultiplier));
  out.Append(piece);
}

namespace {

// Actor base data: the base disposition and the karma bounds of the alignments.
constexpr GameSettingTableEntry kActorBaseDataGameSettings[] = {
    IntGameSetting("iBaseDisposition", 35),
    FloatGameSetting("fAlignEvilMaxKarma", -250.0f),
    FloatGameSetting("fAlignGoodMinKarma", 250.0f),
    FloatGameSetting("fAlignVeryEvilMaxKarma", -750.0f),
    FloatGameSetting("fAlignVeryGoodMinKarma", 750.0f),
    FloatGameSetting("fAlignMinKarma", -1000.0f),
    FloatGameSetting("fAlignMaxKarma", 1000.0f),
};
// Checks the table while compiling, so an entry that breaks the table's rules stops the build.
static_assert(IsGameSettingTableSound(kActorBaseDataGameSettings));

}  // namespace

// The span points into a table with static lifetime, so callers may keep it without copying.
std::span<const GameSettingTableEntry> ActorBaseDataGameSettings() { return kActorBaseDataGameSettings; }
