#include "QRNShared/FormComponents/VLTBipedObjectForm.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
constexpr uint32_t kBODT = MakeChunkID("BODT");
}  // namespace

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
  return theirs == nullptr || theirs->m_slotMask != m_slotMask || theirs->m_flags != m_flags ||
         theirs->m_armorType != m_armorType;
}

bool VLTBipedObjectForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(kSlotListControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_BIPED_OBJECT_LIST for VLTBipedObjectForm form component.");
    return false;
  }
  return true;
}

void VLTBipedObjectForm::GetComponentDialog(HWND window) {
  if (HWND list = GetDlgItem(window, int(kSlotListControl))) {
    m_slotMask = 0;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0) m_slotMask |= 1u << i;
    }
  }
  if (GetDlgItem(window, int(kPlayableControl)) != nullptr) {
    m_flags = uint8_t(m_flags & ~kNotPlayableFlag);
    if (IsDlgButtonChecked(window, int(kPlayableControl)) != BST_CHECKED) m_flags |= kNotPlayableFlag;
  }
  if (GetDlgItem(window, int(kOptionControl)) != nullptr) {
    m_flags = uint8_t(m_flags & ~kOptionFlag);
    if (IsDlgButtonChecked(window, int(kOptionControl)) == BST_CHECKED) m_flags |= kOptionFlag;
  }
  if (HWND combo = GetDlgItem(window, int(kArmorTypeControl))) {
    const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selection >= 0) m_armorType = uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0));
  }
}

bool VLTBipedObjectForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kBODT) {
    return false;
  }
  uint8_t data[kChunkSize];
  if (ReadComponentChunk(file, data, kChunkSize)) {
    const bool swap = file->NeedsByteSwap();
    m_slotMask = QRNRecordBuffer::GetUInt32(data, swap);
    m_flags = data[4];
    m_armorType = QRNRecordBuffer::GetUInt32(data + 8, swap);
  }
  return true;
}

void VLTBipedObjectForm::SaveChunk() const {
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
  return type == kFormTypeARMO || type == kFormTypeARMA ? dynamic_cast<VLTBipedObjectForm*>(form) : nullptr;
}
