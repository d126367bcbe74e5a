/*
 * Moves the slot mask, flag byte and armour type between components and the BODT sub-record, and
 * passes the dialog calls to the installed dialog code. LoadChunk and SaveChunk use the same byte
 * offsets, so a change to one needs the same change in the other. Slot names come from one
 * callback shared by all components.
 */
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {
// Null until the race class installs its function; until then each slot is shown as "Unnamed".
VLTBipedObjectForm::SlotNameFunction s_slotName = nullptr;
}  // namespace

void VLTBipedObjectForm::SetSlotNameFunction(SlotNameFunction function) { s_slotName = function; }
VLTBipedObjectForm::SlotNameFunction VLTBipedObjectForm::GetSlotNameFunction() { return s_slotName; }

const char* VLTBipedObjectForm::GetBipedObjectName(QRNForm* race, uint32_t slot) {
  // The tests run before the call, so the callback gets neither a null race nor a slot above 31.
  const char* name = race != nullptr && slot < kSlotCount && s_slotName != nullptr ? s_slotName(race, slot) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : "Unnamed";
}

bool VLTBipedObjectForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                      INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void VLTBipedObjectForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTBipedObjectForm::InitComponent() {
  m_slotMask = 0;
  m_flags = 0;
}

void VLTBipedObjectForm::CopyComponent(BaseFormComponent* source) {
  if (const VLTBipedObjectForm* other = dynamic_cast<VLTBipedObjectForm*>(source)) {
    m_slotMask = other->m_slotMask;
    m_flags = other->m_flags;
    m_armorType = other->m_armorType;
  }
}

bool VLTBipedObjectForm::CompareComponent(BaseFormComponent* other) {
  const VLTBipedObjectForm* theirs = dynamic_cast<VLTBipedObjectForm*>(other);
  // True means different, and a component of another class counts as different too.
  return theirs == nullptr || theirs->m_slotMask != m_slotMask || theirs->m_flags != m_flags ||
         theirs->m_armorType != m_armorType;
}

bool VLTBipedObjectForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void VLTBipedObjectForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

bool VLTBipedObjectForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kBODT) {
    return false;
  }
  uint8_t data[kChunkSize];
  // A failed read leaves all three fields as they were, yet the method still returns true: the
  // sub-record was this component's, and the caller need not offer it elsewhere.
  if (ReadComponentChunk(file, data, kChunkSize)) {
    const bool swap = file->NeedsByteSwap();
    m_slotMask = QRNRecordBuffer::GetUInt32(data, swap);
    // A single byte has no byte order, so it is taken directly; bytes 5 to 7 are not read.
    m_flags = data[4];
    m_armorType = QRNRecordBuffer::GetUInt32(data + 8, swap);
  }
  return true;
}

void VLTBipedObjectForm::SaveChunk() const {
  // Zeroing the whole record first is what makes bytes 5 to 7 zero in the file.
  uint8_t record[kChunkSize] = {};
  record[4] = m_flags;
  // Both words are reversed in the other byte order; the flag byte stays.
  const bool swapped = IsByteSwappedSave();
  QRNRecordBuffer::PutUInt32(record, m_slotMask, swapped);
  QRNRecordBuffer::PutUInt32(record + 8, m_armorType, swapped);
  QRNRecordBuffer::AddChunk(kBODT, record, kChunkSize);
}

VLTBipedObjectForm* GetFormAsBipedObjectForm(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  const uint8_t type = form->GetFormType();
  // The form type decides before the cast, so a race gets null here although it has biped data as
  // well.
  return type == kFormTypeARMO || type == kFormTypeARMA ? dynamic_cast<VLTBipedObjectForm*>(form) : nullptr;
}
