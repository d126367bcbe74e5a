/*
 * Ties a text tag to one impact data set and keeps the set's user record in step with the pointer.
 * Load reads the tag and the set's raw form ID, InitItem turns that ID into a pointer, and
 * SaveData passes both pointer and ID to a helper that yields the ID to write. The pointer changes
 * through ObjectFormLinks, except when the set itself is deleted.
 */
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"

#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"

VLTFootstep::VLTFootstep() { SetFormType(kFormTypeFSTP); }

void VLTFootstep::SetImpactDataSet(QRNForm* set) {
  // The ID from the record is dropped so that it can't stand in for the set chosen now, even when
  // that is null.
  m_impactDataSetID = 0;
  ObjectFormLinks::Replace(m_impactDataSet, set, this);
}

bool VLTFootstep::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeFSTP) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // The record read replaces what an earlier one held.
  ObjectFormLinks::Replace(m_impactDataSet, nullptr, this);
  m_impactDataSetID = 0;
  // The tag and ID start empty, so a record without ANAM or DATA does not inherit the previous
  // values.
  m_tag.AssignCaseSensitive("");
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kDATA && size == 4) {
      // Only a DATA of exactly 4 bytes gets here; other sizes are passed over. When DATA repeats,
      // the last one counts.
      ObjectFormLinks::Replace(m_impactDataSet, nullptr, this);
      m_impactDataSetID = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kANAM) {
      // The tag ends at its terminator or at the end of the sub-record.
      std::string tag(reinterpret_cast<const char*>(data), size);
      // The bytes F, o, o, t, 0, x give position 4 and the tag "Foot"; without a zero byte the
      // full size is kept.
      tag.resize(tag.find('\0') != std::string::npos ? tag.find('\0') : tag.size());
      m_tag.AssignCaseSensitive(tag.c_str());
    }
  }
  return true;
}

void VLTFootstep::SaveData() {
  BeginRecord();
  const uint32_t setID = ObjectFormLinks::IDOf(m_impactDataSet, m_impactDataSetID);
  if (setID != 0) AddUInt32Chunk(kDATA, setID, false);
  // The tag's c_str() may be null, so an empty string takes its place.
  AddStringChunk(kANAM, m_tag.c_str() != nullptr ? m_tag.c_str() : "", true, false);
  EndRecord();
}

void VLTFootstep::InitItem() {
  if (IsInitialized()) return;
  ObjectFormLinks::ResolveSlot(this, m_impactDataSet, m_impactDataSetID, kFormTypeIPDS,
                               "Could not find ImpactSet (%08X) on Footstep '%s' (%08X).");
  SetInitialized(true);
}

void VLTFootstep::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTFootstep*>(source);
  if (other == nullptr || other == this) return;
  m_tag = other->m_tag;
  ObjectFormLinks::Replace(m_impactDataSet, other->m_impactDataSet, this);
  // The raw ID is copied along with the pointer, so a source that InitItem has not yet resolved
  // still passes on its set.
  m_impactDataSetID = other->m_impactDataSetID;
  CopyComponents(other);
}

bool VLTFootstep::IsDifferentForm(QRNForm* other) {
  auto* footstep = dynamic_cast<VLTFootstep*>(other);
  if (footstep == nullptr) return true;
  // Pointer and raw ID both count, so a footstep still holding its raw ID differs from one already
  // resolved to the same set.
  return footstep->m_tag != m_tag || footstep->m_impactDataSet != m_impactDataSet ||
         footstep->m_impactDataSetID != m_impactDataSetID || CompareComponents(footstep);
}

void VLTFootstep::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  // The pointer is simply cleared: the deleted form needs no user record taken back.
  if (m_impactDataSet == deletedForm) m_impactDataSet = nullptr;
}

bool VLTFootstep::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  return m_impactDataSet == nullptr || CanCheckInReference(m_impactDataSet, this, list);
}

void VLTFootstep::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_impactDataSet, this, list, "Impact Data (%08X) '%s', ", message);
}
