/*
 * Holds the record side of a dialogue view: reading it, turning its references into forms, editing
 * them and writing them back. Load only gathers raw IDs; InitItem later maps them to the load
 * order and swaps them for form pointers, dropping with a warning any that cannot be found.
 * SaveData writes pointers and remaining raw IDs alike, so a view saved before InitItem keeps its
 * references. The methods that add, remove or copy a reference also keep this view's entry among
 * the form's users in step.
 */
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace {

// A 4-byte sub-record's value; false (nothing read) for any other size.
bool ReadViewFormID(QRNFile* file, uint32_t& id) { return file->GetChunkSize() == 4 && file->GetChunkDataUInt32(&id); }

}  // namespace

VLTDialogueView::VLTDialogueView() { SetFormType(kFormTypeDLVW); }

// The forms named may be gone already when the view goes: no user records are touched.
VLTDialogueView::~VLTDialogueView() = default;

void VLTDialogueView::InitFormData() {
  m_quest = nullptr;
  m_questID = 0;
  m_modified = false;
  m_showAllText = 0;
  m_category = 0;
}

void VLTDialogueView::FreeFormData() {
  m_branches.clear();
  m_topics.clear();
  m_branchIDs.clear();
  m_topicIDs.clear();
}

bool VLTDialogueView::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeDLVW) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so without this the IDs read below would stay
  // unresolved.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    uint32_t id = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kQNAM:
        if (ReadViewFormID(file, id)) m_questID = id;
        break;
      case kBNAM:
        if (ReadViewFormID(file, id)) m_branchIDs.push_back(id);
        break;
      case kTNAM:
        if (ReadViewFormID(file, id)) m_topicIDs.push_back(id);
        break;
      case kENAM:
        if (ReadViewFormID(file, id)) m_category = id;
        break;
      case kDNAM:
        // The size test keeps an empty DNAM from being read; of a longer one just the first byte
        // counts.
        if (file->GetChunkSize() >= 1) m_showAllText = file->GetChunkPointer()[0];
        break;
      default: break;
    }
    if (!file->NextChunk()) break;
  }
  return true;
}

void VLTDialogueView::SaveData() {
  BeginRecord();
  // The pointer wins once it is set and the raw ID stands in until then. Zero means no quest, and
  // QNAM is left out.
  const uint32_t quest = m_quest != nullptr ? m_quest->GetFormID() : m_questID;
  if (quest != 0) AddUInt32Chunk(kQNAM, quest, false);
  for (QRNForm* branch : m_branches) AddUInt32Chunk(kBNAM, branch->GetFormID(), false);
  for (uint32_t id : m_branchIDs) AddUInt32Chunk(kBNAM, id, false);
  for (QRNForm* topic : m_topics) AddUInt32Chunk(kTNAM, topic->GetFormID(), false);
  for (uint32_t id : m_topicIDs) AddUInt32Chunk(kTNAM, id, false);
  AddUInt32Chunk(kENAM, m_category, false);
  AddChunk(kDNAM, &m_showAllText, 1);
  EndRecord();
}

// A form of the wrong type counts as missing. The lookup uses the mapped ID, while the warning
// quotes rawID as the record holds it.
QRNForm* VLTDialogueView::Resolve(uint32_t rawID, uint8_t formType, const char* kind) {
  uint32_t id = rawID;
  ResolveFormIDLoadOrder(id, GetLastFile());
  QRNForm* found = id != 0 ? QRNForm::LookupByID(id) : nullptr;
  if (found != nullptr && found->GetFormType() == formType) return found;
  ReportWarning(WarningCategory::Quests, "Missing %s %08X in dialogue view %s (%08X)", kind, rawID, GetFormEditorID(),
                GetFormID());
  return nullptr;
}

void VLTDialogueView::InitItem() {
  if (IsInitialized()) return;
  SetInitialized(true);
  // A view without QNAM has no quest: nothing is missing.
  if (m_quest == nullptr && m_questID != 0) SetQuest(Resolve(m_questID, kFormTypeQUST, "quest"));
  // Cleared even when the lookup failed, or SaveData would write the unresolved ID back.
  m_questID = 0;
  std::vector<uint32_t> branches;
  std::vector<uint32_t> topics;
  // The swap empties the members, which SaveData also writes. Left filled, a resolved branch would
  // be saved once by pointer and again by raw ID.
  branches.swap(m_branchIDs);
  topics.swap(m_topicIDs);
  // Every entry read stays, a repeated one included, so that the record
  // saves back as it was read.
  for (uint32_t id : branches) {
    if (QRNForm* branch = Resolve(id, kFormTypeDLBR, "branch")) {
      m_branches.push_back(branch);
      branch->AddFormUser(this);
    }
  }
  for (uint32_t id : topics) {
    if (QRNForm* topic = Resolve(id, kFormTypeDIAL, "topic")) {
      m_topics.push_back(topic);
      topic->AddFormUser(this);
    }
  }
}

void VLTDialogueView::SetQuest(QRNForm* quest) {
  if (quest == m_quest) return;
  if (m_quest != nullptr) m_quest->RemoveFormUser(this);
  m_quest = quest;
  m_questID = 0;
  if (quest != nullptr) quest->AddFormUser(this);
}

// Repeats are refused here, unlike in InitItem, which keeps those the record holds.
void VLTDialogueView::AddBranch(QRNForm* branch) {
  if (branch == nullptr || HasBranch(branch)) return;
  m_branches.push_back(branch);
  branch->AddFormUser(this);
}

void VLTDialogueView::AddTopic(QRNForm* topic) {
  if (topic == nullptr || std::find(m_topics.begin(), m_topics.end(), topic) != m_topics.end()) return;
  m_topics.push_back(topic);
  topic->AddFormUser(this);
}

int32_t VLTDialogueView::RemoveBranch(QRNForm* branch) {
  const auto found = std::find(m_branches.begin(), m_branches.end(), branch);
  if (branch == nullptr || found == m_branches.end()) return -1;
  const auto index = int32_t(found - m_branches.begin());
  m_branches.erase(found);
  // With entries A, B, A, removing A returns 0 and leaves B, A. The view still names A, so it
  // stays a user until a second call returns 1 and takes the last entry.
  if (!HasBranch(branch)) branch->RemoveFormUser(this);
  return index;
}

bool VLTDialogueView::HasBranch(const QRNForm* branch) const {
  return std::find(m_branches.begin(), m_branches.end(), branch) != m_branches.end();
}

void VLTDialogueView::SetUsedList(std::vector<QRNForm*>& list, const std::vector<QRNForm*>& forms) {
  // The old forms must be released before the assignment, which overwrites the only pointers to
  // them held here.
  for (QRNForm* form : list) form->RemoveFormUser(this);
  list = forms;
  for (QRNForm* form : list) form->AddFormUser(this);
}

void VLTDialogueView::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTDialogueView*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  SetUsedList(m_branches, other->m_branches);
  SetUsedList(m_topics, other->m_topics);
  m_branchIDs = other->m_branchIDs;
  m_topicIDs = other->m_topicIDs;
  m_category = other->m_category;
  SetQuest(other->m_quest);
  // SetQuest zeroes m_questID when the quest changes, so the raw ID has to be copied after that
  // call.
  m_questID = other->m_questID;
  m_showAllText = other->m_showAllText;
}

bool VLTDialogueView::IsDifferentForm(QRNForm* other) {
  auto* view = dynamic_cast<VLTDialogueView*>(other);
  // The lists are compared in order: branches A, B against B, A count as a difference.
  return view == nullptr || m_modified || CompareComponents(view) || m_showAllText != view->m_showAllText ||
         m_branches != view->m_branches || m_topics != view->m_topics || m_category != view->m_category;
}

void VLTDialogueView::RemoveFormReferences(QRNForm* deletedForm) {
  QRNFormIDListView::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr || deletedForm->GetFormType() != kFormTypeDLBR) return;
  // A branch the record named twice leaves with both entries.
  while (RemoveBranch(deletedForm) >= 0) {
  }
}
