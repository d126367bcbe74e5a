/*
 * Loads, saves, copies and compares a record holding two 32-bit values, a colour and a flag word,
 * beside a shared full name. Load fills the two members from their sub-records and SaveData writes
 * them back, while the name and other shared parts go through inherited helpers. The static
 * lookups at the end serve callers that hold a plain form pointer and don't know its type.
 */
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

VLTColorForm::VLTColorForm() {
  SetFormType(kFormTypeCLFM);
  QRNFullName::InitComponent();
  InitFormData();
}

void VLTColorForm::InitFormData() {
  m_color = 0;
  m_flags = 0;
}

bool VLTColorForm::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCLFM) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // Chunk type 0 ends the record. Codes not matched below are passed over, and a repeated CNAM or
  // FNAM overwrites the earlier value.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A value sub-record too short for its u32 is skipped.
    const bool whole = data != nullptr && file->GetChunkSize() >= 4;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kCNAM && whole) {
      m_color = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kFNAM && whole) {
      m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
    }
  }
  return true;
}

void VLTColorForm::SaveData() {
  BeginRecord();
  SaveFullName();
  AddUInt32Chunk(kCNAM, m_color, false);
  AddUInt32Chunk(kFNAM, m_flags, false);
  EndRecord();
}

void VLTColorForm::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTColorForm*>(source);
  // A source of another type leaves this form unchanged.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_color = other->m_color;
  m_flags = other->m_flags;
}

bool VLTColorForm::IsDifferentForm(QRNForm* other) {
  auto* color = dynamic_cast<VLTColorForm*>(other);
  // CompareComponents answers true for a difference, so a true result settles the question before
  // the two values are compared.
  if (color == nullptr || CompareComponents(color)) return true;
  return m_color != color->m_color || m_flags != color->m_flags;
}

bool VLTColorForm::GetColor(const QRNForm* form, uint32_t* color) {
  const auto* colorForm = dynamic_cast<const VLTColorForm*>(form);
  if (colorForm == nullptr) return false;
  if (color != nullptr) *color = colorForm->m_color;
  return true;
}

uint32_t VLTColorForm::GetColorOr(const QRNForm* form, uint32_t fallback) {
  uint32_t color = fallback;
  return GetColor(form, &color) ? color : fallback;
}
