/*
 * Loads, saves and edits a topic and keeps the ordered array of its infos. The array may hold
 * empty slots while a file is read; m_emptySlots counts them, and each held info stores its own
 * slot index, so code that shifts slots has to renumber afterwards. Load reads raw branch and
 * quest IDs and sizes the array, AddLoadedInfo places infos by the ID of the one before them, and
 * InitItem then compacts the array and turns the IDs into form pointers. The editing methods first
 * ask whether the infos concerned are free to change, then check them out, mark them altered and
 * rearrange. The free functions at the end order lists of infos and the data handler's list of
 * topics.
 */
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <typeinfo>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/DialogueChunkIDs.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

constexpr uint32_t kRecordFlagOtherUsersStub = 0x4000;

}  // namespace

QRNTopic::QRNTopic() {
  SetFormType(kFormTypeDIAL);
  QRNFullName::InitComponent();
}

QRNTopic::~QRNTopic() {
  // Each info leaves the array without reaching back into it.
  std::vector<QRNTopicInfo*> infos;
  infos.swap(m_infos);
  for (QRNTopicInfo* info : infos) {
    if (info == nullptr) continue;
    info->SetInfoIndex(QRNTopicInfo::kNoIndex);
    info->SetOwnerTopic(nullptr);
    delete info;
  }
}

// Stores the priority as a byte: 62.7 becomes 62, anything below 1 and NaN become 0, and anything
// above 100 becomes 255. 100 itself stays 100.
void QRNTopic::SetPriority(float priority) {
  if (priority > 100.0f) {
    m_priority = 255;
  } else if (priority < 1.0f || !(priority == priority)) {
    m_priority = 0;
  } else {
    m_priority = uint8_t(priority);
  }
}

// The subtype table decides the category; the stored one counts only for a subtype the table does
// not have.
uint8_t QRNTopic::GetSubtypeCategory() const {
  const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(m_subtype);
  return subtype != nullptr ? subtype->m_category : m_category;
}

// Passing null clears the branch. The old branch loses this topic as user before the pointer
// changes, and a dialogue branch that has no starting topic yet takes this one.
void QRNTopic::SetBranch(QRNForm* branch) {
  if (m_branch != nullptr) m_branch->RemoveFormUser(this);
  m_branch = branch;
  if (auto* dialogueBranch = dynamic_cast<VLTDialogueBranch*>(branch)) {
    if (dialogueBranch->GetStartingTopic() == nullptr) dialogueBranch->SetStartingTopic(this);
  }
  if (branch != nullptr) branch->AddFormUser(this);
}

// ---- record ---------------------------------------------------------------------------------

bool QRNTopic::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeDIAL) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  // Sub-records may come in any order except where noted at SNAM. Branch and quest stay raw IDs
  // here, because the forms they name are looked up only in InitItem.
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    uint32_t value = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      case kPNAM:
        if (file->GetChunkDataUInt32(&value)) SetPriority(QRNRecordBuffer::BitsFloat(value));
        break;
      case kBNAM: file->GetChunkDataUInt32(&m_branchID); break;
      case kQNAM: file->GetChunkDataUInt32(&m_questID); break;
      case kDATA: {
        // The buffer starts with the current values, so a DATA shorter than 4 bytes changes only
        // what it holds: one byte replaces the flags and leaves category and subtype. The subtype
        // is put in with the same byte order it is taken out with, so it survives unchanged.
        uint8_t bytes[4] = {m_topicFlags, m_category, 0, 0};
        QRNRecordBuffer::PutUInt16(bytes + 2, m_subtype, swapped);
        const uint8_t* data = file->GetChunkPointer();
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        std::memcpy(bytes, data, std::min<uint32_t>(size, 4));
        m_topicFlags = bytes[0];
        m_category = bytes[1];
        m_subtype = QRNRecordBuffer::GetUInt16(bytes + 2, swapped);
        m_unknownSubtypeCode = 0;
        break;
      }
      case kSNAM: {
        file->GetChunkDataUInt32(&value);
        // SNAM replaces the subtype and category that an earlier DATA set, so the later of the two
        // wins. SaveData writes DATA first, which lets the SNAM code decide when the record is
        // read back.
        m_subtype = SubtypeFromCode(value);
        const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(m_subtype);
        m_category = subtype != nullptr ? subtype->m_category : 0;
        // A code no subtype has is kept so that the record saves back as read.
        m_unknownSubtypeCode = subtype != nullptr ? 0 : value;
        break;
      }
      case DialogueChunk::kTIFC:
        file->GetChunkDataUInt32(&value);
        // Only a topic without infos pre-sizes (a topic read again keeps its
        // infos); the count comes from the file and the slots index with 16 bits.
        if (m_infos.empty()) {
          // A count of 5 gives five null slots and m_emptySlots 5. AddLoadedInfo fills them from
          // the front when it appends, and InitItem drops those left over.
          m_infos.assign(std::min<uint32_t>(value, kMaxInfoSlots), nullptr);
          m_emptySlots = uint32_t(m_infos.size());
        }
        break;
      default: break;
    }
    if (!file->NextChunk()) break;
  }
  // Lets InitItem run again for a topic that is read a second time; otherwise the new branch and
  // quest IDs would stay unresolved.
  SetInitialized(false);
  QRNLoadContext::s_currentTopic = this;
  return true;
}

void QRNTopic::SaveData() {
  const bool swapped = IsByteSwappedSave();
  BeginRecord();
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const bool checkInSave = services != nullptr && services->GetCheckInMasterFile() != nullptr;
  // The stub is written only when version control is on, the save is neither byte-swapped nor a
  // check-in, and the topic comes from a master file and bears another user's stamp. It ends
  // before FULL and everything after it, but still sets the current topic as a full save does.
  if (QRNLoadSettings::bUseVersionControl.GetBool() && !swapped && !checkInSave &&
      (GetFlags() & kFlagMasterFile) != 0 && IsStampedByOtherUser()) {
    // Another user's topic is written as a stub.
    QRNRecordBuffer::SetHeaderFlags(kRecordFlagOtherUsersStub);
    QRNLoadContext::s_currentTopic = this;
    EndRecord();
    return;
  }
  SaveFullName();
  // The byte is written as a float, which SetPriority turns back into the same value on load: 50
  // returns as 50, and 255 lies above 100 and so returns as 255.
  AddUInt32Chunk(kPNAM, QRNRecordBuffer::FloatBits(float(m_priority)), false);
  // A resolved form gives its current ID. Before InitItem only the raw ID is there, and writing it
  // keeps the reference of a topic saved unresolved. The quest below follows the same rule.
  if (m_branch != nullptr || m_branchID != 0) AddUInt32Chunk(kBNAM, m_branch != nullptr ? m_branch->GetFormID() : m_branchID, false);
  if (m_quest != nullptr || m_questID != 0) AddUInt32Chunk(kQNAM, m_quest != nullptr ? m_quest->GetFormID() : m_questID, false);
  uint8_t data[4] = {m_topicFlags, m_category, 0, 0};
  QRNRecordBuffer::PutUInt16(data + 2, m_subtype, swapped);
  AddChunk(kDATA, data, 4);
  const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(m_subtype);
  AddUInt32Chunk(kSNAM, subtype != nullptr ? subtype->GetCode() : m_unknownSubtypeCode, false);
  AddUInt32Chunk(DialogueChunk::kTIFC, GetInfoCount(), false);
  QRNLoadContext::s_currentTopic = this;
  EndRecord();
}

bool QRNTopic::SaveRecord(QRNFile* file) {
  if (IsTemporary() || file == nullptr) return false;
  SaveData();
  // WriteForm answers 0 for success. The result of this method speaks for the topic's own record;
  // the infos saved below do not alter it.
  const bool written = file->WriteForm(this) == 0;
  // The data handler's save writes the infos after their topic; a file
  // written by other code saves them itself.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (written && handler != nullptr && handler->GetActiveFile() == file) {
    for (QRNTopicInfo* info : m_infos) {
      if (info != nullptr) handler->SaveFormToActiveFile(info);
    }
  }
  return written;
}

// A deleted topic is written whole too, so that its infos follow it with
// the deleted state they took from it.
bool QRNTopic::SaveForm(QRNFile* file) { return SaveRecord(file); }

// ---- group placement ------------------------------------------------------------------------

bool QRNTopic::DialoguePrecedesGroup(const QRNForm* form, const QRNRecordHeader* groupHeader) {
  // Decides for topics and other dialogue forms whether the form comes before a group. Top-level
  // groups (type 0) use the general rule; for type 7 the label is read as a topic's form ID and
  // the form is compared with that topic. Other types, and labels that name no form, answer false.
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  // The qualified call skips the virtual override. An unqualified one would come back here through
  // PrecedesGroup and never end.
  if (groupHeader->GetGroupType() == 0) return form->QRNForm::PrecedesGroup(groupHeader);
  if (groupHeader->GetGroupType() != 7) return false;
  const QRNForm* topic = QRNForm::LookupByID(groupHeader->GetGroupLabel());
  return topic != nullptr && form->FormTypeBelow(topic);
}

bool QRNTopic::PrecedesGroup(const QRNRecordHeader* groupHeader) const { return DialoguePrecedesGroup(this, groupHeader); }

// Orders topics by form ID and places a topic's infos directly behind it. Topic 0x100 comes before
// topic 0x200 and before the infos of 0x200, since an info of another topic is compared through
// its owner. An info without owner gives false.
bool QRNTopic::FormTypeBelow(const QRNForm* other) const {
  if (other == nullptr) return false;
  if (const auto* topic = dynamic_cast<const QRNTopic*>(other)) return GetFormID() < topic->GetFormID();
  if (const auto* info = dynamic_cast<const QRNTopicInfo*>(other)) {
    if (info->GetOwnerTopic() == this) return true;
    return info->GetOwnerTopic() != nullptr && FormTypeBelow(info->GetOwnerTopic());
  }
  return QRNForm::FormTypeBelow(other);
}

// ---- initialisation -------------------------------------------------------------------------

void QRNTopic::InitItem() {
  if (IsInitialized()) return;
  SetInitialized(true);
  // Slots that were announced but never filled go first, and the indices are set anew, so the loop
  // at the end meets infos whose index matches their slot.
  CompactInfos();
  RenumberInfos();
  if (m_branchID != 0) {
    // The ID is translated with the topic's last file before the lookup, so the warning shows the
    // translated ID. The stored ID is zeroed whether or not the form is found; from then on the
    // pointer alone counts, and a missing branch is not saved again.
    uint32_t id = m_branchID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* found = QRNForm::LookupByID(id);
    m_branchID = 0;
    if (found != nullptr && found->GetFormType() == kFormTypeDLBR) {
      m_branch = found;
      found->AddFormUser(this);
    } else {
      m_branch = nullptr;
      ReportWarning(WarningCategory::MasterFile, "Unable to find dialogue Branch (%08X) on Topic \"%s\".", id,
                    GetFormEditorID());
    }
  }
  // The quest is resolved after the branch because AddTopic files the topic by its branch, which
  // must be in place by then.
  if (m_questID != 0) {
    uint32_t id = m_questID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* found = QRNForm::LookupByID(id);
    m_questID = 0;
    if (found != nullptr && found->GetFormType() == kFormTypeQUST) {
      m_quest = found;
      found->AddFormUser(this);
      // The quest files the topic by category and branch.
      if (auto* quest = dynamic_cast<QRNQuest*>(found)) quest->AddTopic(this);
    } else {
      m_quest = nullptr;
      ReportWarning(WarningCategory::MasterFile, "Unable to find quest (%08X) on Topic \"%s\".", id, GetFormEditorID());
    }
  }
  for (uint32_t i = 0; i < m_infos.size(); ++i) {
    QRNTopicInfo* info = m_infos[i];
    if (info == nullptr) continue;
    info->SetOwnerTopic(this);
    info->InitItem();
    info->SetInfoIndex(uint16_t(i));
  }
}

// ---- infos ----------------------------------------------------------------------------------

QRNTopicInfo* QRNTopic::FindInfoByID(uint32_t formID, bool fromEnd) const {
  // Empty slots are skipped. Searching from the end suits loading, where the info asked for is
  // usually the one added last.
  const size_t count = m_infos.size();
  for (size_t n = 0; n < count; ++n) {
    QRNTopicInfo* info = m_infos[fromEnd ? count - 1 - n : n];
    if (info != nullptr && info->GetFormID() == formID) return info;
  }
  return nullptr;
}

void QRNTopic::RenumberInfos() { RenumberInfosFrom(0); }

// Slots before the position keep their stored indices, so a caller has to pass the first slot
// whose content moved.
void QRNTopic::RenumberInfosFrom(uint32_t position) {
  for (size_t i = position; i < m_infos.size(); ++i) {
    if (m_infos[i] != nullptr) m_infos[i]->SetInfoIndex(uint16_t(i));
  }
}

// Changes one slot and keeps m_emptySlots in step. A direct write of null would leave the count at
// 0 and make CompactInfos skip the slot. The index must be inside the array; the info's own index
// and owner are left to the caller.
void QRNTopic::SetSlot(uint32_t index, QRNTopicInfo* info) {
  QRNTopicInfo*& slot = m_infos[index];
  if (slot == nullptr && info != nullptr) --m_emptySlots;
  if (slot != nullptr && info == nullptr) ++m_emptySlots;
  slot = info;
}

// Keeps the order of the infos but does not renumber them, so the stored indices behind a removed
// slot are stale until the caller does.
void QRNTopic::CompactInfos() {
  if (m_emptySlots == 0) return;
  m_infos.erase(std::remove(m_infos.begin(), m_infos.end(), nullptr), m_infos.end());
  m_emptySlots = 0;
}

// The position refers to the array after compaction, and one past the end appends. Nothing is
// inserted for null or a full array. Index and owner of the info are not set here.
void QRNTopic::InsertInfoAt(uint32_t position, QRNTopicInfo* info) {
  CompactInfos();
  if (info == nullptr || m_infos.size() >= kMaxInfoSlots) return;
  position = std::min<uint32_t>(position, uint32_t(m_infos.size()));
  m_infos.insert(m_infos.begin() + position, info);
}

void QRNTopic::RemoveInfo(QRNTopicInfo* info) {
  const auto found = std::find(m_infos.begin(), m_infos.end(), info);
  // The null test matters although the search ran first: searching for null finds an empty slot.
  if (found == m_infos.end() || info == nullptr) return;
  const auto position = uint32_t(found - m_infos.begin());
  SetSlot(position, nullptr);
  // The owner is left as it is; MoveInfoToTopic clears it itself.
  info->SetInfoIndex(QRNTopicInfo::kNoIndex);
  CompactInfos();
  RenumberInfosFrom(position);
}

// Empties every slot that holds the info without compacting, so the other infos keep valid
// indices. The info itself is only compared, not changed.
void QRNTopic::ForgetInfo(const QRNTopicInfo* info) {
  if (info == nullptr) return;
  for (uint32_t i = 0; i < m_infos.size(); ++i) {
    if (m_infos[i] == info) SetSlot(i, nullptr);
  }
}

// Places an info read from a file by the ID of the info before it: 0 puts it first, 0xFFFFFFFF
// puts it last, and any other ID puts it behind that info. An info the topic already holds is
// moved or left in place, not listed twice.
bool QRNTopic::AddLoadedInfo(QRNTopicInfo* info, uint32_t previousInfoID) {
  if (info == nullptr) return false;
  uint32_t renumberFrom = 0;
  if (previousInfoID == 0) {
    RemoveInfo(info);
    InsertInfoAt(0, info);
  } else if (previousInfoID == 0xFFFFFFFFu) {
    if (info->GetInfoIndex() != QRNTopicInfo::kNoIndex && GetInfoAt(info->GetInfoIndex()) == info) return true;
    // After the last info: into the empty slot that follows it, else one slot more.
    size_t last = m_infos.size();
    while (last > 0 && m_infos[last - 1] == nullptr) --last;
    renumberFrom = uint32_t(last);
    if (last < m_infos.size()) {
      SetSlot(uint32_t(last), info);
    } else if (m_infos.size() < kMaxInfoSlots) {
      m_infos.push_back(info);
    } else {
      return true;
    }
  } else {
    // The old slot is only emptied. Compacting here would shift the infos whose stored indices the
    // position below is taken from.
    if (info->GetInfoIndex() < m_infos.size() && m_infos[info->GetInfoIndex()] == info) {
      SetSlot(info->GetInfoIndex(), nullptr);
      info->SetInfoIndex(QRNTopicInfo::kNoIndex);
    }
    // Stays 0 when the previous info is not found, so the info goes to the front after the
    // warning.
    uint32_t position = 0;
    const QRNTopicInfo* previous = FindInfoByID(previousInfoID, true);
    if (previous != nullptr) {
      if (previous->GetInfoIndex() != QRNTopicInfo::kNoIndex) {
        position = previous->GetInfoIndex() + 1u;
      } else {
        const auto slot = std::find(m_infos.begin(), m_infos.end(), previous);
        position = uint32_t(slot - m_infos.begin()) + 1u;
      }
    } else {
      ReportWarning(WarningCategory::Quests, "Could not find previous info (%08X) for TopicInfo (%08X) in Topic \"%s\" (%08X).",
                    previousInfoID, info->GetFormID(), GetFormEditorID(), GetFormID());
    }
    // Positions count the empty slots before them, which the compaction removes.
    uint32_t empty = 0;
    for (uint32_t i = 0; m_emptySlots != 0 && i < position && i < m_infos.size(); ++i) empty += m_infos[i] == nullptr ? 1u : 0u;
    renumberFrom = position - empty;
    InsertInfoAt(renumberFrom, info);
  }
  RenumberInfosFrom(renumberFrom);
  info->SetOwnerTopic(this);
  return true;
}

// Works only before InitItem has run, which later sets the owner. The info goes to the front,
// since nothing tells its real place.
void QRNTopic::AddInfoIfMissing(QRNTopicInfo* info) {
  if (info == nullptr || IsInitialized()) return;
  if (std::find(m_infos.begin(), m_infos.end(), info) != m_infos.end()) return;
  InsertInfoAt(0, info);
  RenumberInfos();
}

// Null counts as free, so callers can pass a neighbour that may not exist. For an info another
// user has checked out, RefuseForChild gives the answer.
bool QRNTopic::IsFreeToChange(const QRNTopicInfo* info) {
  if (info == nullptr || info->IsNotCheckedOutByOther()) return true;
  return ChildForms::RefuseForChild("Info", *info);
}

bool QRNTopic::AddInfo(QRNTopicInfo* info) {
  if (info == nullptr) return false;
  QRNTopicInfo* last = m_infos.empty() ? nullptr : m_infos.back();
  // Both infos are tested before either is checked out, so a refusal leaves them as they were. The
  // former last info takes part because the new one is placed behind it; an empty last slot counts
  // as no info.
  if (!IsFreeToChange(last) || !IsFreeToChange(info)) return false;
  for (QRNTopicInfo* changed : {last, info}) {
    if (changed == nullptr) continue;
    changed->TryCheckOut();
    changed->SetAltered(true);
  }
  info->SetOwnerTopic(this);
  InsertInfoAt(uint32_t(m_infos.size()), info);
  RenumberInfos();
  return true;
}

// Gives null, with nothing created, when the info before the position may not be changed. Position
// 0 has no such neighbour.
QRNTopicInfo* QRNTopic::CreateInfoAt(uint32_t position) {
  if (position > 0) {
    QRNTopicInfo* before = GetInfoAt(position - 1);
    if (before != nullptr) {
      if (!IsFreeToChange(before)) return nullptr;
      before->TryCheckOut();
      before->SetAltered(true);
    }
  }
  auto* info = new QRNTopicInfo();
  info->SetAltered(true);
  info->SetOwnerTopic(this);
  InsertInfoAt(position, info);
  if (std::strcmp(GetFormEditorID(), "GOODBYE") == 0) info->SetInfoFlags(info->GetInfoFlags() | QRNTopicInfo::kFlagGoodbye);
  CompactInfos();
  RenumberInfos();
  return info;
}

bool QRNTopic::MoveInfoTo(QRNTopicInfo* info, QRNTopicInfo* target) {
  // Both infos must sit where their indices say. If not, the indices are set anew and the move is
  // refused, so a repeated call can succeed.
  if (info == nullptr || target == nullptr || GetInfoAt(info->GetInfoIndex()) != info ||
      GetInfoAt(target->GetInfoIndex()) != target) {
    RenumberInfos();
    return false;
  }
  const uint32_t from = info->GetInfoIndex();
  const uint32_t to = target->GetInfoIndex();
  // A third info is involved in some moves. In A, B, C, D, moving D onto B or B onto C also
  // involves A; moving A onto C or B onto D involves none.
  QRNTopicInfo* third = nullptr;
  if (from < to) {
    if (to == from + 1 && from > 0) third = GetInfoAt(from - 1);
  } else if (to > 0) {
    third = GetInfoAt(to - 1);
  }
  for (QRNTopicInfo* involved : {info, target, third}) {
    if (!IsFreeToChange(involved)) return false;
  }
  for (QRNTopicInfo* involved : {info, target, third}) {
    if (involved == nullptr) continue;
    involved->TryCheckOut();
    involved->SetAltered(true);
  }
  // The target's old index is used after the info has left, so a move down lands behind the target
  // and a move up before it. In A, B, C, D, A onto C gives B, C, A, D, and D onto B gives A, D, B,
  // C.
  SetSlot(from, nullptr);
  CompactInfos();
  InsertInfoAt(to, info);
  RenumberInfos();
  return true;
}

bool QRNTopic::MoveInfoToTopic(QRNTopicInfo* info, QRNTopic* target, bool moveVoiceFiles) {
  if (info == nullptr || target == nullptr || GetInfoAt(info->GetInfoIndex()) != info) return false;
  const uint32_t index = info->GetInfoIndex();
  QRNTopicInfo* before = index > 0 ? GetInfoAt(index - 1) : nullptr;
  QRNTopicInfo* targetLast = target->GetInfoCount() > 0 ? target->GetInfoAt(target->GetInfoCount() - 1) : nullptr;
  // The target's last info is only tested here; AddInfo checks it out. Asking now avoids taking
  // the info out of this topic for a move that would be refused.
  for (QRNTopicInfo* involved : {info, before, targetLast}) {
    if (!IsFreeToChange(involved)) return false;
  }
  for (QRNTopicInfo* changed : {info, before}) {
    if (changed == nullptr) continue;
    changed->TryCheckOut();
    changed->SetAltered(true);
  }
  RemoveInfo(info);
  info->SetOwnerTopic(nullptr);
  if (!target->AddInfo(info)) {
    // The target refused after all: the info goes back where it was.
    InsertInfoAt(index, info);
    RenumberInfos();
    info->SetOwnerTopic(this);
    return false;
  }
  // Voice file names contain a prefix made from the topic, so the same info needs other names
  // under its new topic.
  if (moveVoiceFiles) info->RenameVoiceFiles(this, info, target);
  // Only the first move records the topic the info came from; later moves keep that entry.
  if (target != this && !info->GetRecordTopic().IsSet()) info->SetRecordTopic(this);
  return true;
}

// A null target topic means this one, and a negative position appends. A stale index is repaired
// once by renumbering; an info still not found in this topic gives null.
QRNTopicInfo* QRNTopic::DuplicateInfo(QRNTopicInfo* info, QRNTopic* targetTopic, int32_t position) {
  if (info == nullptr) return nullptr;
  if (GetInfoAt(info->GetInfoIndex()) != info) {
    RenumberInfos();
    if (GetInfoAt(info->GetInfoIndex()) != info) return nullptr;
  }
  QRNTopic* target = targetTopic != nullptr ? targetTopic : this;
  const uint32_t at = position < 0 ? target->GetInfoCount() : uint32_t(position);
  if (at > 0 && !IsFreeToChange(target->GetInfoAt(at - 1))) return nullptr;
  // The copy gets the texts, not the original's string IDs.
  const bool keepTags = IsKeepingTagsOnCopy();
  // The switch is shared state and is restored below. A return added in between would leave it off
  // for later copies.
  SetKeepTagsOnCopy(false);
  QRNTopicInfo working;
  working.MakeTemporary();
  working.CopyForm(info);
  QRNTopicInfo* created = target->CreateInfoAt(at);
  if (created != nullptr) {
    created->SetAltered(true);
    // Index and owner are set again after the copy, so the new info keeps its own place whatever
    // CopyForm brings over.
    const uint16_t index = created->GetInfoIndex();
    created->CopyForm(&working);
    created->SetInfoIndex(index);
    created->SetOwnerTopic(target);
  }
  SetKeepTagsOnCopy(keepTags);
  return created;
}

uint32_t QRNTopic::DuplicateInfos(const std::vector<QRNTopicInfo*>& infos, std::vector<QRNTopicInfo*>* results) {
  for (QRNTopicInfo* info : infos) {
    if (info == nullptr) continue;
    // A single info is copied to the slot right behind it; several are appended at the end in the
    // order given. The returned number is the size of the given list, while results receives only
    // the copies made.
    const int32_t position = infos.size() == 1 ? int32_t(info->GetInfoIndex()) + 1 : -1;
    SetAltered(true);
    QRNTopicInfo* copy = DuplicateInfo(info, this, position);
    if (copy != nullptr && results != nullptr) results->push_back(copy);
  }
  return uint32_t(infos.size());
}

bool QRNTopic::AddInfoLinkTopic(uint32_t index, QRNTopic* topic) {
  QRNTopicInfo* info = GetInfoAt(index);
  if (info == nullptr || topic == nullptr || !IsFreeToChange(info)) return false;
  const std::vector<AliasFormSlot>& links = info->GetLinkToTopics();
  if (std::any_of(links.begin(), links.end(), [topic](const AliasFormSlot& link) { return link.m_form == topic; })) {
    return false;
  }
  // An info flagged for a single link refuses a second one. The check-out comes after all these
  // tests, so a refused link does not leave the info checked out.
  if ((info->GetInfoFlags() & QRNTopicInfo::kFlagSingleLinkTo) != 0 && !links.empty()) return false;
  if (!info->TryCheckOut()) return false;
  info->AddLinkToTopic(topic);
  info->SetAltered(true);
  return true;
}

QRNTopicInfo* QRNTopic::AddSharedInfoUser(QRNTopicInfo* sharedInfo) {
  if (sharedInfo == nullptr) return nullptr;
  SetAltered(true);
  QRNTopicInfo* info = CreateInfoAt(GetInfoCount());
  if (info == nullptr) return nullptr;
  // The new info gets its own copy of the conditions and refers to the shared info for the rest.
  // It is also entered as a user of the shared info.
  info->GetConditions()->CopyFrom(*sharedInfo->GetConditions(), info);
  sharedInfo->AddFormUser(info);
  info->SetSharedInfo(sharedInfo);
  return info;
}

// Joins the editor IDs of quest and topic with an underscore, cut to 25 characters without it; the
// buffer is left empty when there is no quest. Voice files are found by names built on this, so
// other limits would no longer match existing files.
void QRNTopic::GetVoiceFilePrefix(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (m_quest == nullptr) return;
  const char* quest = m_quest->GetFormEditorID();
  const char* topic = GetFormEditorID();
  int questLength = int(std::strlen(quest));
  int topicLength = int(std::strlen(topic));
  constexpr int kCombined = 25;
  if (questLength + topicLength > kCombined) {
    // A quest ID of 5 characters stays whole and leaves the topic 20. One of 18 is cut to 10, and
    // the topic keeps up to 15. In the first case the topic is always longer than its share,
    // because the sum exceeds 25.
    if (questLength <= 10) {
      topicLength = kCombined - questLength;
    } else {
      questLength = 10;
      topicLength = std::min(topicLength, 15);
    }
  }
  std::snprintf(buffer, size, "%.*s_%.*s", questLength, quest, topicLength, topic);
}

FlowchartBox* QRNTopic::GetViewNode(const QRNForm* view) const { return DialogueViewBoxes::Find(m_viewNodes, view); }

void QRNTopic::SetViewNode(QRNForm* view, FlowchartBox* box) { DialogueViewBoxes::Set(m_viewNodes, view, box); }

// Rewrites the list in place: topics in reverse order of their first appearance, each with its
// infos by index, then infos their topics do not hold, then all other entries. The list F, B2, A1,
// B1, with F not an info, becomes A1, B1, B2, F.
void OrderInfosByTopic(QRNFormList& list) {
  // One pass groups the infos by topic, each topic marked with this call's
  // number and its group's place, so that no info is looked up in a set and
  // each info is read once; each group is then put in its topic's order.
  static uint32_t s_generation = 0;
  // 0 is never used as a mark, even after the counter wraps. Counter and marks are shared by all
  // calls, so two calls must not run at the same time.
  if (++s_generation == 0) s_generation = 1;
  const uint32_t mark = s_generation;
  struct Entry {
    uint16_t m_index;
    QRNTopicInfo* m_info;
  };
  std::vector<QRNTopic*> topics;  // in the order of their first info
  std::vector<std::vector<Entry>> groups;
  std::vector<QRNForm*> others;
  for (uint32_t i = 0; i < list.GetSize(); ++i) {
    QRNForm* form = list[i];
    // Only forms of exactly this class are infos of a topic.
    auto* info = form != nullptr && typeid(*form) == typeid(QRNTopicInfo) ? static_cast<QRNTopicInfo*>(form) : nullptr;
    QRNTopic* topic = info != nullptr ? info->GetOwnerTopic() : nullptr;
    if (topic == nullptr) {
      others.push_back(form);
      continue;
    }
    if (topic->m_orderMark != mark) {
      topic->m_orderMark = mark;
      topic->m_orderGroup = uint32_t(topics.size());
      topics.push_back(topic);
      groups.emplace_back();
    }
    groups[topic->m_orderGroup].push_back(Entry{info->GetInfoIndex(), info});
  }
  // Without any topic the list stays exactly as it was, duplicates included.
  if (topics.empty()) return;
  uint32_t at = 0;
  std::vector<QRNTopicInfo*> unheld;  // infos their topics do not hold, which no topic's order places
  for (size_t g = topics.size(); g-- > 0;) {
    const QRNTopic* topic = topics[g];
    std::vector<Entry>& group = groups[g];
    // An info is held when the slot its index names contains it. Held entries with equal indices
    // are therefore the same info, and sorting brings duplicates side by side for the test below.
    const auto held = std::stable_partition(group.begin(), group.end(),
                                            [topic](const Entry& e) { return topic->GetInfoAt(e.m_index) == e.m_info; });
    for (auto e = held; e != group.end(); ++e) unheld.push_back(e->m_info);
    group.erase(held, group.end());
    const auto byIndex = [](const Entry& a, const Entry& b) { return a.m_index < b.m_index; };
    if (!std::is_sorted(group.begin(), group.end(), byIndex)) std::sort(group.begin(), group.end(), byIndex);
    for (size_t e = 0; e < group.size(); ++e) {
      // An info listed twice is listed once.
      if (e > 0 && group[e].m_info == group[e - 1].m_info) continue;
      // Writing over the list is possible because every entry was copied out before, and at cannot
      // pass the old size since entries are only dropped, not added.
      list[at++] = group[e].m_info;
    }
  }
  for (QRNTopicInfo* info : unheld) {
    // Unheld infos are not sorted, so duplicates among them are found by the mark on the info
    // instead of by adjacency.
    if (info->m_orderMark == mark) continue;
    info->m_orderMark = mark;
    list[at++] = info;
  }
  for (QRNForm* form : others) list[at++] = form;
  // Cuts the tail left by dropped duplicates: of 5 entries with one duplicate, 4 are written and 1
  // is removed.
  if (at < list.GetSize()) list.RemoveRange(at, list.GetSize() - at);
}

// Ignores case. Both forms must exist, as neither pointer is tested.
int CompareTopicEditorIDs(QRNForm* const& first, QRNForm* const& second) {
  return strcasecmp(first->GetFormEditorID(), second->GetFormEditorID());
}

// Higher priorities come first, and equal ones go by editor ID. A form that is not a topic counts
// as priority 0.
int CompareTopicPriorities(QRNForm* const& first, QRNForm* const& second) {
  const auto* a = dynamic_cast<const QRNTopic*>(first);
  const auto* b = dynamic_cast<const QRNTopic*>(second);
  const int priorityA = a != nullptr ? a->GetPriority() : 0;
  const int priorityB = b != nullptr ? b->GetPriority() : 0;
  if (priorityA != priorityB) return priorityA > priorityB ? -1 : 1;
  return CompareTopicEditorIDs(first, second);
}

void SortTopicList(bool byPriority) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->SortFormsOfType(kFormTypeDIAL, byPriority ? &CompareTopicPriorities : &CompareTopicEditorIDs);
}

// Moves one topic to its place without sorting the whole list, which must already be in priority
// order: the search stops at the first topic that belongs behind it. Topics that compare equal
// stay in front. A topic not in the handler's list is not added.
void FileTopicByPriority(QRNTopic* topic) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || topic == nullptr || handler->FindFormIndex(kFormTypeDIAL, topic) < 0) return;
  handler->RemoveForm(kFormTypeDIAL, topic);
  QRNForm* const filed = topic;
  uint32_t place = 0;
  const uint32_t count = handler->GetFormCount(kFormTypeDIAL);
  while (place < count && CompareTopicPriorities(handler->GetFormAt(kFormTypeDIAL, place), filed) <= 0) ++place;
  handler->InsertFormAt(kFormTypeDIAL, place, topic);
}

// ---- version control and references ---------------------------------------------------------

bool QRNTopic::HasAlteredChildren() const {
  return std::any_of(m_infos.begin(), m_infos.end(), [](const QRNTopicInfo* info) { return info != nullptr && info->IsAltered(); });
}

// Takes the topic's infos out of the list and tells whether one was removed. The call stands
// before the || so that it runs for every info, even after a first success.
bool QRNTopic::AddChildFormsToList(QRNFormList* list) {
  if (list == nullptr) return false;
  bool removed = false;
  for (QRNTopicInfo* info : m_infos) removed = ChildForms::RemoveFromList(*list, info) || removed;
  return removed;
}

// One info that may not be changed blocks the deletion; a topic without infos passes. The topic's
// own check-out state is not asked here.
bool QRNTopic::CanDelete() {
  for (const QRNTopicInfo* info : m_infos) {
    if (info != nullptr && !IsFreeToChange(info)) return false;
  }
  return true;
}

namespace {

// The given side file, or the one of the topic's first file opened for the call.
struct TopicSideFiles {
  TopicSideFiles(const QRNTopic& topic, QRNBitArrayFile* checkOut, QRNBitArrayFile* version)
      : m_checkOutScope(checkOut == nullptr ? topic.GetFile(0) : nullptr, QRNSideFile::kCheckOut),
        m_versionScope(version == nullptr ? topic.GetFile(0) : nullptr, QRNSideFile::kVersion),
        m_checkOut(checkOut != nullptr ? checkOut : m_checkOutScope.Get()),
        m_version(version != nullptr ? version : m_versionScope.Get()) {}
  // The scopes must stay declared before the pointers: members are initialised in this order, and
  // the pointers are taken from the scopes. They are valid only as long as this object lives.
  QRNSideFileScope m_checkOutScope;
  QRNSideFileScope m_versionScope;
  QRNBitArrayFile* m_checkOut;
  QRNBitArrayFile* m_version;
};

}  // namespace

bool QRNTopic::CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) {
  const TopicSideFiles sides(*this, checkOutArray, versionArray);
  // Every check-out is tried; one failure fails the whole.
  bool all = CheckOut(sides.m_checkOut, sides.m_version);
  for (QRNTopicInfo* info : m_infos) {
    // CheckOut stands left of && so that it still runs after an earlier failure.
    if (info != nullptr) all = info->CheckOut(sides.m_checkOut, sides.m_version) && all;
  }
  return all;
}

bool QRNTopic::SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) {
  const TopicSideFiles sides(*this, checkOutArray, versionArray);
  for (QRNTopicInfo* info : m_infos) {
    // Infos deleted already stay so when the topic comes back.
    if (info == nullptr || info->IsDeleted()) continue;
    // Unlike CheckOutWithChildren, this stops at the first failure, and infos handled before it
    // keep their new state.
    if (!info->CheckOut(sides.m_checkOut, sides.m_version)) return false;
    info->SetDeleted(deleted);
  }
  return true;
}

void QRNTopic::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // SetBranch also takes this topic off the branch's users, so the deleted form must still be a
  // live object when this is called.
  if (deletedForm == m_branch) SetBranch(nullptr);
  if (deletedForm == m_quest) m_quest = nullptr;
}

// Stops at the first reference that cannot be checked in. ReportFormReferences makes the same
// tests but names each one, so a reference added here belongs there too.
bool QRNTopic::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (m_quest != nullptr && !CanCheckInReference(m_quest, this, list)) return false;
  return m_branch == nullptr || CanCheckInReference(m_branch, this, list);
}

void QRNTopic::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Longer editor IDs are cut to fit the line. Each entry ends with a comma and a space so that
  // further ones can follow.
  char line[600];
  if (m_quest != nullptr && !CanCheckInReference(m_quest, this, list)) {
    std::snprintf(line, sizeof line, "quest (%08X) '%s', ", m_quest->GetFormID(), m_quest->GetFormEditorID());
    message.Append(line);
  }
  if (m_branch != nullptr && !CanCheckInReference(m_branch, this, list)) {
    std::snprintf(line, sizeof line, "branch (%08X) '%s', ", m_branch->GetFormID(), m_branch->GetFormEditorID());
    message.Append(line);
  }
}

// Whether sorting a topic's quests checks the topic out first (a check-out
// server's switch; the editor keeps it).
SettingT<INISettingCollection> bCheckOutOnTopicQuestSort(false, "bCheckOutOnTopicQuestSort:General");
