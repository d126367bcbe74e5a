/*
 * Keeps an ordered list of forms in two stages: raw IDs as read from the record, then pointers to
 * the forms they name. Load fills the raw IDs and InitItem turns them into members, so Load comes
 * first. Saving, copying and comparing look at both stages. Loading, adding, copying and clearing
 * also keep each member's record of this list as a user, so a change to the member vector usually
 * needs a matching change there.
 */
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"

#include <algorithm>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kMemberChunk = MakeChunkID("LNAM");

}  // namespace

VLTListForm::VLTListForm() { SetFormType(kFormTypeFLST); }

VLTListForm::~VLTListForm() = default;

void VLTListForm::ClearMembers() {
  for (QRNForm* member : m_members) member->RemoveFormUser(this);
  m_members.clear();
  m_loadedIDs.clear();
}

void VLTListForm::FreeFormData() {
  ClearMembers();
  QRNForm::FreeFormData();
}

std::vector<uint32_t> VLTListForm::GetMemberIDs() const {
  std::vector<uint32_t> ids;
  // Resolved members come before raw IDs, so members 0x10 and 0x20 with a raw 0x30 give 0x10,
  // 0x20, 0x30. SaveData can therefore write a list that InitItem has not reached yet.
  ids.reserve(m_members.size() + m_loadedIDs.size());
  for (const QRNForm* member : m_members) ids.push_back(member->GetFormID());
  ids.insert(ids.end(), m_loadedIDs.begin(), m_loadedIDs.end());
  return ids;
}

bool VLTListForm::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeFLST) return false;
  ReadRecordHeader(file);
  // Without this InitItem would return at once and the IDs would stay raw. Neither vector is
  // emptied here, so a reload needs FreeFormData first or the new IDs join the old entries.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMemberChunk) {
      // A sub-record too short for an ID is skipped.
      const uint8_t* data = file->GetChunkPointer();
      if (data != nullptr && file->GetChunkSize() >= 4) {
        m_loadedIDs.push_back(QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap()));
      }
    }
  }
  return true;
}

void VLTListForm::SaveData() {
  BeginRecord();
  for (uint32_t id : GetMemberIDs()) AddUInt32Chunk(kMemberChunk, id, false);
  EndRecord();
}

void VLTListForm::InitItem() {
  if (IsInitialized()) return;
  // m_loadedIDs is cleared after the move because a moved-from vector has no guaranteed content.
  // An ID that finds no form ends up in neither vector, so the next save leaves it out.
  const std::vector<uint32_t> loaded = std::move(m_loadedIDs);
  m_loadedIDs.clear();
  for (uint32_t raw : loaded) {
    uint32_t id = raw;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* form = QRNForm::LookupByID(id);
    if (form == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find form (%08X) on list form %s (%08X).", id,
                    GetFormEditorID(), GetFormID());
      continue;
    }
    m_members.push_back(form);
    form->AddFormUser(this);
  }
  SetInitialized(true);
}

void VLTListForm::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTListForm*>(source);
  // A self copy has to stop here, as ClearMembers would empty the source before it is read.
  if (other == nullptr || other == this) return;
  ClearMembers();
  m_members = other->m_members;
  for (QRNForm* member : m_members) member->AddFormUser(this);
  m_loadedIDs = other->m_loadedIDs;
  CopyComponents(other);
}

bool VLTListForm::IsDifferentForm(QRNForm* other) {
  auto* list = dynamic_cast<VLTListForm*>(other);
  // Order counts, and so does the stage: a list holding raw IDs differs from one holding the forms
  // they resolve to.
  if (list == nullptr || list->m_members != m_members || list->m_loadedIDs != m_loadedIDs) return true;
  return CompareComponents(list);
}

void VLTListForm::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  // Every occurrence: a form listed twice must leave no pointer behind.
  for (size_t i = 0; i < m_members.size();) {
    if (m_members[i] != deletedForm) {
      ++i;
      continue;
    }
    // i stays put because the member moved in has not been looked at. Removing A from [A, B, A, C]
    // gives [C, B, A], then C and B are passed and the last A is popped, leaving [C, B].
    m_members[i] = m_members.back();
    m_members.pop_back();
  }
}

bool VLTListForm::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* member : m_members) {
    if (!CanCheckInReference(member, this, list)) return false;
  }
  return true;
}

void VLTListForm::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (QRNForm* member : m_members) ObjectFormLinks::AppendFailing(member, this, list, "form (%08X) '%s', ", message);
}

int32_t VLTListForm::IndexOf(const QRNForm* form) const {
  const auto found = std::find(m_members.begin(), m_members.end(), form);
  return found == m_members.end() ? -1 : int32_t(found - m_members.begin());
}

bool VLTListForm::ContainsOnlyType(uint8_t formType) const {
  return std::all_of(m_members.begin(), m_members.end(),
                     [formType](const QRNForm* member) { return member->GetFormType() == formType; });
}

bool VLTListForm::MoveForm(const QRNForm* form, bool down) {
  const int32_t index = IndexOf(form);
  if (index < 0) return false;
  const size_t at = size_t(index);
  // The end is tested before the swap so the neighbour's index stays in range. In [A, B, C] moving
  // B down gives [A, C, B]; moving C down or A up returns false.
  if (down ? at + 1 >= m_members.size() : at == 0) return false;
  std::swap(m_members[at], m_members[down ? at + 1 : at - 1]);
  return true;
}

bool VLTListForm::AddForm(QRNForm* form) {
  if (form == nullptr || IndexOf(form) >= 0) return false;
  m_members.push_back(form);
  form->AddFormUser(this);
  return true;
}

void VLTListForm::RemoveAt(uint32_t index) {
  if (index >= m_members.size()) return;
  // Fetched before the erase, which shifts later members down. Removing index 0 of [A, B, A]
  // leaves [B, A], and A keeps its user record.
  QRNForm* member = m_members[index];
  m_members.erase(m_members.begin() + index);
  // The list stays a user while another occurrence remains.
  if (IndexOf(member) < 0) member->RemoveFormUser(this);
}

uint32_t VLTListForm::GetCount(const QRNForm* list) {
  const auto* form = dynamic_cast<const VLTListForm*>(list);
  return form != nullptr ? form->GetCount() : 0;
}

QRNForm* VLTListForm::GetAt(const QRNForm* list, uint32_t index) {
  const auto* form = dynamic_cast<const VLTListForm*>(list);
  return form != nullptr ? form->GetAt(index) : nullptr;
}

bool VLTListForm::GetMembers(const QRNForm* list, std::vector<QRNForm*>& members) {
  const auto* form = dynamic_cast<const VLTListForm*>(list);
  if (form == nullptr) return false;
  members = form->m_members;
  return true;
}

bool IsListOfType(const QRNForm* form, uint8_t formType) {
  const auto* list = dynamic_cast<const VLTListForm*>(form);
  // An empty list passes for any formType, and so does one still waiting for InitItem, whose raw
  // IDs are not looked at.
  return list != nullptr && list->GetFormType() == kFormTypeFLST && list->ContainsOnlyType(formType);
}
