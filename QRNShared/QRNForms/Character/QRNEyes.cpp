/*
 * Loads, saves, copies and compares eye forms, whose own data is a single byte of flags beside a
 * name and a texture. Load accepts the sub-records in whatever order they come, and SaveData
 * writes them in a fixed one.
 */
#include "QRNShared/QRNForms/Character/QRNEyes.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

QRNEyes::QRNEyes() {
  SetFormType(kFormTypeEYES);
  QRNFullName::InitComponent();
  InitFormData();
}

bool QRNEyes::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeEYES) return false;
  ReadRecordHeader(file);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      case kICON: QRNTexture::LoadChunk(this, file); break;
      case kDATA: {
        const uint8_t* data = file->GetChunkPointer();
        // An empty DATA leaves the flags as they were, and bytes after the first are ignored.
        if (data != nullptr && file->GetChunkSize() >= 1) m_eyeFlags = data[0];
        break;
      }
      default: break;
    }
  }
  SetInitialized(true);
  return true;
}

void QRNEyes::SaveData() {
  BeginRecord();
  SaveFullName();
  QRNTexture::SaveChunk(this, kICON);
  AddChunk(kDATA, &m_eyeFlags, 1);
  EndRecord();
}

void QRNEyes::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNEyes*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // The three flags are copied one by one, so the other bits of this form's byte keep their
  // values. IsDifferentForm ignores those same bits.
  SetPlayable(other->IsPlayable());
  SetCanBeMale(other->CanBeMale());
  SetCanBeFemale(other->CanBeFemale());
}

bool QRNEyes::IsDifferentForm(QRNForm* other) {
  auto* eyes = dynamic_cast<QRNEyes*>(other);
  return eyes == nullptr || CompareComponents(eyes) || IsPlayable() != eyes->IsPlayable() ||
         CanBeMale() != eyes->CanBeMale() || CanBeFemale() != eyes->CanBeFemale();
}
