/*
 * Reads, resolves, edits, copies, compares and writes a scene record. Load gathers phases, actors
 * and actions from the sub-records but keeps the quest as a bare form ID; InitItem later looks
 * that quest up and drops the actors and actions whose alias it lacks. Actors live in three
 * parallel arrays that change together. Phases and actions are owned through unique pointers, and
 * an action refers to its phases by number alone, so InsertPhase has to renumber the action
 * ranges. CopyForm rebuilds the scene through InsertPhase, AddAction and AddActor. SaveData writes
 * the sub-records in the order Load's actor counter relies on.
 */
#include "QRNShared/QRNForms/Quests/VLTScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

VLTScene::VLTScene() {
  SetFormType(kFormTypeSCEN);
  m_conditions.SetOwner(this);
}

VLTScene::~VLTScene() = default;

// The flags, the quest, the conditions and the action counter stay. InitItem relies on that when
// it strips a scene without a quest and still initialises its conditions afterwards.
void VLTScene::ClearSceneData() {
  m_phases.clear();
  m_actions.clear();
  m_actorAliases.clear();
  m_actorFlags.clear();
  m_actorBehaviors.clear();
}

void VLTScene::FreeFormData() {
  ClearSceneData();
  m_conditions.ClearAllItems();
  // Load fills the missing words of a short VNAM from these values, so they go back to "no
  // default" before the object can be read into again.
  std::fill(std::begin(m_defaultBehaviors), std::end(m_defaultBehaviors), kNoDefaultBehavior);
  QRNForm::FreeFormData();
}

// ---- record ---------------------------------------------------------------------------------

namespace {

// The topic of a dialogue action, or null.
QRNForm* DialogueTopicOf(const VLTSceneAction* action) {
  // The kind is tested before the static_cast, which checks nothing itself. A dialogue action
  // whose topic slot is empty gives null too.
  if (action == nullptr || action->GetType() != VLTSceneAction::kDialogue) return nullptr;
  return static_cast<const VLTSceneActionDialogue*>(action)->GetTopicSlot().m_form;
}

// Passes over the sub-records of a discarded action up to and with its
// closing (empty) ANAM; stops before what only the scene writes: a phase, an
// actor's words, the defaults or the scene's conditions. True when it
// stopped on the ANAM that opens the next action.
bool SkipDiscardedAction(QRNFile* file) {
  // Peeking leaves the sub-record that ends the skip unread, so the NextChunk at the bottom of
  // Load's loop moves onto it and the scene handles it as usual.
  for (uint32_t code = file->PeekNextChunkType(); code != 0; code = file->PeekNextChunkType()) {
    if (code == kHNAM || code == kLNAM || code == kDNAM || code == kVNAM || code == QuestChunk::kCTDA) return false;
    file->NextChunk();
    // Both ends of an action are ANAMs: the opening one carries the kind, the closing one is
    // empty. Meeting one with data means the discarded action had no closing ANAM left to pass,
    // and the next action starts here.
    if (code == kANAM) return file->GetChunkSize() != 0;
  }
  return false;
}

}  // namespace

void VLTScene::LoadActions(QRNFile* file) {
  // The current sub-record is an ANAM; one that is not 2 bytes opens no action.
  uint16_t kind = 0;
  // Each further turn starts on the opening ANAM at which SkipDiscardedAction stopped, so a run of
  // bad actions is handled here without going back to Load.
  while (file->GetChunkSize() == 2 && file->ReadUInt16(&kind)) {
    // An unknown kind or an action whose reading fails is discarded, and so
    // are its own sub-records, which must not be taken for the scene's.
    std::unique_ptr<VLTSceneAction> action = VLTSceneAction::Create(kind);
    if (action != nullptr && action->Load(file)) {
      // An action read without an index takes the next one here: a load asks
      // for no check-out and alters nothing.
      if (action->GetIndex() == 0) action->SetIndex(NextActionIndex());
      // Ownership passes through the raw pointer. The index is already set, so AddAction does not
      // enter its check-out branch.
      AddAction(action.release());
      return;
    }
    // Action and scene share sub-record codes. Left unskipped, an action's FNAM would replace the
    // scene flags, its INAM the action counter, and its ALID would add an actor.
    if (!SkipDiscardedAction(file)) return;
  }
}

bool VLTScene::Load(QRNFile* file) {
  // A null file or another record type is refused before anything in the scene changes.
  if (file == nullptr || file->GetFormType() != kFormTypeSCEN) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  uint32_t actor = 0;  // the actor the next LNAM and DNAM belong to
  // The loop looks at the current sub-record first and advances at the bottom. Handlers that read
  // several sub-records, such as LoadActions, must therefore stop on the last one they used, not
  // on the one after it.
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    uint32_t value = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case QuestChunk::kCTDA: m_conditions.LoadItem(file); break;
      case QuestChunk::kALID:
        // One ALID adds an entry to all three arrays, which keeps their lengths equal even when no
        // LNAM or DNAM follows; the actor then keeps no flags and the new-actor behaviours.
        file->GetChunkDataUInt32(&value);
        m_actorAliases.push_back(int32_t(value));
        m_actorFlags.push_back(0);
        m_actorBehaviors.push_back(kNewActorBehaviors);
        break;
      case kLNAM:
        // An LNAM or DNAM without its ALID names no actor and is ignored.
        if (file->GetChunkDataUInt32(&value), actor < m_actorFlags.size()) m_actorFlags[actor] = value;
        break;
      // DNAM closes an actor: only here does the counter move on. With ALID 5, LNAM, DNAM, ALID 8,
      // LNAM, DNAM, the first pair goes to position 0 and the second to position 1.
      case kDNAM:
        if (file->GetChunkDataUInt32(&value), actor < m_actorBehaviors.size()) {
          m_actorBehaviors[actor] = value;
          ++actor;
        }
        break;
      case kANAM: LoadActions(file); break;
      case kHNAM: {
        auto phase = std::make_unique<VLTScenePhase>();
        // A phase that fails to read is dropped. Since the index is taken from the current count,
        // the phases that are kept are still numbered 0, 1, 2 without a gap.
        if (phase->Load(file)) {
          phase->SetScene(this);
          phase->SetIndex(int32_t(m_phases.size()));
          m_phases.push_back(std::move(phase));
        }
        break;
      }
      case kFNAM: file->GetChunkDataUInt32(&m_flags); break;
      case kINAM: file->GetChunkDataUInt32(&m_nextActionIndex); break;
      // Only the number is kept here; InitItem resolves it against the load order and looks the
      // quest up.
      case kPNAM: file->GetChunkDataUInt32(&m_parentQuestID); break;
      case kVNAM: {
        // A short VNAM fills its leading words.
        uint8_t bytes[16];
        // The present defaults are laid out in the file's byte order first, then overwritten by
        // what the chunk holds, then read back in the same order. An 8-byte VNAM thus sets death
        // and combat and leaves the other two as they were; bytes past 16 are ignored.
        for (uint32_t i = 0; i < kBehaviorCount; ++i) QRNRecordBuffer::PutUInt32(bytes + 4 * i, m_defaultBehaviors[i], swapped);
        const uint8_t* data = file->GetChunkPointer();
        std::memcpy(bytes, data, data != nullptr ? std::min<uint32_t>(file->GetChunkSize(), 16) : 0);
        for (uint32_t i = 0; i < kBehaviorCount; ++i) m_defaultBehaviors[i] = QRNRecordBuffer::GetUInt32(bytes + 4 * i, swapped);
        break;
      }
      // Unknown sub-records are passed over and do not make the load fail.
      default: break;
    }
    if (!file->NextChunk()) break;
  }
  return true;
}

// The ALID, LNAM, DNAM order for each actor must stay, because Load assigns the last two by
// counting DNAMs.
void VLTScene::SaveData() {
  BeginRecord();
  AddUInt32Chunk(kFNAM, m_flags, false);
  for (const auto& phase : m_phases) phase->SaveData();
  for (uint32_t i = 0; i < m_actorAliases.size(); ++i) {
    AddUInt32Chunk(QuestChunk::kALID, uint32_t(m_actorAliases[i]), false);
    AddUInt32Chunk(kLNAM, m_actorFlags[i], false);
    AddUInt32Chunk(kDNAM, m_actorBehaviors[i], false);
  }
  for (const auto& action : m_actions) {
    // The 2-byte ANAM with the kind is written here, outside the action, because Load needs the
    // kind to create the right object before that object can read its own part.
    AddShortChunk(kANAM, action->GetType(), false);
    action->SaveData();
  }
  // Before InitItem there is no quest pointer and the ID as read is written back. Afterwards the
  // stored ID is 0 and the pointer supplies the value, so a scene stripped for want of a quest
  // writes 0.
  AddUInt32Chunk(kPNAM, m_parentQuest != nullptr ? m_parentQuest->GetFormID() : m_parentQuestID, false);
  AddUInt32Chunk(kINAM, m_nextActionIndex, false);
  AddUInt32ArrayChunk(kVNAM, m_defaultBehaviors, kBehaviorCount, false);
  m_conditions.SaveItems();
  EndRecord();
}

// ---- initialisation -------------------------------------------------------------------------

void VLTScene::InitItem() {
  // A second call does nothing; Load clears the mark so that a freshly read scene is resolved
  // again.
  if (IsInitialized()) return;
  uint32_t id = m_parentQuestID;
  ResolveFormIDLoadOrder(id, GetLastFile());
  QRNForm* found = id != 0 ? QRNForm::LookupByID(id) : nullptr;
  // An ID that leads to a form of another type counts as a missing quest and takes the stripping
  // branch below.
  auto* quest = found != nullptr && found->GetFormType() == kFormTypeQUST ? dynamic_cast<QRNQuest*>(found) : nullptr;
  m_parentQuestID = 0;
  if (quest != nullptr) {
    // This comes before the actions are initialised, since their InitItem asks the scene for its
    // parent quest.
    quest->AddScene(this);
    for (const auto& phase : m_phases) phase->InitItem(this);
    // The position advances only past an actor that stays. With aliases 3, 7, 9 and 7 missing,
    // removing position 1 moves 9 into it, and the next turn tests position 1 again.
    for (uint32_t i = 0; i < m_actorAliases.size();) {
      if (quest->GetAliasByID(m_actorAliases[i]) != nullptr) {
        ++i;
        continue;
      }
      ReportWarning(WarningCategory::MasterFile, "Could not find alias %i on scene '%s' (%08X). Actor will be removed.",
                    m_actorAliases[i], GetFormEditorID(), GetFormID());
      RemoveActorAt(i);
    }
    for (uint32_t i = 0; i < m_actions.size();) {
      VLTSceneAction* action = m_actions[i].get();
      action->InitItem(this);
      if (quest->GetAliasByID(action->GetActorAlias()) != nullptr) {
        ++i;
        continue;
      }
      ReportWarning(WarningCategory::MasterFile,
                    "Could not find alias %i for action %i on scene '%s' (%08X). Action will be removed.",
                    action->GetActorAlias(), int(i), GetFormEditorID(), GetFormID());
      // The action goes without deleting its topic: a load never deletes dialogue.
      action->RemoveUserFromReferences(this);
      // Erasing destroys the action, so its uses had to be released beforehand. As with the
      // actors, the index stays put because the next action slides into this place.
      m_actions.erase(m_actions.begin() + ptrdiff_t(i));
    }
  } else {
    ReportWarning(WarningCategory::MasterFile, "Could not find parent quest %08X on scene '%s' %08X. Scene data will be stripped.",
                  id, GetFormEditorID(), GetFormID());
    ClearSceneData();
    m_parentQuest = nullptr;
  }
  // The count is compared before and after, so condition warnings, which need not name the scene,
  // are followed by one line that does.
  const uint32_t warnings = GetWarningCount();
  m_conditions.SetOwner(this);
  m_conditions.InitItems(this);
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::MasterFile, "Warnings were encountered while initializing conditions for scene '%s' (%08X).",
                  GetFormEditorID(), GetFormID());
  }
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());
  SetInitialized(true);
}

// ---- deletion and references ----------------------------------------------------------------

bool VLTScene::CanDelete() {
  // A scene without actions can be deleted, since all_of is true for an empty range.
  return std::all_of(m_actions.begin(), m_actions.end(), [](const auto& action) { return action->CanSetDeleted(); });
}

bool VLTScene::SetChildFormsDeleted(bool deleted, QRNBitArrayFile*, QRNBitArrayFile*) {
  // The walk stops at the first action that fails; the ones before it have already taken the new
  // state.
  return std::all_of(m_actions.begin(), m_actions.end(),
                     [deleted](const auto& action) { return action->PropagateDeleted(deleted); });
}

void VLTScene::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  for (const auto& phase : m_phases) phase->RemoveFormReferences(deletedForm);
  for (const auto& action : m_actions) action->RemoveFormReferences(deletedForm);
  m_conditions.RemoveFormReferences(deletedForm);
}

void VLTScene::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // The same test as in CheckFormReferences, but here nothing returns early, so the message
  // gathers every part's complaints instead of stopping at the first.
  if (m_parentQuest != nullptr && !CanCheckInReference(m_parentQuest, this, list)) {
    char line[600];
    std::snprintf(line, sizeof line, "Quest (%08X) '%s', ", m_parentQuest->GetFormID(), m_parentQuest->GetFormEditorID());
    message.Append(line);
  }
  for (const auto& phase : m_phases) phase->ReportFormReferences(list, message);
  for (const auto& action : m_actions) action->ReportFormReferences(list, message);
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  message.Append(conditions.c_str());
}

// ---- actors ---------------------------------------------------------------------------------

int32_t VLTScene::FindActor(int32_t aliasID) const {
  const auto found = std::find(m_actorAliases.begin(), m_actorAliases.end(), aliasID);
  return found != m_actorAliases.end() ? int32_t(found - m_actorAliases.begin()) : -1;
}

// The position must be below the actor count. All three arrays lose the same entry, or flags and
// behaviours would slide onto another actor.
void VLTScene::RemoveActorAt(uint32_t position) {
  m_actorAliases.erase(m_actorAliases.begin() + position);
  m_actorFlags.erase(m_actorFlags.begin() + position);
  m_actorBehaviors.erase(m_actorBehaviors.begin() + position);
}

void VLTScene::AddActor(int32_t aliasID) {
  if (aliasID == -1 || FindActor(aliasID) >= 0) return;
  m_actorAliases.push_back(aliasID);
  m_actorFlags.push_back(0);
  m_actorBehaviors.push_back(kNewActorBehaviors);
  // The actor is appended first because SetActorBehavior finds it by alias. A default of 0 is a
  // real choice and clears the pair; only 3 and above leave the starting bits alone. With a combat
  // default of 1, 0x1A becomes 0x16.
  for (uint32_t behavior = 0; behavior < kBehaviorCount; ++behavior) {
    if (m_defaultBehaviors[behavior] < kNoDefaultBehavior) SetActorBehavior(aliasID, behavior, m_defaultBehaviors[behavior]);
  }
}

void VLTScene::RemoveActor(int32_t aliasID) {
  const int32_t position = FindActor(aliasID);
  if (position >= 0) RemoveActorAt(uint32_t(position));
}

uint32_t VLTScene::GetActorBehavior(int32_t aliasID, uint32_t behavior) const {
  const int32_t position = FindActor(aliasID);
  if (position < 0 || behavior >= kBehaviorCount) return 0;
  const uint32_t word = m_actorBehaviors[uint32_t(position)];
  // Behaviour n sits in bits 2n and 2n+1. In 0x1A (binary 01 10 10) death and combat read 2 and
  // dialogue reads 1. The low bit is tested first, so a pair with both bits set reads as 1.
  if ((word & (1u << (2 * behavior))) != 0) return 1;
  return (word & (2u << (2 * behavior))) != 0 ? 2 : 0;
}

void VLTScene::SetActorBehavior(int32_t aliasID, uint32_t behavior, uint32_t value) {
  const int32_t position = FindActor(aliasID);
  if (position < 0 || behavior >= kBehaviorCount) return;
  uint32_t& word = m_actorBehaviors[uint32_t(position)];
  // Both bits are cleared before the new value goes in, so an old 2 and a new 1 cannot combine
  // into 3. Values other than 1 and 2 leave the pair at 0, which is normal.
  word &= ~(3u << (2 * behavior));
  if (value == 1 || value == 2) word |= value << (2 * behavior);
}

bool VLTScene::GetActorFlag(int32_t aliasID, uint32_t bit) const {
  const int32_t position = FindActor(aliasID);
  // The argument is a bit number, not a mask: kActorOptional is 1 and tests mask 2. The range test
  // precedes the shift because shifting a 32-bit value by 32 or more is undefined.
  return position >= 0 && bit < 32 && (m_actorFlags[uint32_t(position)] & (1u << bit)) != 0;
}

void VLTScene::SetActorFlag(int32_t aliasID, uint32_t bit, bool on) {
  const int32_t position = FindActor(aliasID);
  if (position < 0 || bit >= 32) return;
  uint32_t& flags = m_actorFlags[uint32_t(position)];
  flags = on ? (flags | (1u << bit)) : (flags & ~(1u << bit));
}

int32_t VLTScene::GetActorIDForAlias(const VLTBaseAlias* alias) const {
  if (alias == nullptr || m_parentQuest == nullptr) return -1;
  for (const int32_t actor : m_actorAliases) {
    // The alias is matched by its address within the parent quest, so an alias object of another
    // quest gives -1 even if its number is the same.
    if (m_parentQuest->GetAliasByID(actor) == alias) return actor;
  }
  return -1;
}

// ---- phases ---------------------------------------------------------------------------------

int32_t VLTScene::InsertPhase(VLTScenePhase* phase, int32_t position) {
  if (phase == nullptr) return -1;
  for (uint32_t i = 0; i < m_phases.size(); ++i) {
    if (m_phases[i].get() == phase) return int32_t(i);
  }
  phase->SetScene(this);
  // Appending returns before the renumbering below, as no existing phase changes its number. A
  // position past the end is treated as an append too.
  if (position < 0 || uint32_t(position) >= m_phases.size()) {
    phase->SetIndex(int32_t(m_phases.size()));
    m_phases.emplace_back(phase);
    return int32_t(m_phases.size() - 1);
  }
  phase->SetIndex(position);
  m_phases.emplace(m_phases.begin() + position, phase);
  for (const auto& action : m_actions) {
    // Start and end move separately. For an action running 1 to 3, a phase inserted at 2 gives 1
    // to 4, so the action also covers the new phase; inserted at 1, it gives 2 to 4 and the action
    // begins after it.
    if (action->GetStartPhase() >= position) action->SetStartPhase(uint16_t(action->GetStartPhase() + 1));
    if (action->GetEndPhase() >= position) action->SetEndPhase(uint16_t(action->GetEndPhase() + 1));
  }
  return position;
}

std::unique_ptr<VLTScenePhase> VLTScene::RemovePhase(const VLTScenePhase* phase) {
  for (auto it = m_phases.begin(); it != m_phases.end(); ++it) {
    if (it->get() != phase) continue;
    // The pointer is moved out first, so erase destroys only an empty holder and the phase lives
    // on with the caller.
    std::unique_ptr<VLTScenePhase> removed = std::move(*it);
    m_phases.erase(it);
    return removed;
  }
  return nullptr;
}

VLTScenePhase* VLTScene::FindPhase(const VLTScenePhase* phase) const {
  // Only addresses are compared and the argument is never dereferenced, so a pointer to a phase
  // that may be gone can be asked about.
  for (const auto& held : m_phases) {
    if (held.get() == phase) return held.get();
  }
  return nullptr;
}

// ---- actions --------------------------------------------------------------------------------

void VLTScene::AddAction(VLTSceneAction* action) {
  if (action == nullptr || FindAction(action) != nullptr) return;
  // Index 0 means "none yet". The tests run left to right, so a check-out is attempted only when
  // nobody else holds the scene. If it fails, the action is still added and keeps index 0.
  if (action->GetIndex() == 0 && IsNotCheckedOutByOther() && TryCheckOut()) {
    action->SetIndex(NextActionIndex());
    SetAltered(true);
  }
  action->SetScene(this);
  m_actions.emplace_back(action);
}

std::unique_ptr<VLTSceneAction> VLTScene::RemoveAction(const VLTSceneAction* action) {
  for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
    if (it->get() != action) continue;
    std::unique_ptr<VLTSceneAction> removed = std::move(*it);
    m_actions.erase(it);
    return removed;
  }
  return nullptr;
}

VLTSceneAction* VLTScene::FindAction(const VLTSceneAction* action) const {
  for (const auto& held : m_actions) {
    if (held.get() == action) return held.get();
  }
  return nullptr;
}

VLTSceneAction* VLTScene::GetDialogueActionForTopic(const QRNTopic* topic) const {
  for (const auto& action : m_actions) {
    // The null test matters: DialogueTopicOf gives null for other kinds, so a null topic would
    // otherwise match the first timer or package action.
    if (topic != nullptr && DialogueTopicOf(action.get()) == topic) return action.get();
  }
  return nullptr;
}

VLTBaseAlias* VLTScene::GetSpeakerAliasForTopic(const QRNTopic* topic) const {
  const VLTSceneAction* action = GetDialogueActionForTopic(topic);
  return action != nullptr && m_parentQuest != nullptr ? m_parentQuest->GetAliasByID(action->GetActorAlias()) : nullptr;
}

bool VLTScene::HasOverlappingActions(bool report) const {
  bool any = false;
  for (uint32_t i = 0; i < m_actions.size(); ++i) {
    const VLTSceneAction& a = *m_actions[i];
    // Comparing with earlier actions only meets each pair once and never sets an action against
    // itself.
    for (uint32_t j = 0; j < i; ++j) {
      const VLTSceneAction& b = *m_actions[j];
      // Both ends of a range count. Ranges 1 to 3 and 3 to 5 share phase 3 and overlap; 1 to 2 and
      // 3 to 5 do not.
      if (a.GetType() != b.GetType() || a.GetActorAlias() != b.GetActorAlias() || a.GetStartPhase() > b.GetEndPhase() ||
          b.GetStartPhase() > a.GetEndPhase()) {
        continue;
      }
      if (!report) return true;
      any = true;
      ReportWarning(WarningCategory::MasterFile, "Scene '%s' (%08X) has overlapping actions %d (%d - %d) and %d (%d - %d)",
                    GetFormEditorID(), GetFormID(), int(a.GetIndex()), int(a.GetStartPhase()), int(a.GetEndPhase()),
                    int(b.GetIndex()), int(b.GetStartPhase()), int(b.GetEndPhase()));
    }
  }
  return any;
}

bool VLTScene::IsPhaseFreeForActor(uint32_t kind, int32_t aliasID, uint32_t phase) const {
  return std::none_of(m_actions.begin(), m_actions.end(), [&](const auto& action) {
    return action->GetType() == kind && action->GetActorAlias() == aliasID && action->GetStartPhase() <= phase &&
           phase <= action->GetEndPhase();
  });
}

// ---- copy and compare -----------------------------------------------------------------------

void VLTScene::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTScene*>(source);
  // Copying a scene onto itself would empty the very lists being read, so it is turned away with
  // null and foreign forms.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_flags = other->m_flags;
  while (!m_phases.empty()) {
    // The condition uses are released while the phase still exists, matching the
    // AddConditionFormUses made for each copy below.
    m_phases.front()->RemoveConditionFormUses(this);
    m_phases.erase(m_phases.begin());
  }
  for (const auto& phase : other->m_phases) {
    auto* copy = new VLTScenePhase();
    copy->CopyFrom(*phase);
    copy->AddConditionFormUses(this);
    // Appending with -1 renumbers nothing, so the phase ranges of the old actions, still present
    // here, are left alone.
    InsertPhase(copy, -1);
  }
  // The topics of the dialogue actions that go, unless the copy keeps them.
  std::vector<QRNForm*> orphaned;
  while (!m_actions.empty()) {
    std::unique_ptr<VLTSceneAction> action = std::move(m_actions.front());
    m_actions.erase(m_actions.begin());
    action->RemoveUserFromReferences(this);
    QRNForm* topic = DialogueTopicOf(action.get());
    // Two actions may share a topic; it is listed once so that it is deleted, and a failure
    // reported, only once.
    if (topic != nullptr && std::find(orphaned.begin(), orphaned.end(), topic) == orphaned.end()) orphaned.push_back(topic);
  }
  for (const auto& action : other->m_actions) {
    std::unique_ptr<VLTSceneAction> copy = VLTSceneAction::Create(action->GetType());
    if (copy == nullptr) continue;
    copy->CopyFrom(*action);
    VLTSceneAction* added = copy.release();
    // CopyFrom has also copied the other scene's pointer; AddAction sets it to this scene.
    AddAction(added);
    added->AddUserToReferences(this);
    // If the old actions used topics A and B and the new ones use B and C, only A remains in the
    // list.
    if (QRNForm* kept = DialogueTopicOf(added)) orphaned.erase(std::remove(orphaned.begin(), orphaned.end(), kept), orphaned.end());
  }
  if (!IsTemporary()) {
    for (QRNForm* topic : orphaned) {
      if (topic->IsDeleted()) continue;
      topic->SetDeleted(true);
      // Deletion can be refused, so success is judged by reading the mark back.
      if (topic->IsDeleted()) continue;
      char text[300];
      std::snprintf(text, sizeof text,
                    "Failed to delete child topic (%08X) or one of its children for deleted scene action dialogue. This "
                    "topic will need to be cleaned up through code.",
                    topic->GetFormID());
      ShowMessageBox(text, "Topic Delete Failed", MB_OK);
    }
  }
  while (!m_actorAliases.empty()) RemoveActor(m_actorAliases.front());
  for (uint32_t i = 0; i < other->m_actorAliases.size(); ++i) {
    // An alias the other lists twice is one actor here; its first words stand.
    if (FindActor(other->m_actorAliases[i]) >= 0) continue;
    // AddActor applies this scene's own defaults; the two assignments after it put the other
    // scene's words in their place.
    AddActor(other->m_actorAliases[i]);
    m_actorFlags.back() = other->m_actorFlags[i];
    m_actorBehaviors.back() = other->m_actorBehaviors[i];
  }
  m_parentQuest = other->m_parentQuest;
  m_parentQuestID = other->m_parentQuestID;
  m_nextActionIndex = other->m_nextActionIndex;
  std::copy(std::begin(other->m_defaultBehaviors), std::end(other->m_defaultBehaviors), std::begin(m_defaultBehaviors));
  m_conditions.CopyFrom(other->m_conditions, nullptr);
}

bool VLTScene::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<VLTScene*>(other);
  if (theirs == nullptr || CompareComponents(theirs)) return true;
  // Sizes are compared before the loops because these index both lists with one counter. Order
  // counts: the same phases or actors in another sequence are a difference.
  if (m_flags != theirs->m_flags || m_phases.size() != theirs->m_phases.size()) return true;
  for (size_t i = 0; i < m_phases.size(); ++i) {
    if (m_phases[i]->IsDifferent(*theirs->m_phases[i])) return true;
  }
  if (m_actions.size() != theirs->m_actions.size()) return true;
  for (size_t i = 0; i < m_actions.size(); ++i) {
    if (m_actions[i]->IsDifferent(*theirs->m_actions[i])) return true;
  }
  if (m_actorAliases != theirs->m_actorAliases || m_actorFlags != theirs->m_actorFlags ||
      m_actorBehaviors != theirs->m_actorBehaviors || m_nextActionIndex != theirs->m_nextActionIndex ||
      !std::equal(std::begin(m_defaultBehaviors), std::end(m_defaultBehaviors), std::begin(theirs->m_defaultBehaviors))) {
    return true;
  }
  // For scenes with different form IDs the answer is settled here, so differing fragments or
  // conditions do not make them different.
  if (GetFormID() != theirs->GetFormID()) return false;
  if (s_fragmentCompare != nullptr && !s_fragmentCompare(this, theirs)) return true;
  return m_conditions.IsDifferent(theirs->m_conditions);
}

// Stops at the first part that fails; ReportFormReferences is the counterpart that describes them.
bool VLTScene::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (m_parentQuest != nullptr && !CanCheckInReference(m_parentQuest, this, list)) return false;
  for (const auto& phase : m_phases) {
    if (!phase->CheckFormReferences(list)) return false;
  }
  for (const auto& action : m_actions) {
    if (!action->CheckFormReferences(list)) return false;
  }
  if (s_scriptSourceCheck != nullptr && !s_scriptSourceCheck(this, list)) return false;
  return m_conditions.CheckFormsValid(this, list);
}

void ReportAllSceneOverlaps() {
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Without a data handler there are no forms to walk, and nothing is reported.
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeSCEN, [](QRNForm* form) -> uint32_t {
    if (const auto* scene = dynamic_cast<const VLTScene*>(form)) scene->HasOverlappingActions(true);
    return 1;
  });
}
