/*
 * Reads and writes a misc item that also has a quality and a description, leaving the sub-records
 * it shares with other misc items to the base.
 */
#include "QRNShared/QRNForms/Objects/VLTApparatus.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

VLTApparatus::VLTApparatus() : QRNObjectMISC(kFormTypeAPPA) {
  QRNQualityForm::InitComponent();
  QRNDescription::InitComponent();
}

bool VLTApparatus::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // DESC and QUAL are tried only for codes the common loader refuses; a code that nobody takes
    // is skipped.
    if (LoadCommonChunk(file, code)) continue;
    if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == kQUAL) {
      QRNQualityForm::LoadChunk(file);
    }
  }
  return true;
}

void VLTApparatus::SaveData() {
  BeginRecord();
  SaveCommonChunks();
  QRNQualityForm::Save();
  QRNDescription::SaveChunk();
  SaveDataChunk(nullptr, 0);
  EndRecord();
}
