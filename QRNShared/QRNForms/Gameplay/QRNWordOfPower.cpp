/*
 * Reads, writes, copies and compares a named word and its localized translation. The name goes
 * through the full-name component and the translation through its own TNAM chunk, so a new field
 * needs a place in Load, SaveData, CopyForm and IsDifferentForm alike.
 */
#include "QRNShared/QRNForms/Gameplay/QRNWordOfPower.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

QRNWordOfPower::QRNWordOfPower() {
  SetFormType(kFormTypeWOOP);
  QRNFullName::InitComponent();
}

bool QRNWordOfPower::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeWOOP) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // Emptied first, because a record read again may have no TNAM, and the translation of the
  // earlier read would then stay.
  m_translation = VLTLocalizedString();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kTNAM) {
      m_translation.Load(file);
    }
  }
  SetInitialized(true);
  return true;
}

void QRNWordOfPower::SaveData() {
  BeginRecord();
  SaveFullName();
  m_translation.Save(kTNAM, false, false);
  EndRecord();
}

void QRNWordOfPower::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNWordOfPower*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_translation.Assign(other->m_translation);
}

bool QRNWordOfPower::IsDifferentForm(QRNForm* other) {
  auto* word = dynamic_cast<QRNWordOfPower*>(other);
  return word == nullptr || CompareComponents(word) || !m_translation.IsEqual(word->m_translation);
}
