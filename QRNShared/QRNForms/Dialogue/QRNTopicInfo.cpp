/*
 * Holds one info of a dialogue topic: reads and writes its record, resolves its references, copies
 * and compares it, and checks whether it can be checked in. Load keeps references as form IDs and
 * hands the info to the topic in QRNLoadContext::s_currentTopic; InitItem later turns those IDs
 * into forms, so the forms they name must be loaded by then. The info's place is state shared with
 * its topic: m_ownerTopic and m_infoIndex have to agree with the topic's slots, and saving,
 * check-in and removal rely on that. SetAltered passes an edit on to the topic once the info is
 * initialised.
 */
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Dialogue/DialogueChunkIDs.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

constexpr uint32_t kNoPrevious = 0xFFFFFFFFu;  // no PNAM read: after the last info

bool IsTopicForm(const QRNForm* form) { return form->GetFormType() == kFormTypeDIAL; }
bool IsInfoForm(const QRNForm* form) { return form->GetFormType() == kFormTypeINFO; }
// Tested by class rather than by form type, so any form derived from QRNActorBase can be a
// speaker.
bool IsActorBaseForm(const QRNForm* form) { return dynamic_cast<const QRNActorBase*>(form) != nullptr; }
bool IsOutputModelForm(const QRNForm* form) { return form->GetFormType() == kFormTypeSOPM; }

// The sub-record's leading bytes (at most size) over bytes.
void ReadLeading(QRNFile* file, uint8_t* bytes, uint32_t size) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t length = data != nullptr ? file->GetChunkSize() : 0;
  // Bytes beyond the sub-record's length keep what the caller put there: a 2-byte ENAM read into 4
  // bytes replaces the flags and leaves the reset time as it was.
  std::memcpy(bytes, data, length < size ? length : size);
}

}  // namespace

QRNTopicInfo::QRNTopicInfo() {
  SetFormType(kFormTypeINFO);
  m_conditions.SetOwner(this);
}

// A temporary info skips RemoveInfo, so its end does not renumber the topic's infos. ForgetInfo is
// called for temporary infos too, because the topic must not keep a pointer to a destroyed info.
QRNTopicInfo::~QRNTopicInfo() {
  if (!IsTemporary() && m_ownerTopic != nullptr && m_infoIndex != kNoIndex) m_ownerTopic->RemoveInfo(this);
  if (m_ownerTopic != nullptr) m_ownerTopic->ForgetInfo(this);
}

void QRNTopicInfo::SetPanel(Panel which, TopicInfoPanel* panel) {
  if (which < kPanelCount) m_panels[which].Set(panel);
}

// Resets the single values but not the conditions, responses and links, which FreeFormData
// empties, nor the info's place in its topic.
void QRNTopicInfo::InitFormData() {
  m_recordTopic = AliasFormSlot();
  m_sharedInfo = nullptr;
  m_sharedInfoID = 0;
  m_favorLevel = 0;
  m_infoFlags = 0;
  m_resetTime = 0;
  m_speaker = AliasFormSlot();
  m_walkAwayTopic = AliasFormSlot();
  m_customOutputModel = AliasFormSlot();
  m_prompt = VLTLocalizedString();
}

void QRNTopicInfo::FreeFormData() {
  // CopyForm gives a copy the owner and index of its source, so a temporary info may name a topic
  // slot that is not its own and has to leave the topic alone.
  if (!IsTemporary()) {
    if (m_ownerTopic != nullptr && m_infoIndex != kNoIndex) m_ownerTopic->RemoveInfo(this);
    m_conditions.ClearAllItems();
    ClearResponses();
    m_linkToTopics.clear();
  }
  QRNForm::FreeFormData();
}

void QRNTopicInfo::SetResetTime(float fraction) {
  QX_ASSERT(fraction >= 0.0f && fraction <= 1.0f, "Attempting to set dialog reset time outside of valid range.");
  m_resetTime = uint16_t(fraction * 65535.0f);
}

QRNActorBase* QRNTopicInfo::GetSpeaker() const { return dynamic_cast<QRNActorBase*>(m_speaker.m_form); }

void QRNTopicInfo::SetSpeaker(QRNActorBase* speaker) { m_speaker.SetForm(speaker); }

// Slot and flag change together: InitItem looks at the model only when the flag is set, and
// SaveData writes the flag in ENAM but the form in ONAM. A null model clears both.
void QRNTopicInfo::SetCustomOutputModel(QRNForm* model) {
  m_customOutputModel.SetForm(model);
  SetCustomOutputModelFlag(model != nullptr);
}

void QRNTopicInfo::SetCustomOutputModelFlag(bool on) {
  m_infoFlags = uint16_t(on ? (m_infoFlags | kFlagCustomOutputModel) : (m_infoFlags & ~kFlagCustomOutputModel));
}

// Appends without looking for duplicates and without marking the info altered; both are left to
// the caller.
void QRNTopicInfo::AddLinkToTopic(QRNTopic* topic) {
  AliasFormSlot slot;
  slot.SetForm(topic);
  m_linkToTopics.push_back(slot);
}

void QRNTopicInfo::RemoveLinkToTopicAt(size_t index) {
  if (index < m_linkToTopics.size()) m_linkToTopics.erase(m_linkToTopics.begin() + std::ptrdiff_t(index));
}

// An index past the end appends: index 9 in a list of three links inserts at 3.
void QRNTopicInfo::InsertLinkToTopicAt(size_t index, QRNForm* topic) {
  AliasFormSlot slot;
  slot.SetForm(topic);
  m_linkToTopics.insert(m_linkToTopics.begin() + std::ptrdiff_t(index < m_linkToTopics.size() ? index : m_linkToTopics.size()),
                        slot);
}

bool QRNTopicInfo::HasLinkToTopic(const QRNForm* topic) const {
  for (const AliasFormSlot& link : m_linkToTopics) {
    // A link not yet resolved has a null form, so without the null test a null topic would match
    // it.
    if (topic != nullptr && link.m_form == topic) return true;
  }
  return false;
}

// Without a topic the answer is kCategoryCount rather than a category of some topic.
uint8_t QRNTopicInfo::GetTopicCategory() const {
  return m_ownerTopic != nullptr ? m_ownerTopic->GetSubtypeCategory() : DialogueSubtypeTable::kCategoryCount;
}

// An info in no topic answers false, and one whose topic's subtype is not a menu subtype answers
// true. In a menu topic it takes all three at once: the goodbye flag, the one topic ID below and
// exactly one response.
bool QRNTopicInfo::IsNonMenuInfo() const {
  if (m_ownerTopic == nullptr) return false;
  if (!DialogueSubtypeTable::IsMenuTopic(m_ownerTopic->GetSubtype())) return true;
  constexpr uint32_t kSingleLineTopicID = 0xC8;
  // The response count comes from the shared info when there is one, because its responses are the
  // ones spoken; the goodbye flag is still this info's own.
  const QRNTopicInfo* speaking = m_sharedInfo != nullptr ? m_sharedInfo : this;
  return (m_infoFlags & kFlagGoodbye) != 0 && m_ownerTopic->GetFormID() == kSingleLineTopicID &&
         speaking->m_responses.size() == 1;
}

void QRNTopicInfo::SetRecordTopic(QRNTopic* topic) { m_recordTopic.SetForm(topic); }

// Goes through this info's own responses; those of a shared info are not touched.
void QRNTopicInfo::RenameVoiceFiles(const QRNTopic* oldTopic, const QRNTopicInfo* newInfo, const QRNTopic* newTopic) const {
  for (const QRNResponse& response : m_responses) response.RenameVoiceFiles(this, oldTopic, newInfo, newTopic);
}

// Each idle form counts this info as a user, so that has to be taken back before the responses
// holding the pointers are gone. CopyForm adds the users again for the responses it copies.
void QRNTopicInfo::ClearResponses() {
  for (QRNResponse& response : m_responses) {
    if (response.m_speakerIdle.m_form != nullptr) response.m_speakerIdle.m_form->RemoveFormUser(this);
    if (response.m_listenerIdle.m_form != nullptr) response.m_listenerIdle.m_form->RemoveFormUser(this);
  }
  m_responses.clear();
}

// Finds the lowest free number from 1 up: with 1, 2 and 4 taken it gives 3. The answer 0 means
// that all 255 are in use.
uint8_t QRNTopicInfo::GetNextResponseNumber() const {
  bool used[256] = {};
  for (const QRNResponse& response : m_responses) used[response.m_responseNumber] = true;
  for (uint32_t number = 1; number <= 255; ++number) {
    if (!used[number]) return uint8_t(number);
  }
  return 0;
}

bool QRNTopicInfo::MoveResponse(size_t index, bool down) {
  if (index >= m_responses.size()) return false;
  // For index 0 moving up this wraps to the largest size_t; the next line turns that case away
  // before the value is used.
  const size_t other = down ? index + 1 : index - 1;
  if ((down && other >= m_responses.size()) || (!down && index == 0)) return false;
  std::swap(m_responses[index], m_responses[other]);
  SetAltered(true);
  return true;
}

// Takes back the idle forms' users before erasing, as ClearResponses does for the whole list. An
// index past the end does nothing, and marking the info altered is left to the caller.
void QRNTopicInfo::RemoveResponse(size_t index) {
  if (index >= m_responses.size()) return;
  QRNResponse& response = m_responses[index];
  if (response.m_speakerIdle.m_form != nullptr) response.m_speakerIdle.m_form->RemoveFormUser(this);
  if (response.m_listenerIdle.m_form != nullptr) response.m_listenerIdle.m_form->RemoveFormUser(this);
  m_responses.erase(m_responses.begin() + std::ptrdiff_t(index));
}

// Joins the responses with " | " and puts "[E] " before one that has edits. A shared info with
// "Hi" (edited) and "Bye" gives "<<Shared>> [E] Hi | Bye". With firstOnly it stops after the first
// response, keeping the separator when more follow.
void QRNTopicInfo::GetResponsesText(QXString& text, bool firstOnly) const {
  std::string summary;
  const QRNTopicInfo* source = this;
  // Sharing is followed one step: the shared info's own responses are read even if it shares
  // another info in turn.
  if (m_sharedInfo != nullptr) {
    summary += "<<Shared>> ";
    source = m_sharedInfo;
  }
  const std::vector<QRNResponse>& responses = source->m_responses;
  for (size_t i = 0; i < responses.size(); ++i) {
    if (responses[i].GetEditsLength() != 0) summary += "[E] ";
    summary += responses[i].GetText();
    if (i + 1 < responses.size()) summary += " | ";
    if (firstOnly) break;
  }
  text = summary.c_str();
}

void QRNTopicInfo::DescribeForWarning(QXString& text) const {
  QXString first;
  GetResponsesText(first, true);
  const QRNForm* quest = m_ownerTopic != nullptr ? m_ownerTopic->GetQuest() : nullptr;
  // The quest is reached through the topic, so a quest here also means that m_ownerTopic is not
  // null.
  if (quest != nullptr) {
    text.Format("TopicInfo %08X \"%s\" in Quest %s (%08x) Topic %s (%08x)", GetFormID(), first.c_str(),
                quest->GetFormEditorID(), quest->GetFormID(), m_ownerTopic->GetFormEditorID(),
                m_ownerTopic->GetFormID());
  } else {
    text.Format("TopicInfo %08X \"%s\"", GetFormID(), first.c_str());
  }
}

// Worked out from the current order, not from the PNAM last read. The answer 0 means that no info
// counts as being before this one, which Load takes as first place.
uint32_t QRNTopicInfo::GetPreviousInfoID() const {
  if (m_ownerTopic == nullptr || m_infoIndex == kNoIndex) return 0;
  // Signed, so that the walk can step below slot 0 and end; for the info in slot 0 it does not
  // start.
  for (int32_t i = int32_t(m_infoIndex) - 1; i >= 0; --i) {
    const QRNTopicInfo* info = m_ownerTopic->GetInfoAt(uint32_t(i));
    if (info == nullptr) continue;
    // A deleted info counts only when it has the master file flag. If slot 0 holds A, slot 1 a
    // deleted B without the flag and slot 2 this info, the answer is A's ID.
    if (!info->IsDeleted() || (info->GetFlags() & kFlagMasterFile) != 0) return info->GetFormID();
  }
  return 0;
}

// ---- record ---------------------------------------------------------------------------------

bool QRNTopicInfo::Load(QRNFile* file) {
  // A record of another type is refused before anything in this info changes.
  if (file == nullptr || file->GetFormType() != kFormTypeINFO) return false;
  // Without a topic before it in its file the info is read all the same,
  // so that nothing of it is lost, and stays in no topic.
  auto* topic = dynamic_cast<QRNTopic*>(QRNLoadContext::s_currentTopic);
  ReadRecordHeader(file);
  // The IDs read below are unresolved, so InitItem has to run again. Until it has, SetAltered does
  // not mark the topic, and loading therefore does not count as an edit.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  uint32_t previousID = kNoPrevious;
  uint32_t questID = 0;
  // The response the text sub-records belong to, which is the one from the latest TRDT.
  QRNResponse* response = nullptr;
  // Links and responses are appended as they come, so both lists must be empty on entry or a
  // reload would double them. Sub-records with other codes are passed over.
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    uint32_t value = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case DialogueChunk::kCTDA: m_conditions.LoadItem(file); break;
      case kDATA: {
        // The older layout: flags in bytes 2-3, the reset time as a fraction in 4-7.
        uint8_t bytes[8] = {};
        // The present flags go in first, so a DATA too short to reach them leaves them unchanged.
        QRNRecordBuffer::PutUInt16(bytes + 2, m_infoFlags, swapped);
        ReadLeading(file, bytes, sizeof bytes);
        m_infoFlags = QRNRecordBuffer::GetUInt16(bytes + 2, swapped);
        if (file->GetChunkSize() >= 8) SetResetTime(QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + 4, swapped)));
        break;
      }
      case kENAM: {
        // A short ENAM fills its leading bytes over the present values.
        uint8_t bytes[4];
        QRNRecordBuffer::PutUInt16(bytes, m_infoFlags, swapped);
        QRNRecordBuffer::PutUInt16(bytes + 2, m_resetTime, swapped);
        ReadLeading(file, bytes, sizeof bytes);
        m_infoFlags = QRNRecordBuffer::GetUInt16(bytes, swapped);
        m_resetTime = QRNRecordBuffer::GetUInt16(bytes + 2, swapped);
        break;
      }
      case DialogueChunk::kTPIC:
        file->GetChunkDataUInt32(&value);
        // Only the ID is kept here, as for the speaker, links, walk-away topic and output model;
        // InitItem looks for the form once the others are loaded.
        m_recordTopic.SetID(value);
        break;
      case DialogueChunk::kQSTI: file->GetChunkDataUInt32(&questID); break;
      case kANAM:
        file->GetChunkDataUInt32(&value);
        m_speaker.SetID(value);
        break;
      case kBNAM:
        ReportWarning(WarningCategory::MasterFile, "File '%s' contains old info data for form (%08X).",
                      file->GetFileName(), GetFormID());
        break;
      case kCNAM: ReadLeading(file, &m_favorLevel, 1); break;
      case kDNAM:
        file->GetChunkDataUInt32(&m_sharedInfoID);
        // InitItem looks the ID up only while this pointer is null, so a form from an earlier load
        // must not stay here.
        m_sharedInfo = nullptr;
        break;
      case kONAM:
        if (file->GetChunkDataUInt32(&value)) {
          m_customOutputModel.SetID(value);
          // ONAM decides the flag over what ENAM said: SaveData writes ENAM first, so this value
          // comes later and stands, and an ID of 0 clears the flag.
          SetCustomOutputModelFlag(value != 0);
        }
        break;
      case kPNAM:
        file->GetChunkDataUInt32(&previousID);
        // Mapped as the record headers' IDs are (a file outside the load order keeps
        // them as stored); 0 (first) and 0xFFFFFFFF (last) name no info.
        if (previousID != 0 && previousID != kNoPrevious && file->GetLoadIndex() != QRNFile::kNoLoadIndex) {
          ResolveFormIDLoadOrder(previousID, file);
        }
        break;
      case kRNAM: m_prompt.Load(file); break;
      case DialogueChunk::kTWAT:
        file->GetChunkDataUInt32(&value);
        m_walkAwayTopic.SetID(value);
        break;
      case DialogueChunk::kTCLT: {
        file->GetChunkDataUInt32(&value);
        AliasFormSlot slot;
        slot.SetID(value);
        m_linkToTopics.push_back(slot);
        break;
      }
      case DialogueChunk::kTRDT:
        // Adding to the vector can move the responses it holds, so the pointer is taken anew after
        // each addition.
        m_responses.emplace_back();
        response = &m_responses.back();
        response->LoadData(file);
        break;
      case kNAM1:
      case kNAM2:
      case kNAM3:
      case kSNAM:
      case kLNAM:
        // A text that comes before any TRDT has no response to go to and is dropped.
        if (response != nullptr) response->LoadText(file, code);
        break;
      default: break;
    }
    if (!file->NextChunk()) break;
  }
  // A deleted info its topic still holds keeps its place.
  const bool held = m_ownerTopic != nullptr && m_ownerTopic->GetInfoAt(m_infoIndex) == this;
  // Read but not placed: either there is no topic to place it in, or it is deleted and already
  // stands in its slot.
  if (topic == nullptr || (IsDeleted() && held)) return true;
  // Success also needs the topic to have made itself the owner. Otherwise the info is put in by
  // the plainer AddInfoIfMissing and the owner is set here, so that it is still reached through a
  // topic.
  if (!topic->AddLoadedInfo(this, previousID) || m_ownerTopic != topic) {
    ReportWarning(WarningCategory::MasterFile, "Unable to insert topic info (%08X) into topic '%s' (%08X), quest (%08X).",
                  GetFormID(), topic->GetFormEditorID(), topic->GetFormID(), questID);
    topic->AddInfoIfMissing(this);
    // A topic named by the record's own TPIC is kept; the loading topic fills in only when there
    // was none.
    if (!m_recordTopic.IsSet()) m_recordTopic.SetForm(topic);
    m_ownerTopic = topic;
  }
  return true;
}

void QRNTopicInfo::SaveData() {
  const bool swapped = IsByteSwappedSave();
  BeginRecord();
  uint8_t enam[4];
  // Written through the buffer helpers instead of as a struct, so that both values come out in the
  // byte order of this save. Load reads the same layout: flags in bytes 0-1, reset time in 2-3.
  QRNRecordBuffer::PutUInt16(enam, m_infoFlags, swapped);
  QRNRecordBuffer::PutUInt16(enam + 2, m_resetTime, swapped);
  AddChunk(kENAM, enam, 4);
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const QRNFile* checkInMaster = services != nullptr ? services->GetCheckInMasterFile() : nullptr;
  // When the check-in goes to a master file that has no masters itself, the record leaves out its
  // topic and the info before it.
  const bool skipPlacement = checkInMaster != nullptr && checkInMaster->GetMasterCount() == 0;
  if (!skipPlacement) {
    if (m_recordTopic.IsSet()) AddUInt32Chunk(DialogueChunk::kTPIC, m_recordTopic.GetFormID(), false);
    // Written even when it is 0, because 0 says first while a missing PNAM would be read as last.
    AddUInt32Chunk(kPNAM, GetPreviousInfoID(), false);
  }
  // A deleted info keeps its flags and, unless skipped above, its place; the rest of its content
  // is not written.
  if (!IsDeleted()) {
    AddChunk(kCNAM, &m_favorLevel, 1);
    for (const AliasFormSlot& link : m_linkToTopics) AddUInt32Chunk(DialogueChunk::kTCLT, link.GetFormID(), false);
    // Before InitItem only the ID is known, so it is used when there is no pointer and a save at
    // that stage does not lose the shared info.
    const uint32_t shared = m_sharedInfo != nullptr ? m_sharedInfo->GetFormID() : m_sharedInfoID;
    if (shared != 0) AddUInt32Chunk(kDNAM, shared, false);
    for (const QRNResponse& response : m_responses) response.Save();
    m_conditions.SaveItems();
    m_prompt.Save(kRNAM, false, false);
    if (m_speaker.IsSet()) AddUInt32Chunk(kANAM, m_speaker.GetFormID(), false);
    if (m_walkAwayTopic.IsSet()) AddUInt32Chunk(DialogueChunk::kTWAT, m_walkAwayTopic.GetFormID(), false);
    if (m_customOutputModel.IsSet()) AddUInt32Chunk(kONAM, m_customOutputModel.GetFormID(), false);
  }
  EndRecord();
}

bool QRNTopicInfo::SaveForm(QRNFile* file) { return SaveRecord(file); }

// These are the sub-records Load gives to a response: TRDT, which starts one, and the texts that
// follow it.
bool QRNTopicInfo::IsVoiceTemporaryChunk(uint32_t code) {
  return code == MakeChunkID("TRDT") || code == MakeChunkID("NAM1") || code == MakeChunkID("NAM2") ||
         code == MakeChunkID("NAM3") || code == MakeChunkID("SNAM") || code == MakeChunkID("LNAM");
}

// ---- initialisation -------------------------------------------------------------------------

void QRNTopicInfo::InitItem() {
  if (IsInitialized()) return;
  // 1: the record's topic, silently dropped when missing.
  if (!m_recordTopic.Resolve(this, &IsTopicForm)) m_recordTopic = AliasFormSlot();
  // 2: the output model, or the default one for the flag alone.
  if ((m_infoFlags & kFlagCustomOutputModel) != 0) {
    // The flag without a model asks for the default object. If that is missing as well, the slot
    // stays empty and the flag is cleared below.
    if (!m_customOutputModel.IsSet()) {
      VLTDefaultObjectManager* objects = VLTDefaultObjectManager::GetSingleton();
      QRNForm* model = objects != nullptr ? objects->GetDefaultObject(kDefaultOutputModelObject) : nullptr;
      m_customOutputModel.SetForm(model);
    } else if (m_customOutputModel.m_form == nullptr) {
      uint32_t mapped = 0;
      // A model that cannot be found is dropped, not replaced by the default one.
      if (!m_customOutputModel.Resolve(this, &IsOutputModelForm, &mapped)) {
        ReportWarning(WarningCategory::MasterFile, "Could not find custom output model (%08X) for TopicInfo '%s' (%08X).",
                      mapped, GetFormEditorID(), GetFormID());
        m_customOutputModel = AliasFormSlot();
      }
    }
    // From here on the flag says whether there really is a model, whatever the record claimed.
    SetCustomOutputModelFlag(m_customOutputModel.m_form != nullptr);
  }
  // 3: the shared info.
  if (m_sharedInfo == nullptr && m_sharedInfoID != 0) {
    AliasFormSlot shared;
    shared.SetID(m_sharedInfoID);
    // The static cast relies on IsInfoForm, which lets through only forms of type INFO.
    m_sharedInfo = shared.Resolve(this, &IsInfoForm) ? static_cast<QRNTopicInfo*>(shared.m_form) : nullptr;
    // Cleared whether the info was found or not, so a missing one is not looked for again and
    // SaveData writes no DNAM for it.
    m_sharedInfoID = 0;
  }
  // 4: the link-to topics; one that is missing leaves the list.
  for (size_t i = 0; i < m_linkToTopics.size();) {
    AliasFormSlot& link = m_linkToTopics[i];
    uint32_t mapped = 0;
    // The index moves on only past a link that stays. With links A, a missing one and B, the
    // second is erased, B slides to index 1 and is tested next.
    if (link.Resolve(this, &IsTopicForm, &mapped)) {
      ++i;
      continue;
    }
    QXString owner;
    DescribeForWarning(owner);
    ReportWarning(WarningCategory::MasterFile, "Unable to find topic (%08X) for conversation data 'Link To' on %s", mapped,
                  owner.c_str());
    m_linkToTopics.erase(m_linkToTopics.begin() + ptrdiff_t(i));
  }
  // 5: the speaker.
  if (m_speaker.m_form == nullptr && m_speaker.m_id != 0) {
    uint32_t mapped = 0;
    // Unlike a missing output model, a missing speaker is reported without the slot being reset
    // here.
    if (!m_speaker.Resolve(this, &IsActorBaseForm, &mapped)) {
      ReportWarning(WarningCategory::MasterFile, "Could not find speaker (%08X) on info (%08X).", mapped, GetFormID());
    }
  }
  // 6: the conditions.
  const uint32_t warnings = GetWarningCount();
  m_conditions.SetOwner(this);
  m_conditions.InitItems(this);
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::MasterFile, "Warnings were encountered while initializing conditions for info (%08X).",
                  GetFormID());
  }
  // 7: the responses.
  for (QRNResponse& response : m_responses) response.InitItem(this);
  // 8: the walk-away topic.
  if (m_walkAwayTopic.m_form == nullptr && m_walkAwayTopic.m_id != 0) {
    uint32_t mapped = 0;
    if (!m_walkAwayTopic.Resolve(this, &IsTopicForm, &mapped)) {
      ReportWarning(WarningCategory::MasterFile, "Could not find walkaway topic (%08X) on info (%08X).", mapped,
                    GetFormID());
    }
  }
  // 9: the scripts' first pass.
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());
  // Set last, so that an edit mark made during the steps above does not reach the topic.
  SetInitialized(true);
}

// ---- copy and compare -----------------------------------------------------------------------

void QRNTopicInfo::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNTopicInfo*>(source);
  // Copying an info onto itself has to stop here, because ClearResponses below would empty the
  // source as well.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_infoFlags = other->m_infoFlags;
  m_resetTime = other->m_resetTime;
  m_favorLevel = other->m_favorLevel;
  m_sharedInfo = other->m_sharedInfo;
  m_sharedInfoID = other->m_sharedInfoID;
  // The old responses give back their idle users first; the loop then adds this info as a user for
  // each idle form it copies, so the two stay balanced.
  ClearResponses();
  for (const QRNResponse& response : other->m_responses) {
    m_responses.emplace_back();
    m_responses.back().CopyFrom(response);
    for (QRNForm* idle : {response.m_speakerIdle.m_form, response.m_listenerIdle.m_form}) {
      if (idle != nullptr) idle->AddFormUser(this);
    }
  }
  m_prompt.Assign(other->m_prompt);
  if (m_speaker.m_form != nullptr) m_speaker.m_form->RemoveFormUser(this);
  m_speaker = other->m_speaker;
  if (m_speaker.m_form != nullptr) m_speaker.m_form->AddFormUser(this);
  m_customOutputModel = other->m_customOutputModel;
  if (m_customOutputModel.m_form != nullptr) m_customOutputModel.m_form->AddFormUser(this);
  // The place is copied along with the content, so the copy names the same topic slot as its
  // source. CopyToInfo saves and restores the target's own place for that reason.
  m_infoIndex = other->m_infoIndex;
  m_conditions.CopyFrom(other->m_conditions, this);
  m_ownerTopic = other->m_ownerTopic;
  // A copy of an uninitialised info still holds bare IDs and must go through InitItem itself.
  SetInitialized(other->IsInitialized());
  m_walkAwayTopic = other->m_walkAwayTopic;
  // The users of the old links are given back before the list is replaced; afterwards the old
  // forms could no longer be reached from here.
  for (const AliasFormSlot& link : m_linkToTopics) {
    if (link.m_form != nullptr) link.m_form->RemoveFormUser(this);
  }
  m_linkToTopics = other->m_linkToTopics;
  for (const AliasFormSlot& link : m_linkToTopics) {
    if (link.m_form != nullptr) link.m_form->AddFormUser(this);
  }
}

// Compares content, not place: index and owner topic are left out, so moving an info does not make
// it different. A form that is no info counts as different.
bool QRNTopicInfo::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<QRNTopicInfo*>(other);
  if (theirs == nullptr || CompareComponents(theirs)) return true;
  if (m_infoFlags != theirs->m_infoFlags || m_resetTime != theirs->m_resetTime ||
      m_customOutputModel != theirs->m_customOutputModel || m_favorLevel != theirs->m_favorLevel ||
      m_sharedInfo != theirs->m_sharedInfo || m_responses.size() != theirs->m_responses.size()) {
    return true;
  }
  // The sizes were found equal above, so one index serves both lists.
  for (size_t i = 0; i < m_responses.size(); ++i) {
    if (m_responses[i].IsDifferent(theirs->m_responses[i])) return true;
  }
  if (m_conditions.IsDifferent(theirs->m_conditions) || !m_prompt.IsEqual(theirs->m_prompt) ||
      m_speaker != theirs->m_speaker || m_walkAwayTopic != theirs->m_walkAwayTopic ||
      m_linkToTopics != theirs->m_linkToTopics) {
    return true;
  }
  // Script fragments are compared only between two versions of the same form, and only when the
  // comparing hook is installed. The hook answers true for equal, hence the negation.
  if (GetFormID() == theirs->GetFormID() && s_fragmentCompare != nullptr) return !s_fragmentCompare(this, theirs);
  return false;
}

namespace {

// Checks other out for a copy into it; held by another user: the box and false.
bool CheckOutCopyTarget(QRNTopicInfo* other) {
  if (other->TryCheckOut()) return true;
  return ChildForms::RefuseForChild("Info", *other);
}

}  // namespace

bool QRNTopicInfo::CopyToInfo(QRNTopicInfo* other) {
  // The check-out is tried last, so an info that is already the same is not checked out for
  // nothing. False therefore means either nothing to copy or not allowed.
  if (other == nullptr || other == this || !IsDifferentForm(other) || !CheckOutCopyTarget(other)) return false;
  // The copy keeps its own place: the other info stays where its topic holds it.
  const uint16_t index = other->m_infoIndex;
  QRNTopic* topic = other->m_ownerTopic;
  other->CopyForm(this);
  other->m_infoIndex = index;
  other->m_ownerTopic = topic;
  // Comes after the owner is restored, so the mark goes to the target's topic and not to the
  // source's.
  other->SetAltered(true);
  return true;
}

// Copies into the target's existing first response and leaves its others alone, so both infos need
// at least one. Equal responses answer false before any check-out.
bool QRNTopicInfo::CopyFirstResponseToInfo(QRNTopicInfo* other) {
  if (other == nullptr || other == this || m_responses.empty() || other->m_responses.empty()) return false;
  if (!other->m_responses.front().IsDifferent(m_responses.front()) || !CheckOutCopyTarget(other)) return false;
  other->m_responses.front().CopyFrom(m_responses.front());
  other->SetAltered(true);
  return true;
}

// ---- group placement ------------------------------------------------------------------------

bool QRNTopicInfo::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  return QRNTopic::DialoguePrecedesGroup(this, groupHeader);
}

// Against a topic other than its own, or an info of another topic, this info ranks as its topic
// does, which keeps a topic's infos together in the order. Within one topic, and against its own
// topic, the base rule decides.
bool QRNTopicInfo::FormTypeBelow(const QRNForm* other) const {
  if (m_ownerTopic != nullptr && other != nullptr && other != m_ownerTopic) {
    const auto* otherInfo = dynamic_cast<const QRNTopicInfo*>(other);
    if (dynamic_cast<const QRNTopic*>(other) != nullptr ||
        (otherInfo != nullptr && otherInfo->m_ownerTopic != m_ownerTopic)) {
      return m_ownerTopic->FormTypeBelow(other);
    }
  }
  return QRNForm::FormTypeBelow(other);
}

bool QRNTopicInfo::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool) const {
  return QRNGroupChain::FormIsInGroup(this, groupHeader, anywhere);
}

void QRNTopicInfo::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  QRNGroupChain::FillGroupAfter(this, header, parent);
}

void QRNTopicInfo::ClearFileList() {
  QRNForm::ClearFileList();
  // A reload of the info finds its topic again.
  QRNForm* topic = m_recordTopic.m_form != nullptr ? m_recordTopic.m_form : m_ownerTopic;
  if (topic != nullptr) QRNLoadContext::s_currentTopic = topic;
}

// Only setting the mark goes up to the topic; clearing it leaves the topic as it is. Temporary and
// uninitialised infos do not touch the topic, so copying and loading do not mark it.
void QRNTopicInfo::SetAltered(bool altered) {
  if (!IsTemporary() && altered && IsInitialized() && m_ownerTopic != nullptr) m_ownerTopic->SetAltered(true);
  QRNForm::SetAltered(altered);
}

// Builds the parts separately and leaves out those that do not exist, so an info in no topic and
// without responses ends after the colon. Each part is cut to its buffer by snprintf. The text is
// this info's own first response, not that of a shared info.
void QRNTopicInfo::GetDescription(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  char quest[300] = "";
  char topic[300] = "";
  char text[600] = "";
  const QRNForm* questForm = m_ownerTopic != nullptr ? m_ownerTopic->GetQuest() : nullptr;
  if (questForm != nullptr) std::snprintf(quest, sizeof quest, "Quest '%s' (%08X)", questForm->GetFormEditorID(), questForm->GetFormID());
  if (m_ownerTopic != nullptr) {
    std::snprintf(topic, sizeof topic, ", Topic '%s' (%08X)", m_ownerTopic->GetFormEditorID(), m_ownerTopic->GetFormID());
  }
  if (!m_responses.empty()) std::snprintf(text, sizeof text, ", Text: \"%s\"", m_responses.front().GetText());
  std::snprintf(buffer, size, "%s Form '%s' (%08X): %s%s%s", GetSignatureText(), GetFormEditorID(), GetFormID(), quest,
                topic, text);
}

// ---- references -----------------------------------------------------------------------------

void QRNTopicInfo::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  if (m_sharedInfo == deletedForm) m_sharedInfo = nullptr;
  // The list may hold the same topic more than once, so the walk goes on after an erase and tests
  // the link that moved into the gap.
  for (size_t i = 0; i < m_linkToTopics.size();) {
    if (m_linkToTopics[i].m_form == deletedForm) {
      m_linkToTopics.erase(m_linkToTopics.begin() + ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  m_conditions.RemoveFormReferences(deletedForm);
  for (QRNResponse& response : m_responses) response.RemoveFormReferences(deletedForm);
  if (m_speaker.m_form == deletedForm) m_speaker = AliasFormSlot();
}

// A deleted info needs only the base check. Otherwise it must have a topic with a quest, stand in
// the slot its index names, and have each form tested here pass CanCheckInReference for this list.
bool QRNTopicInfo::CheckFormReferences(const QRNFormList* list) {
  const bool base = QRNForm::CheckFormReferences(list);
  if (!base || IsDeleted()) return base;
  if (m_ownerTopic == nullptr || m_ownerTopic->GetQuest() == nullptr) return false;
  if (!CanCheckInReference(m_ownerTopic, this, list) || !CanCheckInReference(m_ownerTopic->GetQuest(), this, list)) return false;
  // This also turns away an info without an index, since GetInfoAt gives null past the end.
  if (m_ownerTopic->GetInfoAt(m_infoIndex) != this) return false;
  // PNAM names an info before this one, so the altered infos directly before it have to be able to
  // go in too. The walk ends at the first unaltered info or empty slot: with slots 1 and 2 altered
  // and slot 0 not, the info in slot 3 needs 2 and 1.
  for (int32_t i = int32_t(m_infoIndex) - 1; i >= 0; --i) {
    QRNTopicInfo* before = m_ownerTopic->GetInfoAt(uint32_t(i));
    if (before == nullptr || !before->IsAltered()) break;
    if (!CanCheckInReference(before, this, list)) return false;
  }
  if (m_sharedInfo != nullptr && !CanCheckInReference(m_sharedInfo, this, list)) return false;
  for (const AliasFormSlot& link : m_linkToTopics) {
    if (link.m_form != nullptr && !CanCheckInReference(link.m_form, this, list)) return false;
  }
  if (!m_conditions.CheckFormsValid(this, list)) return false;
  for (QRNResponse& response : m_responses) {
    if (!response.CheckFormReferences(this, list)) return false;
  }
  return m_speaker.m_form == nullptr || CanCheckInReference(m_speaker.m_form, this, list);
}

// Follows much the same path as CheckFormReferences, but goes on after a failure so that the
// message lists the forms that failed and not just the first.
void QRNTopicInfo::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  if (m_ownerTopic == nullptr) {
    message.Append("associated Topic could not be found");
    return;
  }
  char line[600];
  // Adds nothing for a null form or one that passes. withName must fit the format: true for one
  // that takes an ID and a name, false for one that takes the ID alone.
  const auto add = [&](QRNForm* form, const char* format, bool withName) {
    if (form == nullptr || CanCheckInReference(form, this, list)) return;
    if (withName) {
      std::snprintf(line, sizeof line, format, form->GetFormID(), form->GetFormEditorID());
    } else {
      std::snprintf(line, sizeof line, format, form->GetFormID());
    }
    message.Append(line);
  };
  add(m_ownerTopic, "topic (%08X) '%s', ", true);
  // CheckFormReferences has returned before its walk when there is no index, but this method goes
  // on, so the index is tested here; otherwise the walk would start at slot 65534.
  for (int32_t i = int32_t(m_infoIndex) - 1; m_infoIndex != kNoIndex && i >= 0; --i) {
    QRNTopicInfo* before = m_ownerTopic->GetInfoAt(uint32_t(i));
    if (before == nullptr || !before->IsAltered()) break;
    add(before, "topic info (%08X), ", false);
  }
  add(m_sharedInfo, "data info (%08X), ", false);
  for (const AliasFormSlot& link : m_linkToTopics) add(link.m_form, "link-to topic (%08X) '%s', ", true);
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  message.Append(conditions.c_str());
  for (QRNResponse& response : m_responses) response.ReportFormReferences(this, list, message);
  add(m_speaker.m_form, "speaker (%08X) '%s', ", true);
}

namespace {

// The skill a speech challenge of each difficulty asks for.
constexpr GameSettingTableEntry kTopicInfoGameSettings[] = {
    IntGameSetting("iSpeechChallengeDifficultyVeryEasy", 0),
    IntGameSetting("iSpeechChallengeDifficultyEasy", 25),
    IntGameSetting("iSpeechChallengeDifficultyAverage", 50),
    IntGameSetting("iSpeechChallengeDifficultyHard", 75),
    IntGameSetting("iSpeechChallengeDifficultyVeryHard", 100),
};
// Checked while compiling, so a table that breaks the rules of IsGameSettingTableSound does not
// build.
static_assert(IsGameSettingTableSound(kTopicInfoGameSettings));

}  // namespace

// The span points at the constant table above, which lasts as long as the program, so callers may
// keep it.
std::span<const GameSettingTableEntry> TopicInfoGameSettings() { return kTopicInfoGameSettings; }
