/*
 * Loads, saves, compares and copies a perk with its conditions and its ordered entries, and fills
 * the editor's entry columns and reference checks. VLTPerk::Load creates an entry from its PRKE
 * head, lets the entry read its own sub-records up to PRKF and then files it through AddEntry,
 * which keeps the list sorted and books script fragment IDs. Quest, ability and next perk links
 * arrive as stored IDs and become pointers in InitItem, so the code that saves them accepts either
 * state. The perk owns its entries, and an entry-point entry owns its condition lists and function
 * data. One temporary reference, shared under a spin lock, carries base objects while condition
 * filters are evaluated.
 */
#include "QRNShared/QRNForms/Character/VLTPerk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/Character/VLTEntryPointFunction.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/MessageHandler.h"

namespace {
// PRKE opens an entry and PRKF closes it. Inside an entry-point entry PRKC names the tab that the
// following CTDA items belong to, and EPFT must come before EPF2, EPF3 and EPFD. A CTDA outside an
// entry is one of the perk's own conditions.
constexpr uint32_t kPerkCTDA = MakeChunkID("CTDA");
constexpr uint32_t kPerkPRKE = MakeChunkID("PRKE");
constexpr uint32_t kPerkPRKF = MakeChunkID("PRKF");
constexpr uint32_t kPerkPRKC = MakeChunkID("PRKC");
constexpr uint32_t kPerkEPFT = MakeChunkID("EPFT");
constexpr uint32_t kPerkEPF2 = MakeChunkID("EPF2");
constexpr uint32_t kPerkEPF3 = MakeChunkID("EPF3");
constexpr uint32_t kPerkEPFD = MakeChunkID("EPFD");
// The older embedded script format of activation choices: read over, never kept.
constexpr uint32_t kOldScriptChunks[] = {MakeChunkID("SCDA"), MakeChunkID("SCHR"), MakeChunkID("SCRO"),
                                         MakeChunkID("SCRV"), MakeChunkID("SCTX"), MakeChunkID("SCVR"),
                                         MakeChunkID("SLSD"), MakeChunkID("QNAM")};

constexpr const char* kOwner = "Perk Owner";
constexpr const char* kWeapon = "武器";
constexpr const char* kTarget = "目标";
constexpr const char* kSpell = "咒术";
constexpr const char* kEnchantment = "附魔";
constexpr const char* kItem = "Item";
constexpr const char* kAttacker = "Attacker";
constexpr const char* kAttackerWeapon = "Attacker Weapon";
constexpr const char* kLockedRef = "Locked Ref";

// The tab label lists, shared by the rows that use them.
constexpr const char* kTabsO[] = {kOwner};
constexpr const char* kTabsOW[] = {kOwner, kWeapon};
constexpr const char* kTabsOT[] = {kOwner, kTarget};
constexpr const char* kTabsOI[] = {kOwner, kItem};
constexpr const char* kTabsOS[] = {kOwner, kSpell};
constexpr const char* kTabsOA[] = {kOwner, kAttacker};
constexpr const char* kTabsOL[] = {kOwner, kLockedRef};
constexpr const char* kTabsOWT[] = {kOwner, kWeapon, kTarget};
constexpr const char* kTabsOAAW[] = {kOwner, kAttacker, kAttackerWeapon};
constexpr const char* kTabsOST[] = {kOwner, kSpell, kTarget};
constexpr const char* kTabsOTI[] = {kOwner, kTarget, kItem};
constexpr const char* kTabsOEI[] = {kOwner, kEnchantment, kItem};
constexpr const char* kTabsOWS[] = {kOwner, kWeapon, kSpell};

// Indexed by the entry point number stored in an entry's DATA, so the order of the rows is part of
// the record format: number 0 is "Calculate Weapon Damage" and 14 is "Activate". Inserting or
// moving a row would give saved entries another meaning. The tab count is taken from the same list
// as the labels, so the two agree.
constexpr PerkEntryPointInfo kEntryPoints[perk_entry_points::kEntryPointCount] = {
    {"Calculate Weapon Damage", kTabsOWT, std::size(kTabsOWT), 0},
    {"Calculate My Critical Hit Chance", kTabsOWT, std::size(kTabsOWT), 0},
    {"Calculate My Critical Hit Damage", kTabsOWT, std::size(kTabsOWT), 0},
    {"Calculate Mine Explode Chance", kTabsOI, std::size(kTabsOI), 0},
    {"Adjust Limb Damage", kTabsOAAW, std::size(kTabsOAAW), 0},
    {"Adjust Book Skill Points", kTabsO, std::size(kTabsO), 0},
    {"Modify Recovered Health", kTabsO, std::size(kTabsO), 0},
    {"Get Should Attack", kTabsOA, std::size(kTabsOA), 0},
    {"Modify Buy Prices", kTabsOT, std::size(kTabsOT), 0},
    {"Add Leveled List On Death", kTabsOT, std::size(kTabsOT), 1},
    {"Get Max Carry Weight", kTabsO, std::size(kTabsO), 0},
    {"Modify Addiction Chance", kTabsO, std::size(kTabsO), 0},
    {"Modify Addiction Duration", kTabsO, std::size(kTabsO), 0},
    {"Modify Positive Chem Duration", kTabsO, std::size(kTabsO), 0},
    {"Activate", kTabsOT, std::size(kTabsOT), 2},
    {"Ignore Running During Detection", kTabsO, std::size(kTabsO), 0},
    {"Ignore Broken Lock", kTabsO, std::size(kTabsO), 0},
    {"Modify Enemy Critical Hit Chance", kTabsOWT, std::size(kTabsOWT), 0},
    {"Modify Sneak Attack Mult", kTabsOWT, std::size(kTabsOWT), 0},
    {"Modify Max Placeable Mines", kTabsO, std::size(kTabsO), 0},
    {"Modify Bow Zoom", kTabsOW, std::size(kTabsOW), 0},
    {"Modify Recover Arrow Chance", kTabsO, std::size(kTabsO), 0},
    {"Modify Skill Use", kTabsO, std::size(kTabsO), 0},
    {"Modify Telekinesis Distance", kTabsO, std::size(kTabsO), 0},
    {"Modify Telekinesis Damage Mult", kTabsO, std::size(kTabsO), 0},
    {"Modify Telekinesis Damage", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Bashing Damage", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Power Attack Stamina", kTabsOW, std::size(kTabsOW), 0},
    {"Mod Power Attack Damage", kTabsOWT, std::size(kTabsOWT), 0},
    {"Mod Spell Magnitude", kTabsOST, std::size(kTabsOST), 0},
    {"Mod Spell Duration", kTabsOST, std::size(kTabsOST), 0},
    {"Mod Secondary Value Weight", kTabsOST, std::size(kTabsOST), 0},
    {"Mod Armor Weight", kTabsOI, std::size(kTabsOI), 0},
    {"Mod Incoming Stagger", kTabsOA, std::size(kTabsOA), 0},
    {"Mod Target Stagger", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Attack Damage", kTabsOWT, std::size(kTabsOWT), 0},
    {"Mod Incoming Damage", kTabsOAAW, std::size(kTabsOAAW), 0},
    {"Mod Target Damage Resistance", kTabsOWT, std::size(kTabsOWT), 0},
    {"Mod Spell Cost", kTabsOS, std::size(kTabsOS), 0},
    {"Mod Percent Blocked", kTabsO, std::size(kTabsO), 0},
    {"Mod Shield Deflect Arrow Chance", kTabsO, std::size(kTabsO), 0},
    {"Mod Incoming Spell Magnitude", kTabsOS, std::size(kTabsOS), 0},
    {"Mod Incoming Spell Duration", kTabsOS, std::size(kTabsOS), 0},
    {"Mod Player Intimidation", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Player Reputation", kTabsO, std::size(kTabsO), 0},
    {"Mod Favor Points", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Bribe Amount", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Detection Light", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Detection Movement", kTabsOT, std::size(kTabsOT), 0},
    {"Mod Soul Gem Recharge", kTabsOI, std::size(kTabsOI), 0},
    {"Set Sweep Attack", kTabsOW, std::size(kTabsOW), 0},
    {"Apply Combat Hit Spell", kTabsOWT, std::size(kTabsOWT), 4},
    {"Apply Bashing Spell", kTabsOT, std::size(kTabsOT), 4},
    {"Apply Reanimate Spell", kTabsOST, std::size(kTabsOST), 4},
    {"Set Boolean Graph Variable", kTabsO, std::size(kTabsO), 5},
    {"Mod Spell Casting Sound Event", kTabsOS, std::size(kTabsOS), 0},
    {"Modify Pickpocket Chance", kTabsOTI, std::size(kTabsOTI), 0},
    {"Modify Detection Sneak Skill", kTabsOT, std::size(kTabsOT), 0},
    {"Modify Falling Damage", kTabsO, std::size(kTabsO), 0},
    {"Modify Lockpick Sweet Spot", kTabsOL, std::size(kTabsOL), 0},
    {"Modify Sell Prices", kTabsOT, std::size(kTabsOT), 0},
    {"Can Pickpocket Equipped Item", kTabsOTI, std::size(kTabsOTI), 0},
    {"Modify Lockpick level allowed", kTabsO, std::size(kTabsO), 0},
    {"Set Lockpick Starting Arc", kTabsO, std::size(kTabsO), 0},
    {"Set Progression Picking", kTabsO, std::size(kTabsO), 0},
    {"Make lockpicks unbreakable ", kTabsO, std::size(kTabsO), 0},
    {"Modify Alchemy Effectiveness", kTabsO, std::size(kTabsO), 0},
    {"Apply Weapon Swing Spell", kTabsOAAW, std::size(kTabsOAAW), 4},
    {"Modify Commanded Actor Limit", kTabsOS, std::size(kTabsOS), 0},
    {"Apply Sneaking Spell", kTabsO, std::size(kTabsO), 4},
    {"Modify Player Magic Slowdown", kTabsOS, std::size(kTabsOS), 0},
    {"Modify Ward Thaumis Absorption Pct", kTabsOS, std::size(kTabsOS), 0},
    {"Modify Initial Ingredient Effects Learned", kTabsOS, std::size(kTabsOS), 0},
    {"Purify Alchemy Ingredients", kTabsO, std::size(kTabsO), 0},
    {"Filter Activation", kTabsOT, std::size(kTabsOT), 0},
    {"Can dual cast spell", kTabsOS, std::size(kTabsOS), 0},
    {"Modify Tempering Health", kTabsOI, std::size(kTabsOI), 0},
    {"Modify Enchantment Power", kTabsOEI, std::size(kTabsOEI), 0},
    {"Modify Soul Pct Captured to Weapon", kTabsOTI, std::size(kTabsOTI), 0},
    {"Mod Soul Gem Enchanting", kTabsOEI, std::size(kTabsOEI), 0},
    {"Mod # applied enchantments allowed", kTabsO, std::size(kTabsO), 0},
    {"Set Activate Label", kTabsOT, std::size(kTabsOT), 6},
    {"Mod Shout OK", kTabsO, std::size(kTabsO), 0},
    {"Mod Poison Dose Count", kTabsOWS, std::size(kTabsOWS), 0},
    {"Should Apply Placed Item", kTabsOTI, std::size(kTabsOTI), 0},
    {"Modify Armor Rating", kTabsOI, std::size(kTabsOI), 0},
    {"Modify lockpicking crime chance", kTabsOL, std::size(kTabsOL), 0},
    {"Modify ingredients harvested", kTabsOI, std::size(kTabsOI), 0},
    {"Modify Spell Range (Target Loc.)", kTabsOS, std::size(kTabsOS), 0},
    {"Modify Potions Created", kTabsOS, std::size(kTabsOS), 0},
    {"Modify lockpicking key reward chance", kTabsOL, std::size(kTabsOL), 0},
};

// The text goes through "%s" so that a percent sign in it is not read as a format. Long text is
// cut to size - 1 characters and still terminated; null text gives an empty string.
void CopyPerkText(char* buffer, size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return;
  std::snprintf(buffer, size, "%s", text != nullptr ? text : "");
}

// A null form gives an empty string, so an entry whose form is not set has an empty detail text
// instead of a null one.
const char* PerkEditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

// Resolves a stored ID to a form of class Form for an entry of owner, with
// the two "Unable to find ..." texts (editor ID, else form ID).
template <class Form>
Form* ResolveEntryForm(QRNForm* owner, uint32_t storedID, const char* what) {
  // An ID of 0 means that nothing was stored; it gives null without a warning.
  if (storedID == 0 || owner == nullptr) return nullptr;
  uint32_t id = storedID;
  // The mapping must come before the lookup. The warnings below print the ID as it stands after
  // this call, which may differ from the number in the record.
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  // A form of another class is treated like a missing one: the cast gives null and the warning
  // follows. The owner is recorded as a user only when the cast succeeds.
  Form* typed = found != nullptr ? dynamic_cast<Form*>(found) : nullptr;
  if (typed != nullptr) {
    found->AddFormUser(owner);
    return typed;
  }
  char text[300];
  if (owner->GetFormEditorID()[0] != '\0') {
    std::snprintf(text, sizeof(text), "Unable to find %s (%08X) on owner object \"%s\".", what, id,
                  owner->GetFormEditorID());
  } else {
    std::snprintf(text, sizeof(text), "Unable to find %s (%08X) on owner object (%08X).", what, id, owner->GetFormID());
  }
  // The finished text is passed as an argument, not as the format, because an editor ID in it
  // could contain a percent sign.
  ReportWarning(WarningCategory::MasterFile, "%s", text);
  return nullptr;
}

// The format must take the form ID first and the editor ID second. "Ability (%08X) '%s', " with
// form 1234 (hexadecimal) named Foo appends "Ability (00001234) 'Foo', ". A null form, or one the
// owner may refer to, appends nothing.
void AppendFailing(QRNForm* referenced, QRNForm* owner, const QRNFormList* list, const char* format, QXString& text) {
  if (referenced == nullptr || QRNForm::CanCheckInReference(referenced, owner, list)) return;
  char piece[600];
  std::snprintf(piece, sizeof(piece), format, referenced->GetFormID(), referenced->GetFormEditorID());
  text.Append(piece);
}

// The shared temporary reference of CheckConditionFilters and its lock.
QXSpinLock s_filterLock;
// Made on first need by CheckConditionFilters and kept from then on. It is touched only under
// s_filterLock, and its base object is null between calls.
QRNObjectREFR* s_filterReference = nullptr;
}  // namespace

namespace perk_entry_points {
// The number usually comes from a record byte, which can be as high as 255, so it is checked
// against the table before it is used as an index.
const PerkEntryPointInfo* GetEntryPointInfo(uint32_t entryPoint) {
  return entryPoint < kEntryPointCount ? &kEntryPoints[entryPoint] : nullptr;
}
// An unknown number gives an empty string, which callers can print as it is.
const char* GetEntryPointName(uint32_t entryPoint) {
  const PerkEntryPointInfo* info = GetEntryPointInfo(entryPoint);
  return info != nullptr ? info->m_name : "";
}
}  // namespace perk_entry_points

// ---- entries ----

VLTPerkEntry* VLTPerkEntry::Create(uint32_t type, VLTPerk* perk) {
  // The caller owns the result. An unknown type gives null, which makes VLTPerk::Load reject the
  // record. The perk is set before any loading, because an entry-point entry passes it on to the
  // condition lists and function data it makes while it reads.
  VLTPerkEntry* entry = nullptr;
  switch (type) {
    case kQuest: entry = new VLTQuestPerkEntry(); break;
    case kAbility: entry = new VLTAbilityPerkEntry(); break;
    case kEntryPoint: entry = new VLTEntryPointPerkEntry(); break;
    default: return nullptr;
  }
  entry->SetPerk(perk);
  return entry;
}

// Must not return null: GetEntrySummary builds a std::string straight from the result.
const char* VLTPerkEntry::GetTypeLabel(uint32_t type) {
  switch (type) {
    case kQuest: return "任务";
    case kAbility: return "Ability";
    case kEntryPoint: return "切入点";
    default: return "";
  }
}

// VLTPerk::Load reads the head by position, so the order type, rank, priority is fixed: type 1,
// rank 0, priority 5 gives the bytes 01 00 05. PRKF is written even after empty content, because
// the entry loaders read on until they meet it.
void VLTPerkEntry::Save() const {
  const uint8_t head[3] = {GetType(), m_rank, m_priority};
  QRNForm::AddChunk(kPerkPRKE, head, sizeof(head));
  SaveContent();
  QRNForm::AddEmptyChunk(kPerkPRKF, false);
}

// Derived entries handle their own columns and pass the others on to this method. A column above 3
// leaves the buffer as it was.
void VLTPerkEntry::GetColumnText(uint32_t column, char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  if (column == 0) {
    // Ranks are stored from 0 and shown from 1, so a stored rank of 2 reads "3". The priority is
    // shown as stored.
    std::snprintf(buffer, size, "%i", int(m_rank) + 1);
  } else if (column == 1) {
    std::snprintf(buffer, size, "%i", int(m_priority));
  } else if (column == 2) {
    CopyPerkText(buffer, size, GetTypeLabel(GetType()));
  } else if (column == 3) {
    CopyPerkText(buffer, size, GetDetailText());
  }
}

// -- quest --

void VLTQuestPerkEntry::InitItem(QRNForm* owner) {
  // A quest already resolved, or no stored ID, makes this a no-op, so repeated calls do not record
  // the owner again. The ID is cleared even when the lookup fails: the warning comes once, and a
  // later save writes 0 as the quest.
  if (m_quest != nullptr || m_questID == 0) return;
  m_quest = ResolveEntryForm<QRNQuest>(owner, m_questID, "quest");
  m_questID = 0;
}

VLTPerkEntry* VLTQuestPerkEntry::Clone() const {
  auto* copy = new VLTQuestPerkEntry();
  // The pointer and the unresolved ID are both copied, so a copy taken before InitItem can still
  // be resolved afterwards.
  copy->m_quest = m_quest;
  copy->m_questID = m_questID;
  copy->m_stage = m_stage;
  copy->CopyRankAndPriority(*this);
  return copy;
}

bool VLTQuestPerkEntry::IsDifferent(const VLTPerkEntry* other) const {
  const auto* theirs = dynamic_cast<const VLTQuestPerkEntry*>(other);
  // Null and entries of another type fail the cast and count as different, which must be settled
  // before theirs is read. Pointer and stored ID are compared separately, so a resolved and an
  // unresolved entry for the same quest differ.
  return theirs == nullptr || VLTPerkEntry::IsDifferent(other) || theirs->m_quest != m_quest ||
         theirs->m_questID != m_questID || theirs->m_stage != m_stage;
}

bool VLTQuestPerkEntry::Load(QRNFile* file) {
  // Starts at the sub-record after PRKE and stops on PRKF without stepping over it; the loop in
  // VLTPerk::Load does that. Other sub-records are skipped.
  for (uint32_t code = file->GetChunkType(); code != 0 && code != kPerkPRKF;
       file->NextChunk(), code = file->GetChunkType()) {
    if (code != kDATA) continue;
    const uint8_t* data = file->GetChunkPointer();
    // DATA is exactly 8 bytes: the quest ID in bytes 0 to 3, the stage in byte 4, and bytes 5 to 7
    // held as read so that SaveContent can write them back. Another size fails the entry and with
    // it the whole perk.
    if (data == nullptr || file->GetChunkSize() != 8) return false;
    // InitItem resolves the ID only while the pointer is null, and SaveContent prefers the
    // pointer, so an old quest left here would hide the ID just read.
    m_quest = nullptr;
    m_questID = QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap());
    m_stage = data[4];
    std::memcpy(m_reserved, data + 5, 3);
  }
  return true;
}

void VLTQuestPerkEntry::SaveContent() const {
  uint8_t bytes[8];
  // The stored ID is written while the quest is unresolved, so a perk saved before InitItem keeps
  // its reference. Only these four bytes depend on byte order; the others are single bytes.
  QRNRecordBuffer::PutUInt32(bytes, m_quest != nullptr ? m_quest->GetFormID() : m_questID, IsByteSwappedSave());
  bytes[4] = m_stage;
  std::memcpy(bytes + 5, m_reserved, 3);
  QRNForm::AddChunk(kDATA, bytes, sizeof(bytes));
}

void VLTQuestPerkEntry::GetColumnText(uint32_t column, char* buffer, size_t size) const {
  // Column 4 is the stage.
  if (column == 4 && buffer != nullptr && size != 0) {
    std::snprintf(buffer, size, "%i", int(m_stage));
    return;
  }
  VLTPerkEntry::GetColumnText(column, buffer, size);
}

const char* VLTQuestPerkEntry::GetDetailText() const { return PerkEditorIDOf(m_quest); }

bool VLTQuestPerkEntry::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  // An entry without a quest passes, as there is no reference to check.
  return m_quest == nullptr || QRNForm::CanCheckInReference(m_quest, owner, list);
}

void VLTQuestPerkEntry::RemoveFormReference(QRNForm* form) {
  // The entry itself stays in the perk. Once InitItem has run the stored ID is 0, so the entry
  // then saves without a quest.
  if (form != nullptr && m_quest == form) m_quest = nullptr;
}

void VLTQuestPerkEntry::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  AppendFailing(m_quest, owner, list, "Quest Value (%08X) '%s', ", text);
}

// -- ability --

void VLTAbilityPerkEntry::InitItem(QRNForm* owner) {
  // Works as for quests, but the form must be a SpellItem. After a failed lookup both the pointer
  // and the ID are empty, and SaveContent writes no DATA.
  if (m_spell != nullptr || m_spellID == 0) return;
  m_spell = ResolveEntryForm<SpellItem>(owner, m_spellID, "ability");
  m_spellID = 0;
}

VLTPerkEntry* VLTAbilityPerkEntry::Clone() const {
  auto* copy = new VLTAbilityPerkEntry();
  copy->m_spell = m_spell;
  copy->m_spellID = m_spellID;
  copy->CopyRankAndPriority(*this);
  return copy;
}

bool VLTAbilityPerkEntry::IsDifferent(const VLTPerkEntry* other) const {
  const auto* theirs = dynamic_cast<const VLTAbilityPerkEntry*>(other);
  return theirs == nullptr || VLTPerkEntry::IsDifferent(other) || theirs->m_spell != m_spell ||
         theirs->m_spellID != m_spellID;
}

bool VLTAbilityPerkEntry::Load(QRNFile* file) {
  for (uint32_t code = file->GetChunkType(); code != 0 && code != kPerkPRKF;
       file->NextChunk(), code = file->GetChunkType()) {
    if (code != kDATA) continue;
    const uint8_t* data = file->GetChunkPointer();
    // DATA is the bare 4-byte spell ID. An entry with no DATA at all still loads.
    if (data == nullptr || file->GetChunkSize() != 4) return false;
    m_spell = nullptr;
    m_spellID = QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap());
  }
  return true;
}

void VLTAbilityPerkEntry::SaveContent() const {
  const uint32_t id = m_spell != nullptr ? m_spell->GetFormID() : m_spellID;
  // Nothing is written for an ID of 0, which the loader accepts. The quest entry differs here: it
  // has a stage to store even without a quest.
  if (id != 0) QRNForm::AddUInt32Chunk(kDATA, id, false);
}

void VLTAbilityPerkEntry::GetColumnText(uint32_t column, char* buffer, size_t size) const {
  VLTPerkEntry::GetColumnText(column, buffer, size);
}

const char* VLTAbilityPerkEntry::GetDetailText() const { return PerkEditorIDOf(m_spell); }

bool VLTAbilityPerkEntry::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  return m_spell == nullptr || QRNForm::CanCheckInReference(m_spell, owner, list);
}

void VLTAbilityPerkEntry::RemoveFormReference(QRNForm* form) {
  if (form != nullptr && m_spell == form) m_spell = nullptr;
}

void VLTAbilityPerkEntry::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  AppendFailing(m_spell, owner, list, "Ability (%08X) '%s', ", text);
}

// -- entry point --

VLTEntryPointPerkEntry::~VLTEntryPointPerkEntry() = default;

// Replaces the lists with count new, empty ones and keeps m_tabCount equal to their number, which
// the loops that index m_conditions rely on. Conditions already read are lost, so during loading
// this has to happen before the first CTDA.
void VLTEntryPointPerkEntry::ResetConditionTabs(uint8_t count) {
  m_conditions.clear();
  for (uint8_t i = 0; i < count; ++i) {
    m_conditions.push_back(std::make_unique<QRNCondition>());
    // An entry that has no perk yet gets the owner of its lists later, from AddEntry.
    if (m_perk != nullptr) m_conditions.back()->SetOwner(m_perk);
  }
  m_tabCount = count;
}

// Takes ownership of data and deletes the object held before; null only removes it. Do not pass
// the object already held, because reset would delete it.
void VLTEntryPointPerkEntry::SetFunctionData(VLTEntryPointFunctionData* data) {
  m_data.reset(data);
  if (m_data) m_data->SetPerk(m_perk);
}

// Rank, priority and perk stay. The tab count must fall to 0 together with the lists, or later
// loops would index lists that are gone.
void VLTEntryPointPerkEntry::ClearData() {
  m_conditions.clear();
  m_data.reset();
  m_entryPoint = 0;
  m_function = 0;
  m_tabCount = 0;
}

// Hands the perk on to the function data but not to the condition lists; AddEntry sets the owner
// of those.
void VLTEntryPointPerkEntry::SetPerk(VLTPerk* perk) {
  m_perk = perk;
  if (m_data) m_data->SetPerk(perk);
}

// The fragment belongs to the function data. Without data the result is kNoFragment, for which the
// perk books no ID.
uint16_t VLTEntryPointPerkEntry::GetFragmentID() const {
  return m_data ? m_data->GetFragmentID() : VLTEntryPointFunctionData::kNoFragment;
}

bool VLTEntryPointPerkEntry::CheckConditionFilters(uint32_t count, QRNForm* const* filters) {
  // Filters are matched to tabs by position, so the numbers must agree: two filters for an entry
  // with three tabs give a warning and false. With no tabs and no filters the check passes.
  if (count != m_tabCount) {
    ReportWarning(WarningCategory::Forms,
                  "VLTEntryPointPerkEntry::CheckConditionFilters() for entry point '%s' was called with %i filter "
                  "forms, but there are %i conditions",
                  perk_entry_points::GetEntryPointName(m_entryPoint), int(count), int(m_tabCount));
    return false;
  }
  // Held over the whole loop, since the shared reference gets a new base object for each
  // bound-object filter and another thread could otherwise change it during Evaluate.
  QXSpinLockGuard guard(&s_filterLock);
  bool passed = true;
  // Filter n is tested against tab n, and the first tab that fails ends the loop.
  for (uint32_t tab = 0; tab < count && passed; ++tab) {
    const QRNCondition& conditions = *m_conditions[tab];
    QRNForm* filter = filters != nullptr ? filters[tab] : nullptr;
    // A placed reference can be evaluated directly. A bound object has no reference of its own, so
    // it is made the base object of the shared temporary one.
    if (auto* reference = dynamic_cast<QRNObjectREFR*>(filter)) {
      passed = conditions.Evaluate(reference, nullptr);
    } else if (filter != nullptr && filter->IsBoundObject()) {
      if (s_filterReference == nullptr) {
        s_filterReference = new QRNObjectREFR();
        s_filterReference->MakeTemporary();
      }
      s_filterReference->SetBaseObject(filter);
      passed = conditions.Evaluate(s_filterReference, nullptr);
      // Not left naming the form: it may leave the data before the next call.
      s_filterReference->SetBaseObject(nullptr);
    } else {
      // No filter, or a form that is neither a reference nor a bound object, leaves nothing to
      // evaluate: the tab then passes only when it has no conditions.
      passed = conditions.IsEmpty();
    }
  }
  return passed;
}

void VLTEntryPointPerkEntry::InitItem(QRNForm* owner) {
  for (const std::unique_ptr<QRNCondition>& conditions : m_conditions) conditions->InitItems(owner);
  if (m_data) m_data->InitItem(owner);
}

VLTPerkEntry* VLTEntryPointPerkEntry::Clone() const {
  auto* copy = new VLTEntryPointPerkEntry();
  // Comes before the tabs and the function data are made, because ResetConditionTabs and
  // SetFunctionData both read m_perk. The copy names the source's perk until AddEntry gives it the
  // new one.
  copy->m_perk = m_perk;
  copy->m_entryPoint = m_entryPoint;
  copy->m_function = m_function;
  copy->ResetConditionTabs(m_tabCount);
  if (m_data) copy->SetFunctionData(m_data->Clone());
  // The empty lists from ResetConditionTabs are filled here, one for each tab of the source.
  for (uint8_t i = 0; i < m_tabCount; ++i) copy->m_conditions[i]->CopyFrom(*m_conditions[i], m_perk);
  copy->CopyRankAndPriority(*this);
  return copy;
}

bool VLTEntryPointPerkEntry::IsDifferent(const VLTPerkEntry* other) const {
  const auto* theirs = dynamic_cast<const VLTEntryPointPerkEntry*>(other);
  // Equal tab counts are settled here, so the loop at the end can index both entries' lists with
  // one count.
  if (theirs == nullptr || VLTPerkEntry::IsDifferent(other) || theirs->m_entryPoint != m_entryPoint ||
      theirs->m_function != m_function || theirs->m_tabCount != m_tabCount) {
    return true;
  }
  // After this test either both entries have function data or neither has, so the next line has an
  // object on both sides to compare.
  if (bool(m_data) != bool(theirs->m_data)) return true;
  if (m_data && m_data->IsDifferent(theirs->m_data.get())) return true;
  for (uint8_t i = 0; i < m_tabCount; ++i) {
    if (m_conditions[i]->IsDifferent(*theirs->m_conditions[i])) return true;
  }
  return false;
}

bool VLTEntryPointPerkEntry::Load(QRNFile* file) {
  // Set once DATA has made the condition lists. The order inside the entry matters: DATA before
  // CTDA, and EPFT before the sub-records that hold function data.
  bool haveData = false;
  uint32_t tab = 0;
  bool tabReported = false;
  for (uint32_t code = file->GetChunkType(); code != 0 && code != kPerkPRKF;
       file->NextChunk(), code = file->GetChunkType()) {
    if (code == kDATA) {
      const uint8_t* data = file->GetChunkPointer();
      // The three bytes are entry point, function and tab count: 00 02 03 gives entry point 0,
      // function 2 and three empty condition lists. The count is taken from the record, not from
      // kEntryPoints.
      if (data == nullptr || file->GetChunkSize() != 3) return false;
      m_entryPoint = data[0];
      m_function = data[1];
      ResetConditionTabs(data[2]);
      haveData = true;
    } else if (code == kPerkPRKC) {
      const uint8_t* data = file->GetChunkPointer();
      // An empty PRKC selects tab 0, which is also where conditions go when no PRKC came before
      // them.
      tab = data != nullptr && file->GetChunkSize() >= 1 ? data[0] : 0;
      // The warning about a missing tab is given once for each PRKC, not once for each condition.
      tabReported = false;
    } else if (code == kPerkCTDA) {
      // Before DATA there are no lists to load into, so the entry is rejected.
      if (!haveData) return false;
      // With three tabs the valid numbers are 0 to 2. PRKC 3 followed by five CTDA items drops all
      // five with a single warning, and the entry goes on loading.
      if (tab < m_tabCount) {
        m_conditions[tab]->LoadItem(file);
      } else if (!tabReported) {
        // A tab the entry point does not have: its items have no list to go to.
        tabReported = true;
        ReportWarning(WarningCategory::MasterFile,
                      "Perk '%s' (%08X): conditions for tab %u of an entry with %u condition tabs are dropped.",
                      m_perk != nullptr ? m_perk->GetFormEditorID() : "", m_perk != nullptr ? m_perk->GetFormID() : 0,
                      unsigned(tab), unsigned(m_tabCount));
      }
    } else if (code == kPerkEPFT) {
      const uint8_t* data = file->GetChunkPointer();
      // The single byte selects the kind of function data to create. A number for which Create
      // gives null fails the entry; a second EPFT replaces the object made by the first.
      if (data == nullptr || file->GetChunkSize() != 1) return false;
      VLTEntryPointFunctionData* created =
          VLTEntryPointFunctionData::Create(data[0], m_perk, VLTEntryPointFunctionData::kNoFragment);
      if (created == nullptr) return false;
      SetFunctionData(created);
    } else if (code == kPerkEPF2 || code == kPerkEPF3 || code == kPerkEPFD ||
               std::find(std::begin(kOldScriptChunks), std::end(kOldScriptChunks), code) !=
                   std::end(kOldScriptChunks)) {
      // Function data sub-records need the object that EPFT creates. The old script sub-records
      // must meet the same condition, although their content is then passed over.
      if (!m_data) {
        ReportWarning(WarningCategory::MasterFile, "Function data chunk is loading without function data existing on perk entry");
        return false;
      }
      // A sub-record of the wrong size is not read; the entry goes on.
      if (code == kPerkEPF2 || code == kPerkEPF3 || code == kPerkEPFD) m_data->Load(file);
    }
  }
  return true;
}

void VLTEntryPointPerkEntry::SaveContent() const {
  const uint8_t head[3] = {m_entryPoint, m_function, m_tabCount};
  // Written first because loading needs the tab count before any condition arrives.
  QRNForm::AddChunk(kDATA, head, sizeof(head));
  for (uint8_t i = 0; i < m_tabCount; ++i) {
    // An empty tab writes neither PRKC nor conditions; the count in DATA brings it back on
    // loading. With tabs 0 and 2 filled out of three, the record holds PRKC 0 and its items, then
    // PRKC 2 and its items.
    if (m_conditions[i]->IsEmpty()) continue;
    QRNForm::AddChunk(kPerkPRKC, &i, 1);
    m_conditions[i]->SaveItems();
  }
  if (m_data) m_data->Save();
}

void VLTEntryPointPerkEntry::GetColumnText(uint32_t column, char* buffer, size_t size) const {
  if (column == 4) {
    // Function number 0 leaves the buffer untouched, as do columns 5 and 6 without function data.
    // A caller that reuses one buffer for several cells must clear it beforehand.
    if (m_function != 0) CopyPerkText(buffer, size, entry_point_functions::GetFunctionName(m_function));
  } else if (column == 5 || column == 6) {
    if (m_data) m_data->GetColumnText(column, buffer, size, m_function);
  } else {
    VLTPerkEntry::GetColumnText(column, buffer, size);
  }
}

const char* VLTEntryPointPerkEntry::GetDetailText() const { return perk_entry_points::GetEntryPointName(m_entryPoint); }

bool VLTEntryPointPerkEntry::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  for (const std::unique_ptr<QRNCondition>& conditions : m_conditions) {
    if (conditions && !conditions->CheckFormsValid(owner, list)) return false;
  }
  // Having no function data counts as valid.
  return !m_data || m_data->CheckFormReferences(owner, list);
}

void VLTEntryPointPerkEntry::RemoveFormReference(QRNForm* form) {
  if (form == nullptr) return;
  for (const std::unique_ptr<QRNCondition>& conditions : m_conditions) {
    // Runs from the last item down, so that removing one does not shift items still to be visited.
    // The test comes before the decrement, so an empty list is not indexed.
    for (size_t i = conditions->GetCount(); i-- > 0;) {
      if (conditions->GetItem(i)->UsesForm(form)) conditions->RemoveItem(i);
    }
  }
  if (m_data) m_data->RemoveFormReference(form);
}

void VLTEntryPointPerkEntry::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  for (const std::unique_ptr<QRNCondition>& conditions : m_conditions) {
    // Lists that pass are skipped, so only failing conditions add to the text.
    if (!conditions || conditions->CheckFormsValid(owner, list)) continue;
    std::string invalid;
    conditions->DescribeInvalidForms(owner, list, invalid);
    text.Append(invalid.c_str());
  }
  if (m_data && !m_data->CheckFormReferences(owner, list)) m_data->ReportFormReferences(owner, list, text);
}

// ---- the entry order ----

int ComparePerkEntries(const VLTPerkEntry* a, const VLTPerkEntry* b) {
  // Ranks ascend, priorities descend and type numbers ascend. Rank 0 with priority 5 comes before
  // rank 0 with priority 2, and both come before rank 1 with priority 9. A result of 0 is a tie in
  // these three values and does not mean that the entries hold the same data.
  if (a->GetRank() != b->GetRank()) return a->GetRank() < b->GetRank() ? -1 : 1;
  if (a->GetPriority() != b->GetPriority()) return a->GetPriority() > b->GetPriority() ? -1 : 1;
  if (a->GetType() != b->GetType()) return a->GetType() < b->GetType() ? -1 : 1;
  return 0;
}

size_t FindPerkEntryInsertIndex(const std::vector<VLTPerkEntry*>& entries, const VLTPerkEntry* entry) {
  // The list must already be sorted by ComparePerkEntries. For ranks 0, 2, 4 and a new rank 3, the
  // middle is first index 1 (2 is lower, low becomes 2), then index 2 (4 is higher, high becomes
  // 2), and the result is 2.
  size_t low = 0;
  size_t high = entries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int order = ComparePerkEntries(entries[middle], entry);
    // The index of some tied entry, not necessarily the first or the last one; AddEntry walks on
    // from here to the end of the tie.
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// ---- the perk ----

VLTPerk::VLTPerk() {
  SetFormType(kFormTypePERK);
  QRNFullName::InitComponent();
  QRNIcon::InitComponent();
  InitFormData();
  m_conditions.SetOwner(this);
}

VLTPerk::~VLTPerk() {
  FreeEntries();
  m_conditions.ClearAllItems();
}

void VLTPerk::InitFormData() {
  // Default values for the plain fields: one rank, playable, not hidden. Conditions and entries
  // are not emptied here; FreeFormData does that.
  m_trait = 0;
  m_level = 0;
  m_rankCount = 1;
  m_playable = 1;
  m_hidden = 0;
  // The form named may be gone already: no user record is touched.
  m_nextPerk = nullptr;
  m_nextPerkID = 0;
  m_nextFragmentID = 0;
  m_usedFragmentIDs.clear();
}

void VLTPerk::FreeEntries() {
  // The vector holds plain pointers that the perk owns, so clearing it alone would leak the
  // entries. The booked fragment IDs are not touched here.
  for (VLTPerkEntry* entry : m_entries) delete entry;
  m_entries.clear();
}

void VLTPerk::FreeFormData() {
  FreeEntries();
  m_conditions.ClearAllItems();
  QRNForm::FreeFormData();
}

// Fails on another record type, on a DATA or PRKE of the wrong size, and on an entry of unknown
// type or one that cannot be read. Entries filed before the failure stay in the perk and are freed
// with it.
bool VLTPerk::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypePERK) return false;
  ReadRecordHeader(file);
  // InitItem returns at once while the flag is set, so without this the IDs read here would not be
  // resolved after a reload.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      case kDESC: QRNDescription::LoadChunk(file); break;
      case kICON: QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file); break;
      // Only the perk's own conditions reach this case; those inside an entry are consumed by the
      // entry's Load.
      case kPerkCTDA: m_conditions.LoadItem(file); break;
      case kDATA: {
        const uint8_t* data = file->GetChunkPointer();
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        // Older records end after the rank count (3) or after playable (4); the rest keeps its value.
        if (size < 3 || size > 5) return false;
        m_trait = data[0];
        m_level = data[1];
        m_rankCount = data[2];
        // A 3-byte record of 00 05 02 sets level 5 and two ranks and leaves playable and hidden
        // alone, which are 1 and 0 after InitFormData.
        if (size >= 4) m_playable = data[3];
        if (size == 5) m_hidden = data[4];
        break;
      }
      case kNNAM: {
        uint32_t id = 0;
        // An NNAM of another size is ignored and does not fail the perk.
        if (file->GetChunkSize() == 4 && file->GetChunkDataUInt32(&id)) {
          // Releases the perk linked before. It also zeroes m_nextPerkID, so the new ID has to be
          // assigned after this call.
          SetNextPerk(nullptr);
          m_nextPerkID = id;
        }
        break;
      }
      case kPerkPRKE: {
        const uint8_t* data = file->GetChunkPointer();
        if (data == nullptr || file->GetChunkSize() != 3) return false;
        VLTPerkEntry* entry = VLTPerkEntry::Create(data[0], this);
        if (entry == nullptr) return false;
        // Rank and priority come from the head and not from the entry's own sub-records. They must
        // be set before AddEntry, which sorts by them.
        entry->SetRank(data[1]);
        entry->SetPriority(data[2]);
        // Moves from PRKE to the entry's first sub-record, where the entry's Load expects to
        // begin.
        file->NextChunk();
        if (!entry->Load(file)) {
          // The entry is not in the list yet, so nothing else would free it.
          delete entry;
          return false;
        }
        // Filed only once it is fully read, because AddEntry needs the fragment ID and the
        // condition tabs that loading brings.
        AddEntry(entry);
        // The entry ended at its PRKF (passed over by the loop) or at the record's end.
        if (file->GetChunkType() == 0) return true;
        break;
      }
      default: break;
    }
  }
  return true;
}

void VLTPerk::SaveData() {
  BeginRecord();
  SaveFullName();
  QRNDescription::SaveChunk();
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  m_conditions.SaveItems();
  // Written with all five bytes in the order Load reads them, so a perk read from a shorter DATA
  // is saved with the full one.
  const uint8_t data[5] = {m_trait, m_level, m_rankCount, m_playable, m_hidden};
  AddChunk(kDATA, data, sizeof(data));
  // An unresolved ID is written as it is, so saving before InitItem keeps the link. Without either
  // there is no NNAM.
  const uint32_t next = m_nextPerk != nullptr ? m_nextPerk->GetFormID() : m_nextPerkID;
  if (next != 0) AddUInt32Chunk(kNNAM, next, false);
  for (const VLTPerkEntry* entry : m_entries) entry->Save();
  EndRecord();
}

void VLTPerk::InitItem() {
  // Keeps a second call from running the script hook again.
  if (IsInitialized()) return;
  m_conditions.InitItems(this);
  for (VLTPerkEntry* entry : m_entries) entry->InitItem(this);
  if (m_nextPerk == nullptr && m_nextPerkID != 0) {
    uint32_t id = m_nextPerkID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* found = LookupByID(id);
    auto* next = found != nullptr ? dynamic_cast<VLTPerk*>(found) : nullptr;
    // Cleared before the result is tested: after a failed lookup the next save writes no NNAM. The
    // local id still holds the number for the warning.
    m_nextPerkID = 0;
    if (next != nullptr) {
      SetNextPerk(next);
    } else {
      ReportWarning(WarningCategory::MasterFile, "Could not find next perk (%08X) in init for '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
  }
  // The first pass of the script binding, then the perk counts as initialised.
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());
  SetInitialized(true);
}

void VLTPerk::SetNextPerk(VLTPerk* perk) {
  // Setting the same perk again must not add a second user record. Otherwise the old perk loses
  // this one as a user before the new one gains it. Null removes the link.
  if (m_nextPerk != perk) {
    if (m_nextPerk != nullptr) m_nextPerk->RemoveFormUser(this);
    m_nextPerk = perk;
    if (m_nextPerk != nullptr) m_nextPerk->AddFormUser(this);
  }
  // From here the pointer alone decides what is saved, so an older unresolved ID must not come
  // back through SaveData.
  m_nextPerkID = 0;
}

bool VLTPerk::AddEntry(VLTPerkEntry* entry) {
  // On true the perk owns the entry. On false, for null or an entry already listed, nothing has
  // changed, and a listed entry stays owned as before.
  if (entry == nullptr || std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end()) return false;
  // After the entries that compare equal: entries keep the order they were added in (the file's), so
  // a record saves back as it was read and a copy lists its entries as the source does.
  size_t index = FindPerkEntryInsertIndex(m_entries, entry);
  while (index < m_entries.size() && ComparePerkEntries(m_entries[index], entry) == 0) ++index;
  // Say A and B tie and C ties with them: the search finds B at index 1, the walk moves on to 2,
  // and the list becomes A, B, C.
  m_entries.insert(m_entries.begin() + std::ptrdiff_t(index), entry);
  entry->SetPerk(this);
  if (auto* entryPoint = dynamic_cast<VLTEntryPointPerkEntry*>(entry)) {
    // The lists of a cloned entry were filled for the source's perk, so their owner is set to this
    // one here.
    for (uint8_t i = 0; i < entryPoint->GetTabCount(); ++i) entryPoint->GetConditions(i)->SetOwner(this);
  }
  const uint16_t id = entry->GetFragmentID();
  if (id == kNoFragment) return true;
  // A fragment ID already in use only gives a warning. The entry stays in the list with its ID,
  // and the result is true because the perk owns it.
  if (m_usedFragmentIDs.count(id) != 0) {
    ReportWarning(WarningCategory::MasterFile, "Perk entry ID %hu on perk %s (%08X) is already in use.", id,
                  GetFormEditorID(), GetFormID());
    return true;
  }
  m_usedFragmentIDs.insert(id);
  AdvanceNextFragmentID();
  return true;
}

void VLTPerk::AdvanceNextFragmentID() {
  // With every valid ID taken there is no next one to find.
  if (m_usedFragmentIDs.size() >= kLastFragmentID) return;
  // Steps upward over used IDs and wraps to 0 after kLastFragmentID. With 0, 1 and 3 used and the
  // next ID at 0, it stops at 2. The size test above guarantees a free ID, without which this loop
  // would not end.
  while (m_usedFragmentIDs.count(m_nextFragmentID) != 0) {
    m_nextFragmentID = m_nextFragmentID >= kLastFragmentID ? 0 : uint16_t(m_nextFragmentID + 1);
  }
}

void VLTPerk::UseFragmentID(uint16_t id) {
  // Books an ID without an entry being added. An ID booked before is accepted without a warning.
  if (id == kNoFragment) return;
  m_usedFragmentIDs.insert(id);
  AdvanceNextFragmentID();
}

void VLTPerk::RemoveEntry(VLTPerkEntry* entry) {
  if (entry == nullptr) return;
  // Read before the entry is deleted. The freed ID can be given out again, but m_nextFragmentID
  // does not move back to it; it is found when the walk in AdvanceNextFragmentID comes round.
  const uint16_t id = entry->GetFragmentID();
  if (id != kNoFragment) m_usedFragmentIDs.erase(id);
  auto found = std::find(m_entries.begin(), m_entries.end(), entry);
  if (found != m_entries.end()) m_entries.erase(found);
  // Deleted even when it was not in the list, so the caller's pointer is dead after this call in
  // either case.
  delete entry;
}

void VLTPerk::SortEntries() {
  // Needed after a listed entry's rank or priority changes, because the binary search in
  // FindPerkEntryInsertIndex relies on a sorted list. The stable sort keeps tied entries in their
  // order, as AddEntry does.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const VLTPerkEntry* a, const VLTPerkEntry* b) { return ComparePerkEntries(a, b) < 0; });
}

void VLTPerk::GetEntrySummary(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (m_entries.empty()) {
    CopyPerkText(buffer, size, "-NONE-");
    return;
  }
  std::string summary;
  for (const VLTPerkEntry* entry : m_entries) {
    const char* detail = entry->GetDetailText();
    std::string piece = VLTPerkEntry::GetTypeLabel(entry->GetType());
    if (detail != nullptr && detail[0] != '\0') piece += std::string(" - ") + detail;
    piece += ", ";
    // Only whole pieces are listed, with room left for the terminator. With a size of 32 and three
    // pieces of "Ability - Foo, " (15 characters each), two make 30 and fit, and the third would
    // make 45 and ends the list.
    if (summary.size() + piece.size() >= size) break;
    summary += piece;
  }
  // Takes off the last comma and space. When not even the first piece fitted, the summary is empty
  // and stays so.
  if (summary.size() >= 2) summary.resize(summary.size() - 2);
  CopyPerkText(buffer, size, summary.c_str());
}

void VLTPerk::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTPerk*>(source);
  // Must come before FreeFormData, which would empty the source when a perk is copied onto itself.
  // A null source, or one that is not a perk, leaves this perk with its data freed.
  if (other == this) return;
  FreeFormData();
  if (other == nullptr) return;
  m_trait = other->m_trait;
  m_level = other->m_level;
  m_rankCount = other->m_rankCount;
  m_playable = other->m_playable;
  m_hidden = other->m_hidden;
  CopyComponents(other);
  m_conditions.CopyFrom(other->m_conditions, this);
  SetNextPerk(other->m_nextPerk);
  // Copied after SetNextPerk, which sets this ID to 0.
  m_nextPerkID = other->m_nextPerkID;
  for (const VLTPerkEntry* entry : other->m_entries) AddEntry(entry->Clone());
  // AddEntry has booked the IDs of the copied entries. The source's own set replaces that, so IDs
  // booked through UseFragmentID without an entry carry over as well, and numbering goes on where
  // the source's does.
  m_usedFragmentIDs = other->m_usedFragmentIDs;
  m_nextFragmentID = other->m_nextFragmentID;
}

bool VLTPerk::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<VLTPerk*>(other);
  if (theirs == nullptr || theirs->m_trait != m_trait || theirs->m_level != m_level ||
      theirs->m_rankCount != m_rankCount || theirs->m_playable != m_playable || theirs->m_hidden != m_hidden ||
      CompareComponents(theirs) || m_conditions.IsDifferent(theirs->m_conditions) ||
      theirs->m_entries.size() != m_entries.size()) {
    return true;
  }
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Compared by position, which the size test above allows. Tied entries in another order
    // therefore count as a difference.
    if (m_entries[i]->IsDifferent(theirs->m_entries[i])) return true;
  }
  // Compared by form ID and not by pointer, so a resolved link equals an unresolved one that holds
  // the same number.
  const uint32_t mine = m_nextPerk != nullptr ? m_nextPerk->GetFormID() : m_nextPerkID;
  const uint32_t yours = theirs->m_nextPerk != nullptr ? theirs->m_nextPerk->GetFormID() : theirs->m_nextPerkID;
  if (mine != yours) return true;
  // Equal data: the dialog's copy (the temporary one) holds the fragments shown.
  if (theirs->GetFormID() != GetFormID() || s_scriptsDiffer == nullptr) return false;
  return s_scriptsDiffer(IsTemporary() ? this : theirs);
}

void VLTPerk::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    for (size_t i = m_conditions.GetCount(); i-- > 0;) {
      if (m_conditions.GetItem(i)->UsesForm(deletedForm)) m_conditions.RemoveItem(i);
    }
    for (VLTPerkEntry* entry : m_entries) entry->RemoveFormReference(deletedForm);
    // Cleared directly and not through SetNextPerk, which would call RemoveFormUser on the form
    // being deleted.
    if (m_nextPerk == deletedForm) m_nextPerk = nullptr;
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTPerk::CheckFormReferences(const QRNFormList* list) {
  // Stops at the first reference that fails; ReportFormReferences is the one that goes through
  // them all.
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (m_nextPerk != nullptr && !CanCheckInReference(m_nextPerk, this, list)) return false;
  if (!m_conditions.CheckFormsValid(this, list)) return false;
  for (VLTPerkEntry* entry : m_entries) {
    if (!entry->CheckFormReferences(this, list)) return false;
  }
  return true;
}

void VLTPerk::ReportFormReferences(const QRNFormList* list, QXString& message) {
  // Covers the same references as CheckFormReferences. A new kind of reference has to be added to
  // both, or the check could fail with nothing in the message to explain it.
  QRNForm::ReportFormReferences(list, message);
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  message.Append(conditions.c_str());
  AppendFailing(m_nextPerk, this, list, "NextPerk (%08X) '%s', ", message);
  for (VLTPerkEntry* entry : m_entries) entry->ReportFormReferences(this, list, message);
}
