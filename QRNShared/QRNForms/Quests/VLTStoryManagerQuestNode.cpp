/*
 * Holds an ordered list of quests with per-quest flags and reset hours, and moves it between the
 * record, the linked forms and the dialog. The quest pointers and raw IDs are parallel arrays that
 * have to grow and shrink together. Flags and hours sit in maps keyed by form ID: the raw ID after
 * Load, the quest's own ID after InitItem has linked it. InitItem also drops null and repeated
 * entries, and AddQuest refuses repeats, so a linked list holds a quest once.
 */
#include "QRNShared/QRNForms/Quests/VLTStoryManagerQuestNode.h"

#include "Platform/Win32/Win32.h"

#include <cstring>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {


float StoryHoursFromWord(uint32_t bits) {
  float value = 0.0f;
  // Copies the bits without converting the number: 0x41C00000 becomes 24.0. A plain cast would
  // give the integer's value, and reading through a cast pointer would break the aliasing rules.
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

uint32_t StoryHoursToWord(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

}  // namespace

VLTStoryManagerQuestNode::VLTStoryManagerQuestNode() { SetFormType(kFormTypeSMQN); }

// The quests may be gone already: no user records are touched.
VLTStoryManagerQuestNode::~VLTStoryManagerQuestNode() = default;

void VLTStoryManagerQuestNode::FreeFormData() {
  VLTStoryManagerNodeBase::FreeFormData();
  // The count's resting value is 1, not 0; SaveNodeData leaves out a count of 0.
  m_numQuestsToRun = 1;
  m_quests.Clear(true);
  m_questIDs.Clear(true);
  m_questFlags.clear();
  m_questHours.clear();
}

uint32_t VLTStoryManagerQuestNode::GetQuestID(uint32_t index) const {
  if (index >= m_quests.GetSize()) return 0;
  // Gives the key under which the entry's flags and hours are stored in either state, which lets
  // SaveNodeData work before and after linking.
  return m_quests[index] != nullptr ? m_quests[index]->GetFormID() : m_questIDs[index];
}

VLTStoryManagerTreeForm* VLTStoryManagerQuestNode::GetChildAt(uint32_t index) const { return GetQuest(index); }

bool VLTStoryManagerQuestNode::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSMQN) return false;
  if (!LoadCommon(file)) return false;
  uint32_t value = 0;
  // MNAM is optional and is looked for only directly before QNAM. A record without QNAM at this
  // point has an empty quest list.
  if (file->GetChunkType() == kMNAM) {
    if (ReadWord(file, value)) m_numQuestsToRun = value;
    file->NextChunk();
  }
  if (file->GetChunkType() != kQNAM) return true;
  // The count is only a hint: an entry comes from each NNAM up to the end of the record.
  for (file->NextChunk(); file->GetChunkType() != 0;) {
    const uint32_t code = file->GetChunkType();
    // Skips stray chunks, including the FNAM and RNAM behind an NNAM of the wrong size, so these
    // cannot attach to the entry before it.
    if (code != kNNAM) {
      file->NextChunk();
      continue;
    }
    uint32_t id = 0;
    const bool haveID = ReadWord(file, id);
    file->NextChunk();
    if (!haveID) continue;
    // The pointer stays null until InitItem; both arrays get their element here to keep the
    // indexes in step.
    m_quests.Add(nullptr);
    m_questIDs.Add(id);
    if (file->GetChunkType() == kFNAM) {
      if (ReadWord(file, value)) {
        m_questFlags[id] = value;
        // A default that an RNAM in the same entry replaces below. An entry with this flag and no
        // RNAM keeps kDefaultResetHours.
        if ((value & kQuestFlagDefaultHours) != 0) m_questHours[id] = kDefaultResetHours;
      }
      file->NextChunk();
    }
    if (file->GetChunkType() == kRNAM) {
      if (ReadWord(file, value)) m_questHours[id] = StoryHoursFromWord(value);
      file->NextChunk();
    }
  }
  return true;
}

void VLTStoryManagerQuestNode::SaveNodeData() {
  VLTStoryManagerNodeBase::SaveNodeData();
  // The count is written only when its flag is set as well, so a number left in the field without
  // the flag does not reach the record.
  if (m_numQuestsToRun != 0 && (GetNodeFlags() & kFlagNumberToRunSet) != 0) {
    AddUInt32Chunk(kMNAM, m_numQuestsToRun, false);
  }
  AddUInt32Chunk(kQNAM, m_quests.GetSize(), false);
  for (uint32_t i = 0; i < m_quests.GetSize(); ++i) {
    const uint32_t id = GetQuestID(i);
    // NNAM, then FNAM, then RNAM is the order Load expects; an RNAM ahead of its FNAM would leave
    // the FNAM skipped as a stray.
    AddUInt32Chunk(kNNAM, id, false);
    // Looked up with find because operator[] would add an empty entry for each quest that has
    // none.
    const auto flags = m_questFlags.find(id);
    if (flags != m_questFlags.end() && flags->second != 0) AddUInt32Chunk(kFNAM, flags->second, false);
    const auto hours = m_questHours.find(id);
    if (hours != m_questHours.end() && hours->second > 0.0f) AddUInt32Chunk(kRNAM, StoryHoursToWord(hours->second), false);
  }
}

void VLTStoryManagerQuestNode::InitItem() {
  if (IsInitialized()) return;
  // 1-2. The links; a node without an event node above it is orphaned.
  VLTStoryManagerNodeBase::InitItem();
  // Needs the base InitItem first, which links and initializes the parents that GetEventID climbs.
  const uint32_t eventID = GetEventID();
  if (eventID == kNoEvent) {
    ReportWarning(WarningCategory::Quests, "STORY MANAGER: Quest node '%s' (%08X) is orphaned.", GetFormEditorID(),
                  GetFormID());
  }
  // 3. Each entry's quest; the map entries move from the raw ID to the quest's.
  for (uint32_t i = 0; i < m_quests.GetSize(); ++i) {
    // An entry that already has its quest, added through AddQuest, is left as it is.
    if (m_quests[i] != nullptr) continue;
    uint32_t id = m_questIDs[i];
    const uint32_t rawID = id;
    ResolveFormIDLoadOrder(id, GetLastFile());
    auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(id));
    m_questIDs[i] = 0;
    if (quest != nullptr) {
      // Tested only when both sides name an event. A mismatch is reported, but the quest stays in
      // the list.
      if (eventID != kNoEvent && quest->GetScopeEvent() != QRNQuest::kNoEvent && quest->GetScopeEvent() != eventID) {
        ReportWarning(WarningCategory::Quests, "'%s' (%08X) is in quest node '%s' (%08X) under the wrong event type.",
                      quest->GetFormEditorID(), quest->GetFormID(), GetFormEditorID(), GetFormID());
      }
      quest->AddFormUser(this);
      m_quests[i] = quest;
    } else if (id != 0) {
      ReportWarning(WarningCategory::Quests, "Missing quest %08X in quest node %08X.\n", id, GetFormID());
    }
    const auto flags = m_questFlags.find(rawID);
    const auto hours = m_questHours.find(rawID);
    const bool hasFlags = flags != m_questFlags.end();
    const bool hasHours = hours != m_questHours.end();
    // The values are copied out before the erase, which invalidates the iterators. Erasing before
    // inserting also covers an ID that resolves to itself, where old and new key are the same.
    const uint32_t flagValue = hasFlags ? flags->second : 0;
    const float hourValue = hasHours ? hours->second : 0.0f;
    if (hasFlags) m_questFlags.erase(flags);
    if (hasHours) m_questHours.erase(hours);
    // The settings of a missing quest are dropped with its raw key.
    if (quest != nullptr) {
      if (hasFlags) m_questFlags[quest->GetFormID()] = flagValue;
      if (hasHours) m_questHours[quest->GetFormID()] = hourValue;
    }
  }
  // 4. No null entry and no quest twice; a removal does not advance the index.
  for (uint32_t i = 0; i < m_quests.GetSize();) {
    QRNQuest* quest = m_quests[i];
    bool remove = false;
    if (quest == nullptr) {
      ReportWarning(WarningCategory::Quests, "STORY MANAGER: Quest node '%s' (%08X) contains a null quest.",
                    GetFormEditorID(), GetFormID());
      remove = true;
    }
    // Entries before i are already unique, so at most one of them matches and a repeat is reported
    // once.
    for (uint32_t earlier = 0; quest != nullptr && earlier < i; ++earlier) {
      if (m_quests[earlier] != quest) continue;
      ReportWarning(WarningCategory::Quests,
                    "STORY MANAGER: Quest node '%s' (%08X) contains duplicate instances of quest '%s' (%08X).",
                    GetFormEditorID(), GetFormID(), quest->GetFormEditorID(), quest->GetFormID());
      remove = true;
    }
    if (remove) {
      m_quests.RemoveRange(i, 1);
      m_questIDs.RemoveRange(i, 1);
    } else {
      ++i;
    }
  }
  SetInitialized(true);
}

void VLTStoryManagerQuestNode::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTStoryManagerQuestNode*>(source);
  if (other == nullptr || other == this) return;
  VLTStoryManagerNodeBase::CopyForm(other);
  m_quests.Clear(true);
  m_questIDs.Clear(true);
  for (QRNQuest* quest : other->m_quests) {
    // Going through AddQuest makes this node a user of each quest and gives each a raw ID of 0;
    // entries the source has not linked yet are passed over.
    if (quest != nullptr) AddQuest(quest, -1);
  }
  m_numQuestsToRun = other->m_numQuestsToRun;
}

bool VLTStoryManagerQuestNode::IsDifferentForm(QRNForm* other) {
  auto* node = dynamic_cast<VLTStoryManagerQuestNode*>(other);
  if (node == nullptr || VLTStoryManagerNodeBase::IsDifferentForm(node)) return true;
  if (m_numQuestsToRun != node->m_numQuestsToRun || m_quests.GetSize() != node->m_quests.GetSize()) return true;
  for (uint32_t i = 0; i < m_quests.GetSize(); ++i) {
    // Compared by position: [A, B] and [B, A] count as different.
    if (m_quests[i] != node->m_quests[i]) return true;
  }
  return false;
}

void VLTStoryManagerQuestNode::RemoveFormReferences(QRNForm* deletedForm) {
  VLTStoryManagerNodeBase::RemoveFormReferences(deletedForm);
  // The cast gives null for other kinds of form, and those leave the list alone.
  if (auto* quest = dynamic_cast<QRNQuest*>(deletedForm)) RemoveQuest(quest);
}

bool VLTStoryManagerQuestNode::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNQuest* quest : m_quests) {
    if (quest != nullptr && !QRNForm::CanCheckInReference(quest, this, list)) return false;
  }
  return true;
}

void VLTStoryManagerQuestNode::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (QRNQuest* quest : m_quests) {
    // The same test as in CheckFormReferences, so the quests listed are the ones that make that
    // check fail. Each adds its text to what the message already holds.
    if (quest == nullptr || QRNForm::CanCheckInReference(quest, this, list)) continue;
    QXString line;
    line.Format("Quest (%08X) '%s', ", quest->GetFormID(), quest->GetFormEditorID());
    message.Append(line.c_str());
  }
}

int32_t VLTStoryManagerQuestNode::AddQuest(QRNQuest* quest, int32_t index) {
  if (quest == nullptr) return -1;
  for (uint32_t i = 0; i < m_quests.GetSize(); ++i) {
    // A quest already in the list keeps its place, whatever index was asked for, and is not
    // registered as used a second time.
    if (m_quests[i] == quest) return int32_t(i);
  }
  const uint32_t size = m_quests.GetSize();
  // A negative index or one past the end appends. Adding C at 1 to [A, B] gives [A, C, B] and
  // returns 1; at 7 it gives [A, B, C] and returns 2.
  const uint32_t position = index < 0 || uint32_t(index) > size ? size : uint32_t(index);
  if (position == size) {
    m_quests.Add(quest);
    m_questIDs.Add(0);
  } else {
    m_quests.InsertAt(position, quest);
    m_questIDs.InsertAt(position, 0);
  }
  quest->AddFormUser(this);
  return int32_t(position);
}

int32_t VLTStoryManagerQuestNode::RemoveQuest(QRNQuest* quest) {
  for (uint32_t i = 0; quest != nullptr && i < m_quests.GetSize(); ++i) {
    if (m_quests[i] != quest) continue;
    // Both arrays lose the same index. The flags and hours maps are not touched, but SaveNodeData
    // looks up listed quests only, so what remains there is not written.
    m_quests.RemoveRange(i, 1);
    m_questIDs.RemoveRange(i, 1);
    quest->RemoveFormUser(this);
    return int32_t(i);
  }
  return -1;
}

float VLTStoryManagerQuestNode::GetQuestResetHours(const QRNQuest* quest) const {
  if (quest == nullptr) return 0.0f;
  // Finds the entry by the quest's own form ID, the key in use once InitItem has run. No entry
  // reads as 0 hours.
  const auto found = m_questHours.find(quest->GetFormID());
  return found != m_questHours.end() ? found->second : 0.0f;
}

void VLTStoryManagerQuestNode::SetQuestResetHours(const QRNQuest* quest, float hours) {
  if (quest != nullptr) m_questHours[quest->GetFormID()] = hours;
}

uint32_t VLTStoryManagerQuestNode::GetQuestFlags(const QRNQuest* quest) const {
  if (quest == nullptr) return 0;
  const auto found = m_questFlags.find(quest->GetFormID());
  return found != m_questFlags.end() ? found->second : 0;
}

void VLTStoryManagerQuestNode::SetQuestFlags(const QRNQuest* quest, uint32_t flags) {
  if (quest != nullptr) m_questFlags[quest->GetFormID()] = flags;
}

void VLTStoryManagerQuestNode::LoadNodeDialog(HWND panel) {
  // The base call hides the quest controls, so showing them has to come after it.
  VLTStoryManagerNodeBase::LoadNodeDialog(panel);
  const bool editable = IsNotCheckedOutByOther();
  const uint32_t flags = GetNodeFlags();
  for (int id : {kMaxConcurrentCheck, kMaxConcurrentEdit, kNumberToRunCheck, kNumberToRunEdit,
                 kDoAllBeforeRepeatingCheck, kSharesEventCheck}) {
    ShowWindow(GetDlgItem(panel, id), SW_SHOW);
  }
  // A maximum of 0 stands for no limit set: the box is clear and the edit disabled.
  EnableWindow(GetDlgItem(panel, kMaxConcurrentEdit), editable && GetMaxConcurrentQuests() != 0 ? TRUE : FALSE);
  CheckDlgButton(panel, kMaxConcurrentCheck, GetMaxConcurrentQuests() != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(panel, kDoAllBeforeRepeatingCheck, "Do all before repeating");
  SetDlgItemTextA(panel, kSharesEventCheck, "Shares Event");
  CheckDlgButton(panel, kDoAllBeforeRepeatingCheck, (flags & kFlagDoAllBeforeRepeating) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(panel, kSharesEventCheck, (flags & kFlagSharesEvent) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(panel, kNumberToRunCheck, (flags & kFlagNumberToRunSet) != 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(panel, kNumberToRunEdit), editable && (flags & kFlagNumberToRunSet) != 0 ? TRUE : FALSE);
  SetDlgItemInt(panel, kNumberToRunEdit, m_numQuestsToRun, FALSE);
}

void VLTStoryManagerQuestNode::GetNodeDialog(HWND panel) {
  // The base stores its own two flags first; reading GetNodeFlags before that would write their
  // old values back below.
  VLTStoryManagerNodeBase::GetNodeDialog(panel);
  const uint32_t shown = kFlagDoAllBeforeRepeating | kFlagSharesEvent | kFlagNumberToRunSet;
  // Clears just the three bits shown here (0x70000 together). With flags 0x50002 and only the
  // shared-event box checked, 0x2 is kept and 0x20000 added: 0x20002.
  uint32_t flags = GetNodeFlags() & ~shown;
  if (IsDlgButtonChecked(panel, kDoAllBeforeRepeatingCheck) == BST_CHECKED) flags |= kFlagDoAllBeforeRepeating;
  if (IsDlgButtonChecked(panel, kSharesEventCheck) == BST_CHECKED) flags |= kFlagSharesEvent;
  if (IsDlgButtonChecked(panel, kNumberToRunCheck) == BST_CHECKED) flags |= kFlagNumberToRunSet;
  SetNodeFlags(flags);
  // Read whether or not the box is checked; clearing the box has put 1 into the edit through
  // HandleNodeDialogMessage.
  m_numQuestsToRun = GetDlgItemInt(panel, kNumberToRunEdit, nullptr, FALSE);
}
