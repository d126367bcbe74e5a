/*
 * Reads, links, edits, compares and writes quest records. Load only stores what the file holds,
 * with text globals as bare form IDs; InitItem must follow to turn these into forms, register the
 * quest as their user and recompute the flags that depend on other contents. The quest owns its
 * stages, objectives and aliases, while globals and scenes are borrowed. The quest window edits a
 * temporary copy filled by CopyForm and compared by IsDifferentForm. CheckFormReferences gives the
 * check-in verdict and ReportFormReferences the text that explains it.
 */
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {
constexpr uint32_t kQuestDataSize = 12;
constexpr int kQuestLoadMemoryContext = 97;
constexpr int kQuestInitMemoryContext = 107;

// DNAM (and the older DATA) as 12 bytes.
void WriteQuestData(uint8_t* bytes, uint16_t flags, uint8_t priority, float dataFloat, uint8_t questType, bool swapped) {
  // Byte 3 and the upper bytes of the quest type carry no data, so the block is zeroed first to
  // give the same bytes on every save.
  std::memset(bytes, 0, kQuestDataSize);
  QRNRecordBuffer::PutUInt16(bytes, flags, swapped);
  bytes[2] = priority;
  QRNRecordBuffer::PutUInt32(bytes + 4, QRNRecordBuffer::FloatBits(dataFloat), swapped);
  QRNRecordBuffer::PutUInt32(bytes + 8, questType, swapped);
}

// The block's leading bytes (at most 12) into bytes.
void ReadQuestBlock(QRNFile* file, uint8_t* bytes) {
  // A chunk without data counts as size 0, and bytes past the twelfth are ignored. What the chunk
  // does not cover stays as the caller set it, which is why Load passes a zeroed buffer: an 8-byte
  // block then reads as quest type 0.
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::memcpy(bytes, data, std::min(size, kQuestDataSize));
}
}  // namespace

QRNQuest::QRNQuest() {
  SetFormType(kFormTypeQUST);
  QRNFullName::InitComponent();
  m_dialogueConditions.SetOwner(this);
  m_storyManagerConditions.SetOwner(this);
}

QRNQuest::~QRNQuest() {
  // The forms the quest names may be gone already: no user records are touched.
  m_aliases.clear();
  m_objectives.clear();
  m_stages.clear();
}

// The defaults of a quest without a record. DNAM or DATA replaces the whole flag word in Load, so
// the start flag set here lasts only where neither is read.
void QRNQuest::InitFormData() {
  m_windowTouched = false;
  m_hadFragmentEntry = true;
  m_questFlags = uint16_t(m_questFlags | kFlagStartGameEnabled);
  m_scopeEvent = kNoEvent;
  m_nextAliasID = 0;
}

void QRNQuest::FreeFormData() {
  m_dialogueConditions.ClearAllItems();
  m_storyManagerConditions.ClearAllItems();
  m_stages.clear();
  m_objectives.clear();
  m_aliases.clear();
  m_textGlobals.clear();
  m_objectWindowFilter.clear();
  QRNForm::FreeFormData();
}

uint32_t QRNQuest::GetTextGlobalID(uint32_t index) const {
  return index < m_textGlobals.size() ? m_textGlobals[index].GetFormID() : 0;
}

// Null for an index past the end, and also for a global that Load has read but InitItem has not
// yet resolved, since such a slot holds only the ID.
QRNForm* QRNQuest::GetTextGlobalAt(uint32_t index) const {
  return index < m_textGlobals.size() ? m_textGlobals[index].m_form : nullptr;
}

// Takes only a GLOB that is not in the list yet; duplicates are recognised by form pointer, so the
// slots should have been resolved by InitItem. Each global added here registers the quest as its
// user once, which RemoveTextGlobal undoes.
bool QRNQuest::AddTextGlobal(QRNForm* global) {
  if (global == nullptr || global->GetFormType() != kFormTypeGLOB) return false;
  for (const AliasFormSlot& held : m_textGlobals) {
    if (held.m_form == global) return false;
  }
  AliasFormSlot slot;
  slot.SetForm(global);
  m_textGlobals.push_back(slot);
  global->AddFormUser(this);
  return true;
}

bool QRNQuest::RemoveTextGlobal(QRNForm* global) {
  for (auto it = m_textGlobals.begin(); it != m_textGlobals.end(); ++it) {
    // An unresolved slot holds a null form, so without the null test a null argument would match
    // it and then be dereferenced.
    if (global == nullptr || it->m_form != global) continue;
    m_textGlobals.erase(it);
    global->RemoveFormUser(this);
    return true;
  }
  return false;
}

// Walks the record chunk by chunk. What a chunk belongs to depends on what came before it, so
// stage, item, objective and target point at the part now open, and a chunk that starts another
// part clears those that no longer apply. False means a null file or one not standing on a quest;
// unknown chunks are skipped without failing the load.
bool QRNQuest::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeQUST) return false;
  MemoryContextTracker context(kQuestLoadMemoryContext, true, __FILE__, __LINE__);
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  QRNQuestStage* stage = nullptr;
  QRNQuestStageItem* item = nullptr;
  QRNQuestObjective* objective = nullptr;
  QRNQuestTarget* target = nullptr;
  // Set by NEXT and never cleared: it splits the quest's own conditions into the dialogue list
  // before it and the story manager list after it.
  bool storyManager = false;
  uint32_t code = file->GetChunkType();
  while (code != 0) {
    // Stays true while the current chunk is used up here. A nested reader that has already moved
    // the file to a chunk it did not consume sets it to false; advancing again would lose that
    // chunk.
    bool advance = true;
    uint32_t value = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kFULL: LoadFullName(file); break;
      case kOBND: break;
      case kDNAM:
      case kDATA: {
        // A short block fills its leading bytes over zeros.
        uint8_t bytes[kQuestDataSize] = {};
        ReadQuestBlock(file, bytes);
        // The two layouts differ only in their first bytes. Flags 1 with priority 50 are 01 00 32
        // in an unswapped DNAM and 01 32 in DATA; the float at offset 4 and the type at offset 8
        // are shared.
        if (code == kDNAM) {
          m_questFlags = QRNRecordBuffer::GetUInt16(bytes, swapped);
          m_priority = bytes[2];
        } else {
          // The older form: 8 bits of flags, then the priority.
          m_questFlags = bytes[0];
          m_priority = bytes[1];
        }
        m_dataFloat = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + 4, swapped));
        m_questType = uint8_t(QRNRecordBuffer::GetUInt32(bytes + 8, swapped));
        break;
      }
      case kENAM: file->GetChunkDataUInt32(&m_scopeEvent); break;
      case kANAM: file->GetChunkDataUInt32(&m_nextAliasID); break;
      case QuestChunk::kFLTR: {
        char text[261] = {};
        file->GetChunkData(text, 260);
        // The last byte is set by hand so that text filling all 260 bytes still ends in a
        // terminator.
        text[260] = '\0';
        m_objectWindowFilter = text;
        break;
      }
      case QuestChunk::kQTGL:
        file->GetChunkDataUInt32(&value);
        // Only the ID as the file numbers it is kept, because the global itself may not be loaded
        // yet. InitItem maps it to the load order and looks the form up. A zero ID names nothing
        // and is dropped.
        if (value != 0) m_textGlobals.push_back(AliasFormSlot{nullptr, value});
        break;
      case QuestChunk::kNEXT: storyManager = true; break;
      case QuestChunk::kCTDA:
        // The innermost open part takes the condition: first the stage item, then the objective
        // target, and only when neither is open one of the quest's own two lists.
        if (item != nullptr) {
          item->GetConditions().LoadItem(file);
        } else if (target != nullptr) {
          target->GetConditions().LoadItem(file);
        } else if (storyManager) {
          m_storyManagerConditions.LoadItem(file);
        } else {
          m_dialogueConditions.LoadItem(file);
        }
        break;
      case QuestChunk::kINDX:
        // Index 0 is a placeholder that LoadIndex replaces. Stages stay in file order here;
        // nothing in Load sorts them.
        stage = AddStage(0);
        stage->LoadIndex(file);
        item = nullptr;
        target = nullptr;
        break;
      case QuestChunk::kQSDT:
        // Without an open stage the item has no owner, so the chunk is passed over. The break
        // leaves the switch only, and advance is still true.
        if (stage == nullptr) break;
        item = stage->AddItem();
        item->GetConditions().SetOwner(this);
        // The item reader leaves the file on what it did not consume.
        if (!item->Load(file)) code = 0;
        advance = false;
        break;
      case kCNAM:
        if (item != nullptr) item->LoadLogText(file);
        break;
      case kNAM0:
        if (item != nullptr) item->LoadNextQuest(file);
        break;
      case QuestChunk::kQOBJ: {
        // The objective's own sub-records are dispatched one by one, so a
        // QOBJ without its NNAM loses nothing that follows it.
        auto* created = new QRNQuestObjective;
        // The chunk must be read before AddObjective, which places the objective by its index.
        // From there on the quest owns the object.
        created->LoadChunk(file);
        AddObjective(created);
        objective = created;
        stage = nullptr;
        item = nullptr;
        target = nullptr;
        break;
      }
      case kFNAM:
      case kNNAM:
        if (objective != nullptr) objective->LoadChunk(file);
        break;
      case QuestChunk::kQSTA: {
        stage = nullptr;
        item = nullptr;
        auto* created = new QRNQuestTarget;
        created->LoadChunk(file);
        created->GetConditions().SetOwner(this);
        // A target that comes before any objective gets a new one to hold it, so that it is kept
        // along with the conditions that follow it.
        if (objective == nullptr) {
          objective = new QRNQuestObjective;
          AddObjective(objective);
        }
        objective->AddTarget(created);
        target = created;
        break;
      }
      case QuestChunk::kALST:
      case QuestChunk::kALLS: {
        // The chunk's value is the alias ID, and the chunk's code decides between a reference and
        // a location alias.
        file->GetChunkDataUInt32(&value);
        VLTBaseAlias* alias = nullptr;
        if (code == QuestChunk::kALST) {
          alias = new VLTRefAlias(this, int32_t(value));
        } else {
          alias = new VLTLocAlias(this, int32_t(value));
        }
        // Added before its chunks are read, so the quest already owns the alias and is the owner
        // of its conditions while they load. An alias whose Load returns false therefore stays in
        // the list with what it has read.
        AddAlias(alias);
        stage = nullptr;
        item = nullptr;
        target = nullptr;
        // On failure the sub-record that ended the alias is the quest's to read.
        if (!alias->Load(file)) advance = false;
        break;
      }
      default:
        // Script chunks of the older stage layout make sense only inside an open item; elsewhere
        // they are skipped like any unknown chunk.
        if (item != nullptr && QuestChunk::IsOldStageScriptChunk(code)) {
          if (!item->Load(file)) code = 0;
          advance = false;
        }
        break;
    }
    // A break inside the switch cannot end the loop, so a stage item that could not be read sets
    // code to 0 instead. The quest keeps what it has up to there and Load still returns true.
    if (code == 0) break;
    if (advance && !file->NextChunk()) break;
    code = file->GetChunkType();
  }
  return true;
}

// The order of the chunks is part of the format, because Load tells the owner of a condition by
// position. Both of the quest's own lists must come before the stages: once a stage item is open,
// the conditions that follow go to that item.
void QRNQuest::SaveData() {
  const bool swapped = IsByteSwappedSave();
  BeginRecord();
  SaveFullName();
  uint8_t bytes[kQuestDataSize];
  WriteQuestData(bytes, m_questFlags, m_priority, m_dataFloat, m_questType, swapped);
  // Always the newer layout, so a quest read from DATA is written back with DNAM.
  AddChunk(kDNAM, bytes, kQuestDataSize);
  if (m_scopeEvent != kNoEvent) AddUInt32Chunk(kENAM, m_scopeEvent, false);
  for (const AliasFormSlot& global : m_textGlobals) AddUInt32Chunk(QuestChunk::kQTGL, global.GetFormID(), false);
  if (!m_objectWindowFilter.empty()) AddStringChunk(QuestChunk::kFLTR, m_objectWindowFilter.c_str(), false, false);
  m_dialogueConditions.SaveItems();
  // Written even when both lists are empty. Without it Load would put the story manager conditions
  // into the dialogue list.
  AddEmptyChunk(QuestChunk::kNEXT, false);
  m_storyManagerConditions.SaveItems();
  for (const auto& stage : m_stages) stage->Save();
  for (const auto& objective : m_objectives) objective->Save();
  AddUInt32Chunk(kANAM, m_nextAliasID, false);
  for (const auto& alias : m_aliases) {
    if (alias) alias->Save();
  }
  EndRecord();
}

// Turns the loaded IDs into forms and brings the derived flags up to date. It runs once per load:
// Load clears the initialized mark and the last line here sets it. Bad data is reported and
// dropped or corrected, never a reason to stop.
void QRNQuest::InitItem() {
  if (IsInitialized()) return;
  MemoryContextTracker context(kQuestInitMemoryContext, true, __FILE__, __LINE__);
  // 1: an event the registry does not know is dropped; a quest that names an
  // event (even a dropped one) is started by it, never at game start.
  const bool scoped = m_scopeEvent != kNoEvent;
  if (scoped && VLTStoryEventManager::GetEventIndex(m_scopeEvent) < 0) {
    ReportWarning(WarningCategory::Quests, "Invalid event %08X for quest '%s' (%08X)", m_scopeEvent, GetFormEditorID(),
                  GetFormID());
    m_scopeEvent = kNoEvent;
  }
  if (scoped && (m_questFlags & kFlagStartGameEnabled) != 0) {
    ReportWarning(WarningCategory::Quests, "Clearing invalid 'Starts Enabled' flag on event scoped quest '%s' (%08X).",
                  GetFormEditorID(), GetFormID());
    m_questFlags = uint16_t(m_questFlags & ~kFlagStartGameEnabled);
  }
  for (const auto& alias : m_aliases) {
    if (alias) alias->InitItem(this);
  }
  // Needs the whole alias list, since the flag of one alias follows from the links of the others.
  UpdateForcedIntoFlags();
  // The index moves on only when a slot is kept. If the second of three globals cannot be found,
  // erasing it brings the third to index 1, which the next round must still look at.
  for (size_t i = 0; i < m_textGlobals.size();) {
    AliasFormSlot& global = m_textGlobals[i];
    // A slot that already has its form came through AddTextGlobal or CopyForm, which registered
    // the quest as a user; doing it here too would count that use twice.
    if (global.m_form == nullptr) {
      uint32_t id = global.m_id;
      // The mapping works on a copy of the ID, so the warning below names the ID in the current
      // load order and not the one stored in the file.
      ResolveFormIDLoadOrder(id, GetLastFile());
      QRNForm* found = QRNForm::LookupByID(id);
      if (found == nullptr || found->GetFormType() != kFormTypeGLOB) {
        ReportWarning(WarningCategory::Quests, "Could not find text global (%08X) for quest '%s' (%08X)", id,
                      GetFormEditorID(), GetFormID());
        m_textGlobals.erase(m_textGlobals.begin() + ptrdiff_t(i));
        continue;
      }
      global.SetForm(found);
      found->AddFormUser(this);
    }
    ++i;
  }
  ValidateAliasDependencies();
  // Condition items report their own faults without naming the quest. Comparing the warning count
  // before and after shows whether any did, and one further warning then says which quest they
  // belong to. The story manager list below works the same way.
  uint32_t warnings = GetWarningCount();
  m_dialogueConditions.SetOwner(this);
  m_dialogueConditions.InitItems(this);
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::MasterFile, "Warnings were encountered while initializing conditions for quest '%s' (%08X).",
                  GetFormEditorID(), GetFormID());
  }
  warnings = GetWarningCount();
  m_storyManagerConditions.SetOwner(this);
  m_storyManagerConditions.InitItems(this);
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::MasterFile,
                  "Warnings were encountered while initializing story manager conditions for quest '%s' (%08X).",
                  GetFormEditorID(), GetFormID());
  }
  for (const auto& stage : m_stages) stage->InitItem(this);
  for (const auto& objective : m_objectives) objective->InitItem(this);
  // Mirrors the start flag as it stands after the event check above, so a quest started by an
  // event ends up with both bits clear.
  m_questFlags = uint16_t((m_questFlags & kFlagStartGameEnabled) != 0 ? (m_questFlags | kFlagEnabledAtInit)
                                                                       : (m_questFlags & ~kFlagEnabledAtInit));
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());
  // Compares the aliases' condition lists, so it has to wait until the aliases have been
  // initialized.
  UpdateSharedConditionsFlag();
  SetInitialized(true);
}

namespace {

// Objectives of a quest and of its working copy: everything but the owning quest.
bool SameObjective(const QRNQuestObjective& mine, const QRNQuestObjective& yours) {
  if (mine.GetIndex() != yours.GetIndex() || mine.GetFlags() != yours.GetFlags() ||
      !mine.GetDisplayText().IsEqual(yours.GetDisplayText()) || mine.GetTargetCount() != yours.GetTargetCount()) {
    return false;
  }
  // Unlike the objectives themselves, targets are compared by position. The counts were found
  // equal above, so t is valid on both sides.
  for (uint32_t t = 0; t < mine.GetTargetCount(); ++t) {
    if (mine.GetTarget(t)->IsDifferent(*yours.GetTarget(t))) return false;
  }
  return true;
}

// Every entry of mine has an equal one somewhere in yours, and the counts match (order does not matter).
template <class Entry, class Same>
bool SameAsSets(const std::vector<std::unique_ptr<Entry>>& mine, const std::vector<std::unique_ptr<Entry>>& yours,
                Same same) {
  if (mine.size() != yours.size()) return false;
  for (const auto& entry : mine) {
    const bool found = std::any_of(yours.begin(), yours.end(), [&](const auto& other) { return same(*entry, *other); });
    if (!found) return false;
  }
  return true;
}

}  // namespace

// Makes this quest a copy of the source in three steps: drop the uses of the old contents, replace
// the contents, add the uses of the new. The uses must go first, because once the stages, aliases
// and globals are cleared nothing tells which forms they named.
void QRNQuest::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNQuest*>(source);
  // A copy onto itself must stop here, as the lists would be cleared before they are read.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_dataFloat = other->m_dataFloat;
  m_questFlags = other->m_questFlags;
  m_priority = other->m_priority;
  m_questType = other->m_questType;
  m_scopeEvent = other->m_scopeEvent;
  m_objectWindowFilter = other->m_objectWindowFilter;
  // The quest stops using what its old contents name ...
  for (const auto& stage : m_stages) stage->RemoveFormUses(this);
  for (const auto& alias : m_aliases) {
    if (alias) alias->RemoveFormUses(this);
  }
  for (const AliasFormSlot& global : m_textGlobals) {
    if (global.m_form != nullptr) global.m_form->RemoveFormUser(this);
  }
  m_dialogueConditions.RemoveFormUses(this);
  m_storyManagerConditions.RemoveFormUses(this);
  SetDialogueConditions(&other->m_dialogueConditions);
  SetStoryManagerConditions(&other->m_storyManagerConditions);
  ClearStages();
  ClearObjectives();
  ClearAliases();
  // Index 0 is again a placeholder; CopyFrom fills the new stage, with this quest passed as its
  // new home.
  for (const auto& stage : other->m_stages) AddStage(0)->CopyFrom(*stage, this);
  for (const auto& objective : other->m_objectives) {
    auto* copy = new QRNQuestObjective;
    copy->CopyFrom(*objective);
    // The copied conditions must name this quest as their owner, not the one they came from.
    for (uint32_t i = 0; i < copy->GetTargetCount(); ++i) copy->GetTarget(i)->GetConditions().SetOwner(this);
    // The other quest's list is in order already; AddObjective would put
    // each objective in front of those of its index before it.
    copy->SetQuest(this);
    m_objectives.emplace_back(copy);
  }
  // Copies the slots, form pointers included, but registers nothing; the loop near the end adds
  // this quest as a user of each resolved global.
  m_textGlobals = other->m_textGlobals;
  m_nextAliasID = other->m_nextAliasID;
  for (const auto& alias : other->m_aliases) {
    if (!alias) continue;
    // Each alias makes a copy of its own kind, which AddAlias then takes over. Order and null-free
    // list matter: later code goes by alias position.
    VLTBaseAlias* copy = alias->CreateDuplicate();
    copy->SetQuest(this);
    AddAlias(copy);
  }
  // ... and uses what its new contents name.
  for (const auto& stage : m_stages) stage->AddFormUses(this);
  for (const auto& alias : m_aliases) alias->AddFormUses(this);
  m_dialogueConditions.AddFormUses(this);
  m_storyManagerConditions.AddFormUses(this);
  for (const AliasFormSlot& global : m_textGlobals) {
    if (global.m_form != nullptr) global.m_form->AddFormUser(this);
  }
  // Only the quest window's working copy lists the scenes (they stay the other quest's).
  if (IsTemporary()) m_scenes = other->m_scenes;
  if (QRNFormEditorHooks::Get().m_refreshTextSearch != nullptr) QRNFormEditorHooks::Get().m_refreshTextSearch();
}

// True as soon as one difference is found, and also when the other form is not a quest. Plain
// fields are compared before the lists, and the script comparison, which needs a snapshot and a
// hook, comes last.
bool QRNQuest::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<QRNQuest*>(other);
  if (theirs == nullptr || CompareComponents(theirs)) return true;
  // The float is compared by its bits, so 0.0 and -0.0 differ while a NaN equals the same NaN. The
  // filter is compared without letter case: changing only its case is no difference.
  if (m_questFlags != theirs->m_questFlags || m_priority != theirs->m_priority || m_questType != theirs->m_questType ||
      QRNRecordBuffer::FloatBits(m_dataFloat) != QRNRecordBuffer::FloatBits(theirs->m_dataFloat) ||
      m_scopeEvent != theirs->m_scopeEvent ||
      _stricmp(m_objectWindowFilter.c_str(), theirs->m_objectWindowFilter.c_str()) != 0) {
    return true;
  }
  if (m_dialogueConditions.IsDifferent(theirs->m_dialogueConditions) ||
      m_storyManagerConditions.IsDifferent(theirs->m_storyManagerConditions)) {
    return true;
  }
  // Stages and objectives match as sets.
  if (!SameAsSets(m_stages, theirs->m_stages,
                  [](const QRNQuestStage& a, const QRNQuestStage& b) { return !a.IsDifferent(b); }) ||
      !SameAsSets(m_objectives, theirs->m_objectives, &SameObjective)) {
    return true;
  }
  // A vector comparison, so the order of the globals counts here, unlike that of stages and
  // objectives.
  if (m_textGlobals != theirs->m_textGlobals) return true;
  // Aliases match by position.
  if (m_nextAliasID != theirs->m_nextAliasID || m_aliases.size() != theirs->m_aliases.size()) return true;
  for (size_t i = 0; i < m_aliases.size(); ++i) {
    if (!m_aliases[i]) continue;
    if (!theirs->m_aliases[i] || m_aliases[i]->IsDifferent(theirs->m_aliases[i].get())) return true;
  }
  // The scripts: only once the quest window has touched one of them, through the working copy.
  if (!m_windowTouched && !theirs->m_windowTouched) return false;
  // Either of the two quests may be the working copy, depending on which one the caller asked. The
  // hook needs that one, with the fragments of its stages.
  QRNQuest* temporary = IsTemporary() ? this : theirs;
  const auto differ = QRNFormEditorHooks::Get().m_questScriptsDiffer;
  // Without the hook there is nothing to compare scripts with, and the quests count as equal.
  if (differ == nullptr) return false;
  QRNFormEditorHooks::QuestFragmentSnapshot snapshot;
  BuildFragmentSnapshot(temporary->m_stages, snapshot);
  return differ(temporary, snapshot);
}

bool QRNQuest::HasStageFragments() const {
  for (const auto& stage : m_stages) {
    for (uint32_t i = 0; i < stage->GetItemCount(); ++i) {
      if (stage->GetItem(i)->GetFragment() != nullptr) return true;
    }
  }
  return false;
}

// Maps stage index to item position to fragment, leaving out items and stages without one: stage
// 20 with a fragment only on its third item gives {20: {2: fragment}}. The pointers are plain
// ones, so the snapshot must not outlive the stages. Of two stages with the same index and
// fragments, the later one replaces the earlier.
void QRNQuest::BuildFragmentSnapshot(const std::vector<std::unique_ptr<QRNQuestStage>>& stages,
                                     std::unordered_map<uint16_t, std::map<uint32_t, NiRefObject*>>& snapshot) {
  snapshot.clear();
  for (const auto& stage : stages) {
    std::map<uint32_t, NiRefObject*> items;
    for (uint32_t i = 0; i < stage->GetItemCount(); ++i) {
      if (NiRefObject* fragment = stage->GetItem(i)->GetFragment()) items[i] = fragment;
    }
    if (!items.empty()) snapshot[stage->GetIndex()] = std::move(items);
  }
}

// A quest has no model; the path handed out is the object window filter.
void QRNQuest::GetModelPath(QXString& path) const { path = m_objectWindowFilter.c_str(); }

void QRNQuest::ClearAliases() { m_aliases.clear(); }

void QRNQuest::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // The form type is tested first, so the cast is tried only on topics.
  if (auto* topic = deletedForm->GetFormType() == kFormTypeDIAL ? dynamic_cast<QRNTopic*>(deletedForm) : nullptr) {
    RemoveTopic(topic);
  }
  for (const auto& stage : m_stages) stage->RemoveFormReferences(deletedForm);
  for (const auto& objective : m_objectives) objective->RemoveFormReferences(deletedForm);
  m_dialogueConditions.RemoveFormReferences(deletedForm);
  if (deletedForm->GetFormType() == kFormTypeGLOB) {
    for (auto it = m_textGlobals.begin(); it != m_textGlobals.end(); ++it) {
      if (it->m_form == deletedForm) {
        m_textGlobals.erase(it);
        break;
      }
    }
  }
  for (const auto& alias : m_aliases) {
    if (alias) alias->RemoveFormReferences(deletedForm);
  }
  // The scenes before the deleted one forget it; the deleted scene leaves the list.
  for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
    if (*it == deletedForm) {
      m_scenes.erase(it);
      break;
    }
    (*it)->RemoveFormReferences(deletedForm);
  }
}

namespace {

// Slots without a form are left out, so the check-in test sees only globals that have been
// resolved.
QXTArray<QRNForm*> TextGlobalForms(const std::vector<AliasFormSlot>& globals) {
  QXTArray<QRNForm*> forms;
  for (const AliasFormSlot& global : globals) {
    if (global.m_form != nullptr) forms.Add(global.m_form);
  }
  return forms;
}

// Passes when no hook is installed, so fragments never block a check-in without the code that can
// judge them.
bool FragmentsCheckIn(QRNQuest* quest, const QRNFormList* list) {
  const auto test = QRNFormEditorHooks::Get().m_questFragmentsCheckIn;
  return test == nullptr || test(quest, list);
}

}  // namespace

// Stops at the first part that names a form the check-in cannot accept. A deleted quest is judged
// by the base class alone, as its contents no longer matter. A part added here needs its
// counterpart in ReportFormReferences, or the check-in is refused without an explanation.
bool QRNQuest::CheckFormReferences(const QRNFormList* list) {
  const bool base = QRNForm::CheckFormReferences(list);
  if (!base || IsDeleted()) return base;
  for (const auto& stage : m_stages) {
    if (!stage->CheckFormsValid(this, list)) return false;
  }
  for (const auto& objective : m_objectives) {
    if (!objective->CheckFormsValid(this, list)) return false;
  }
  CheckInReferenceTest globals;
  globals.m_referencingForm = this;
  globals.m_list = list;
  if (!CheckFormArrayValid(TextGlobalForms(m_textGlobals), globals)) return false;
  for (const auto& alias : m_aliases) {
    if (alias && !alias->CheckFormReferences(list, this)) return false;
  }
  if (!m_dialogueConditions.CheckFormsValid(this, list) || !m_storyManagerConditions.CheckFormsValid(this, list)) {
    return false;
  }
  return FragmentsCheckIn(this, list);
}

// Goes through the same parts as CheckFormReferences but does not stop at the first fault, so the
// user sees all of them at once. The entries written here end in a comma and a space, and the text
// is appended only if something was found.
void QRNQuest::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  std::string text;
  for (const auto& stage : m_stages) stage->DescribeInvalidForms(this, list, text);
  for (const auto& objective : m_objectives) objective->DescribeInvalidForms(this, list, text);
  for (const AliasFormSlot& global : m_textGlobals) {
    if (global.m_form == nullptr || QRNForm::CanCheckInReference(global.m_form, this, list)) continue;
    // Room for one line; snprintf cuts a longer editor ID short and still terminates it.
    char line[300];
    std::snprintf(line, sizeof line, "Text global (%08X) '%s', ", global.m_form->GetFormID(), global.m_form->GetFormEditorID());
    text += line;
  }
  for (const auto& alias : m_aliases) {
    if (alias) alias->ReportFormReferences(list, this, text);
  }
  m_dialogueConditions.DescribeInvalidForms(this, list, text);
  m_storyManagerConditions.DescribeInvalidForms(this, list, text);
  if (!FragmentsCheckIn(this, list)) text += "Ostrel Fragments, ";
  if (!text.empty()) message.Append(text.c_str());
}

void QRNQuest::SetupListViewColumns(HWND listView) {
  if (listView == nullptr) return;
  const DWORD extended = LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // Mask and value are the same, so these three styles are switched on and the other extended
  // styles keep their state.
  SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  SetWindowLongPtrA(listView, GWL_STYLE, GetWindowLongPtrA(listView, GWL_STYLE) | LVS_EDITLABELS);
  // Deletes column 0 until the control answers that none is left, so calling this again does not
  // pile up columns.
  while (SendMessageA(listView, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(listView, &client);
  // Leaves room for the vertical scroll bar and the 4 pixels of the FormID column. With a client
  // width of 400 and a 17-pixel bar, 379 remain and the two wide columns get 189 each: 189 + 4 +
  // 189 = 382, within the 383 beside the bar.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  InsertListViewColumn(listView, 0, "EditorID", width / 2);
  InsertListViewColumn(listView, 1, "FormID", 4);
  InsertListViewColumn(listView, 2, "Priority", width / 2);
}

// Subitem 2 is the Priority column made by SetupListViewColumns. The text goes into the control's
// own buffer, cut to cchTextMax; the callback marker is not a buffer and must not be written to.
// The remaining columns and requests are answered by the base class.
void QRNQuest::GetListViewItemText(NMLVDISPINFOA* displayInfo) {
  if (displayInfo != nullptr && displayInfo->item.iSubItem == 2 && (displayInfo->item.mask & LVIF_TEXT) != 0 &&
      displayInfo->item.pszText != nullptr && displayInfo->item.pszText != LPSTR_TEXTCALLBACKA &&
      displayInfo->item.cchTextMax > 0) {
    std::snprintf(displayInfo->item.pszText, size_t(displayInfo->item.cchTextMax), "%d", int(m_priority));
    return;
  }
  QRNForm::GetListViewItemText(displayInfo);
}

// Null empties the list. Passing the quest's own list changes nothing, as copying it onto itself
// could clear it first.
void QRNQuest::SetDialogueConditions(const QRNCondition* conditions) {
  if (conditions == nullptr) {
    m_dialogueConditions.ClearAllItems();
  } else if (conditions != &m_dialogueConditions) {
    m_dialogueConditions.CopyFrom(*conditions, this);
  }
}

void QRNQuest::SetStoryManagerConditions(const QRNCondition* conditions) {
  if (conditions == nullptr) {
    m_storyManagerConditions.ClearAllItems();
  } else if (conditions != &m_storyManagerConditions) {
    m_storyManagerConditions.CopyFrom(*conditions, this);
  }
}

// Returns a new list, owned by the caller, with the quest's dialogue conditions followed by those
// of the info. The quest and the info are left unchanged; a null info, or one without conditions,
// adds nothing.
std::unique_ptr<QRNCondition> QRNQuest::BuildCombinedConditions(const QRNTopicInfo* info) const {
  auto combined = std::make_unique<QRNCondition>();
  combined->CopyFrom(m_dialogueConditions, nullptr);
  // The quest's conditions end their own group before the info's begin.
  if (QRNConditionItem* last = combined->GetItem(combined->GetCount() == 0 ? 0 : combined->GetCount() - 1)) {
    // The Or flag joins an item to the one after it. With quest condition A flagged Or and info
    // condition B, the list would read "A or B"; cleared, it reads "A and B", so the info cannot
    // get round the quest's condition.
    last->m_flags = uint8_t(last->m_flags & ~QRNConditionItem::kFlagOr);
  }
  if (info != nullptr && info->GetConditions() != nullptr) {
    for (const QRNConditionItem& item : info->GetConditions()->GetItems()) {
      QRNConditionItem copy;
      copy.CopyFrom(item, nullptr);
      combined->AppendItem(copy);
    }
  }
  return combined;
}

void QRNQuest::ClearStages() { m_stages.clear(); }

void QRNQuest::ClearObjectives() { m_objectives.clear(); }

// The state also records whether the objective was displayed: 3 if it was, 2 if not. The question
// has to be asked before the new state replaces the old one.
void QRNQuest::CompleteAllObjectives() {
  for (const auto& objective : m_objectives) {
    objective->SetState(IsQuestObjectiveDisplayed(*objective) ? 3 : 2);
  }
}

// As for completion, with 5 for a displayed objective and 4 for one that was not.
void QRNQuest::FailAllObjectives() {
  for (const auto& objective : m_objectives) {
    objective->SetState(IsQuestObjectiveDisplayed(*objective) ? 5 : 4);
  }
}

// Appends without sorting or looking for the index, so duplicates are possible. The stage is a
// heap object of its own, and the pointer returned stays valid while the vector grows, until the
// stage is removed or the list cleared; Load relies on this.
QRNQuestStage* QRNQuest::AddStage(uint16_t index) {
  m_stages.push_back(std::make_unique<QRNQuestStage>());
  QRNQuestStage* stage = m_stages.back().get();
  stage->SetIndex(index);
  stage->SetQuest(this);
  return stage;
}

QRNQuestStage* QRNQuest::GetStageAt(uint32_t position) const {
  return position < m_stages.size() ? m_stages[position].get() : nullptr;
}

// Searches by stage index, the number stored in the record, while GetStageAt takes the position in
// the list.
bool QRNQuest::FindStage(uint16_t index) const {
  return std::any_of(m_stages.begin(), m_stages.end(), [&](const auto& stage) { return stage->GetIndex() == index; });
}

void QRNQuest::SortStages() {
  // The sort is stable, so stages with the same index keep their order.
  std::stable_sort(m_stages.begin(), m_stages.end(),
                   [](const auto& a, const auto& b) { return a->GetIndex() < b->GetIndex(); });
}

// Destroys the stage, so the caller's pointer is dead afterwards. A stage not in the list is
// ignored.
void QRNQuest::RemoveStage(const QRNQuestStage* stage) {
  for (auto it = m_stages.begin(); it != m_stages.end(); ++it) {
    if (it->get() == stage) {
      m_stages.erase(it);
      return;
    }
  }
}

// Takes ownership and keeps the list in rising index order, so the index must be set beforehand.
// The place is in front of the first entry whose index is not lower: adding a second 20 to 10, 20,
// 30 puts the new one before the old 20.
void QRNQuest::AddObjective(QRNQuestObjective* objective) {
  if (objective == nullptr) return;
  objective->SetQuest(this);
  auto at = m_objectives.begin();
  while (at != m_objectives.end() && (*at)->GetIndex() < objective->GetIndex()) ++at;
  m_objectives.emplace(at, objective);
}

void QRNQuest::RemoveObjective(QRNQuestObjective* objective) {
  for (auto it = m_objectives.begin(); it != m_objectives.end(); ++it) {
    if (it->get() == objective) {
      m_objectives.erase(it);
      return;
    }
  }
}

QRNQuestObjective* QRNQuest::GetObjectiveAt(uint32_t position) const {
  return position < m_objectives.size() ? m_objectives[position].get() : nullptr;
}

// When several objectives share the index, the first in the list is returned; among those placed
// by AddObjective that is the one added last.
QRNQuestObjective* QRNQuest::GetObjectiveByIndex(uint16_t index) const {
  for (const auto& objective : m_objectives) {
    if (objective->GetIndex() == index) return objective.get();
  }
  return nullptr;
}

VLTBaseAlias* QRNQuest::GetAliasAt(uint32_t position) const {
  return position < m_aliases.size() ? m_aliases[position].get() : nullptr;
}

// Takes ownership and appends. The order has a meaning: ValidateAliasDependencies lets an alias
// depend only on those before it, and IsDifferentForm compares by position. Not every alias has
// conditions, hence the null test.
void QRNQuest::AddAlias(VLTBaseAlias* alias) {
  if (alias == nullptr) return;
  alias->SetQuest(this);
  if (QRNCondition* conditions = alias->GetConditions()) conditions->SetOwner(this);
  m_aliases.emplace_back(alias);
}

VLTBaseAlias* QRNQuest::GetAliasByID(int32_t aliasID) const {
  for (const auto& alias : m_aliases) {
    if (alias && alias->GetAliasID() == aliasID) return alias.get();
  }
  return nullptr;
}

// Null both for an unknown ID and for one that belongs to a location alias.
VLTRefAlias* QRNQuest::GetRefAliasByID(int32_t aliasID) const {
  VLTBaseAlias* alias = GetAliasByID(aliasID);
  return alias != nullptr ? alias->AsRefAlias() : nullptr;
}

VLTLocAlias* QRNQuest::GetLocAliasByID(int32_t aliasID) const {
  VLTBaseAlias* alias = GetAliasByID(aliasID);
  return alias != nullptr ? alias->AsLocAlias() : nullptr;
}

VLTBaseAlias* QRNQuest::GetAliasByName(const char* name) const {
  if (name == nullptr || name[0] == '\0') return nullptr;
  // Names are told apart without letter case, as the fragment script's property names are.
  for (const auto& alias : m_aliases) {
    if (alias && alias->GetName().c_str() != nullptr && _stricmp(alias->GetName().c_str(), name) == 0) {
      return alias.get();
    }
  }
  return nullptr;
}

// Collects the aliases with a name that pass the filter, or all named ones when the filter is
// null. The pointers are borrowed and end with the quest's aliases.
std::vector<const VLTBaseAlias*> QRNQuest::CollectNamedAliases(const IAliasFilterFunctor* filter) const {
  std::vector<const VLTBaseAlias*> aliases;
  for (const auto& alias : m_aliases) {
    if (!alias || alias->GetName().c_str() == nullptr || alias->GetName().c_str()[0] == '\0') continue;
    if (filter == nullptr || (*filter)(alias.get())) aliases.push_back(alias.get());
  }
  return aliases;
}

// Works the flag out afresh from the links, setting or clearing it on every alias, so a stale
// value from the file does not last. If alias 2 is forced into alias 5, then 5 carries the flag,
// and 2 does only if another alias names it.
void QRNQuest::UpdateForcedIntoFlags() {
  for (const auto& alias : m_aliases) {
    if (!alias) continue;
    bool forced = false;
    for (const auto& other : m_aliases) {
      if (other && other->GetForcedIntoAliasID() == alias->GetAliasID()) forced = true;
    }
    const uint32_t flags = alias->GetFlags();
    alias->SetFlags(forced ? (flags | VLTBaseAlias::kFlagForcedByOtherAlias) : (flags & ~VLTBaseAlias::kFlagForcedByOtherAlias));
  }
}

// Sets the flag when two reference aliases filled by a matching search have equal conditions. Each
// list is compared with those seen before it, and the search ends at the first pair. When no pair
// is found the flag is cleared, whatever the file said.
void QRNQuest::UpdateSharedConditionsFlag() {
  std::vector<const QRNCondition*> lists;
  bool shared = false;
  for (const auto& alias : m_aliases) {
    const VLTRefAlias* reference = alias ? alias->AsRefAlias() : nullptr;
    if (reference == nullptr || reference->GetFillType() != VLTRefAlias::kFindMatching) continue;
    const QRNCondition* conditions = reference->GetConditions();
    if (conditions == nullptr) continue;
    for (const QRNCondition* seen : lists) {
      if (!seen->IsDifferent(*conditions)) shared = true;
    }
    if (shared) break;
    lists.push_back(conditions);
  }
  m_questFlags = uint16_t(shared ? (m_questFlags | kFlagSharedFindConditions) : (m_questFlags & ~kFlagSharedFindConditions));
}

// Only reports; the alias and its link stay as they are. The second wording is for an ID that no
// alias of this quest has.
void QRNQuest::ReportAliasDependencyError(const VLTBaseAlias* alias, int32_t dependency) {
  const VLTBaseAlias* named = GetAliasByID(dependency);
  if (named != nullptr) {
    ReportWarning(WarningCategory::Quests, "Alias '%s' %i uses non-preceding or created alias '%s' %i. This alias cannot be filled.",
                  alias->GetDisplayName(), int(alias->GetAliasID()), named->GetDisplayName(), int(named->GetAliasID()));
  } else {
    ReportWarning(WarningCategory::Quests, "Alias '%s' %i uses non-preceding UNKNOWN alias. This alias cannot be filled.",
                  alias->GetDisplayName(), int(alias->GetAliasID()));
  }
}

// Walks the aliases in list order, collecting the IDs already passed, and reports a dependency
// that is not among them. If alias 1 is filled from location alias 2 but stands before it, 2 is
// not in the set yet and alias 1 is reported; in the other order both pass.
void QRNQuest::ValidateAliasDependencies() {
  const uint32_t warnings = GetWarningCount();
  // Keeps the single warnings from raising message boxes during the walk. The count is lowered
  // again before the closing warning about the whole quest, so that one is not held back by it.
  IncrementMessageBoxSuppressCount();
  std::unordered_set<int32_t> preceding;
  for (const auto& alias : m_aliases) {
    if (!alias) continue;
    int32_t dependency = VLTBaseAlias::kNoAlias;
    if (const VLTRefAlias* reference = alias->AsRefAlias()) {
      // A created alias never enters the set, so any alias that depends on it is reported,
      // wherever it stands.
      if (reference->GetFillType() == VLTRefAlias::kCreateObject) {
        // The word holds an alias ID together with the in-inventory bit, which is masked off. All
        // bits set means no alias; that is tested on the unmasked word, because masking would turn
        // it into another number.
        dependency = int32_t(reference->GetCreateAtWord() & ~VLTRefAlias::kCreateInInventory);
        if (reference->GetCreateAtWord() == 0xFFFFFFFFu) dependency = VLTBaseAlias::kNoAlias;
      } else {
        // Entered before the checks below, so the alias's own conditions may run on the alias
        // itself.
        preceding.insert(reference->GetAliasID());
        if (reference->GetFillType() == VLTRefAlias::kFromLocAlias) dependency = reference->GetFillAliasID();
      }
    } else if (const VLTLocAlias* location = alias->AsLocAlias()) {
      preceding.insert(location->GetAliasID());
      dependency = location->GetRefAliasID();
    } else {
      continue;
    }
    if (dependency != VLTBaseAlias::kNoAlias && preceding.count(dependency) == 0) {
      ReportAliasDependencyError(alias.get(), dependency);
    }
    if (const QRNCondition* conditions = alias->GetConditions()) {
      for (const QRNConditionItem& item : conditions->GetItems()) {
        // Only items with run-on value 5 hold an alias ID in m_thirdValue; in others the number
        // must not be read as one.
        if (item.m_runOn != 5 || item.m_thirdValue == VLTBaseAlias::kNoAlias) continue;
        if (preceding.count(item.m_thirdValue) == 0) ReportAliasDependencyError(alias.get(), item.m_thirdValue);
      }
    }
  }
  if (GetMessageBoxSuppressCount() > 0) DecrementMessageBoxSuppressCount();
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::Quests, "Quest '%s' (%08X) contains aliases with invalid dependencies.", GetFormEditorID(),
                  GetFormID());
  }
}

// Narrows another filter to reference aliases. The inner filter is asked only once the kind fits,
// and a null one accepts every reference alias.
bool RefAliasOnly::operator()(const VLTBaseAlias* alias) const {
  return alias != nullptr && alias->AsRefAlias() != nullptr && (m_inner == nullptr || (*m_inner)(alias));
}

// The same for location aliases.
bool LocAliasOnly::operator()(const VLTBaseAlias* alias) const {
  return alias != nullptr && alias->AsLocAlias() != nullptr && (m_inner == nullptr || (*m_inner)(alias));
}

bool ResolveQuestReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat) {
  // Noted before ResolveSlot runs, since that call is given both the slot and the ID to change.
  // The result is false only when an ID was waiting and no quest was found; a reference that names
  // nothing counts as resolved.
  const bool wanted = slot == nullptr && storedID != 0;
  ObjectFormLinks::ResolveSlot(owner, slot, storedID, kFormTypeQUST, missingFormat);
  return !wanted || slot != nullptr;
}

// The game's reports on filling and reserving aliases and on story events.
SettingT<INISettingCollection> bWarnOnFillAliasFailure(false, "bWarnOnFillAliasFailure:General");
SettingT<INISettingCollection> bTrackAliasReservation(false, "bTrackAliasReservation:General");
SettingT<INISettingCollection> bShowEventHandlingOutput(false, "bShowEventHandlingOutput:General");
