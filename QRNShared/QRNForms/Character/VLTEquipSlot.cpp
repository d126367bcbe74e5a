/*
 * Loads, saves, compares and links an equipment slot record: a flag word and a list of parent
 * slots. The parents live in two vectors of equal length, one of pointers and one of IDs, and
 * every step that adds or drops an entry does so in both. Load fills in the IDs with null
 * pointers, and InitItem later turns them into slots or drops them. From then on the ID of the
 * live slot is the one that is saved and compared. Adding, removing and copying parents also keep
 * this slot's user records on them in step.
 */
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"

VLTEquipSlot::VLTEquipSlot() {
  SetFormType(kFormTypeEQUP);
  InitFormData();
}

// The parents may be gone already: no user records are touched.
VLTEquipSlot::~VLTEquipSlot() = default;

void VLTEquipSlot::InitFormData() { m_slotFlags = 0; }

void VLTEquipSlot::FreeFormData() {
  m_parents.clear();
  m_parents.shrink_to_fit();
  m_parentIDs.clear();
  m_parentIDs.shrink_to_fit();
}

bool VLTEquipSlot::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeEQUP) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kDATA: file->GetChunkDataUInt32(&m_slotFlags); break;
      case kVMAD: LoadScriptData(file); break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      // The size is rounded down to whole IDs: a chunk of 10 bytes gives 2 parents and its last 2
      // bytes are not read. Both vectors get the same length here, with null marking a parent that
      // InitItem still has to find. A second PNAM would replace the first.
      case kPNAM: {
        const uint8_t* data = file->GetChunkPointer();
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        if (size < 4) break;
        const uint32_t count = size / 4;
        m_parents.assign(count, nullptr);
        m_parentIDs.resize(count);
        for (uint32_t i = 0; i < count; ++i) m_parentIDs[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, swapped);
        break;
      }
      default: break;
    }
  }
  return true;
}

void VLTEquipSlot::SaveData() {
  BeginRecord();
  if (!m_parentIDs.empty()) {
    std::vector<uint32_t> ids;
    // Goes through GetParentID, so a resolved parent is written with its current ID and an
    // unresolved one with the ID it was loaded with.
    for (uint32_t i = 0; i < GetParentCount(); ++i) ids.push_back(GetParentID(i));
    AddUInt32ArrayChunk(kPNAM, ids.data(), uint32_t(ids.size()), false);
  }
  AddUInt32Chunk(kDATA, m_slotFlags, false);
  EndRecord();
}

void VLTEquipSlot::InitItem() {
  if (IsInitialized()) return;
  // The index moves on only when an entry is kept. With the IDs {A, bad, C}, dropping entry 1
  // moves C down to 1, and the next pass looks at 1 again. Entries that already have a slot, such
  // as those from AddParent, are left as they are.
  for (uint32_t i = 0; i < m_parentIDs.size();) {
    if (m_parents[i] != nullptr) {
      ++i;
      continue;
    }
    uint32_t id = 0;
    QRNForm* found = ObjectFormLinks::Resolve(this, m_parentIDs[i], kFormTypeEQUP, id);
    auto* slot = dynamic_cast<VLTEquipSlot*>(found);
    if (slot == nullptr) {
      // The ID named a form that is not an equip slot object, so this slot's user record on it is
      // taken back before the entry goes.
      if (found != nullptr) found->RemoveFormUser(this);
      ReportWarning(WarningCategory::Forms, "Unable to find parent equip slot (%08X) for equip slot '%s' (%08X)", id,
                    GetFormEditorID(), GetFormID());
      m_parents.erase(m_parents.begin() + i);
      m_parentIDs.erase(m_parentIDs.begin() + i);
      continue;
    }
    m_parents[i] = slot;
    m_parentIDs[i] = slot->GetFormID();
    ++i;
  }
  SetInitialized(true);
}

// One bounds check covers both vectors because they have the same length. An index past the end
// gives 0.
uint32_t VLTEquipSlot::GetParentID(uint32_t index) const {
  if (index >= m_parentIDs.size()) return 0;
  return m_parents[index] != nullptr ? m_parents[index]->GetFormID() : m_parentIDs[index];
}

// Compares pointers, so a parent that is still unresolved does not match, even when its stored ID
// is that of the slot asked about.
bool VLTEquipSlot::HasParent(const QRNForm* slot) const {
  return slot != nullptr && std::find(m_parents.begin(), m_parents.end(), slot) != m_parents.end();
}

bool VLTEquipSlot::AddParent(VLTEquipSlot* slot) {
  if (slot == nullptr || slot == this || HasParent(slot)) return false;
  m_parents.push_back(slot);
  m_parentIDs.push_back(slot->GetFormID());
  slot->AddFormUser(this);
  return true;
}

void VLTEquipSlot::RemoveParentAt(uint32_t index) {
  if (index >= m_parents.size()) return;
  // The user record has to be released before the erase, which loses the pointer.
  if (m_parents[index] != nullptr) m_parents[index]->RemoveFormUser(this);
  m_parents.erase(m_parents.begin() + index);
  m_parentIDs.erase(m_parentIDs.begin() + index);
}

void VLTEquipSlot::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this || source->GetFormType() != kFormTypeEQUP) return;
  auto* other = dynamic_cast<VLTEquipSlot*>(source);
  if (other == nullptr) return;
  CopyComponents(other);
  // The old parents are released while their pointers are still here, and the new ones get their
  // user records after the copy. A parent found in both lists loses one record and gains one, so
  // its balance stays the same.
  for (VLTEquipSlot* parent : m_parents) {
    if (parent != nullptr) parent->RemoveFormUser(this);
  }
  m_slotFlags = other->m_slotFlags;
  m_parents = other->m_parents;
  m_parentIDs = other->m_parentIDs;
  for (VLTEquipSlot* parent : m_parents) {
    if (parent != nullptr) parent->AddFormUser(this);
  }
}

bool VLTEquipSlot::IsDifferentForm(QRNForm* other) {
  auto* slot = dynamic_cast<VLTEquipSlot*>(other);
  if (slot == nullptr || CompareComponents(slot) || m_slotFlags != slot->m_slotFlags ||
      GetParentCount() != slot->GetParentCount()) {
    return true;
  }
  // The counts are equal by now, so looking up each of this slot's IDs in the other list is enough
  // as long as no parent is listed twice: {1, 2} and {2, 1} count as the same.
  for (uint32_t i = 0; i < GetParentCount(); ++i) {
    const uint32_t id = GetParentID(i);
    bool found = false;
    for (uint32_t j = 0; j < slot->GetParentCount() && !found; ++j) found = slot->GetParentID(j) == id;
    if (!found) return true;
  }
  return false;
}

void VLTEquipSlot::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm->GetFormType() != kFormTypeEQUP) return;
  // Runs from the end so that an erase moves only entries already looked at. The test comes before
  // the decrement, which keeps the unsigned index from wrapping in an empty list.
  for (uint32_t i = uint32_t(m_parents.size()); i-- > 0;) {
    if (m_parents[i] == deletedForm) {
      m_parents.erase(m_parents.begin() + i);
      m_parentIDs.erase(m_parentIDs.begin() + i);
    }
  }
}

bool VLTEquipSlot::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  // One parent that cannot be checked in fails the whole slot. Unresolved parents are passed over.
  for (VLTEquipSlot* parent : m_parents) {
    if (parent != nullptr && !CanCheckInReference(parent, this, list)) return false;
  }
  return true;
}

// Unlike the check above, this goes on through all the parents, so the message can name more than
// one.
void VLTEquipSlot::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (VLTEquipSlot* parent : m_parents) {
    ObjectFormLinks::AppendFailing(parent, this, list, "parent slot (%08X) '%s', ", message);
  }
}
