/*
 * Splits each task of a harvestable plant between its activator base and its produce component:
 * three chunk codes go to the component and the rest to the activator. Load leaves the form marked
 * uninitialized, so that InitItem then runs once for both halves.
 */
#include "QRNShared/QRNForms/Objects/QRNFlora.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

QRNFlora::QRNFlora() {
  SetFormType(kFormTypeFLOR);
  QRNProduceForm::InitComponent();
  SetInitialized(true);
  InitFormData();
}

QRNFlora::~QRNFlora() = default;

bool QRNFlora::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // The constructor left this flag set. Unless it is cleared here, InitItem returns at once and
  // does nothing for the loaded data.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kPFIG || code == kPFPC || code == kSNAM) {
      QRNProduceForm::LoadChunk(file);
    } else {
      LoadActivatorChunk(file, code);
    }
  }
  return true;
}

void QRNFlora::SaveData() {
  BeginRecord();
  SaveActivatorChunks();
  QRNProduceForm::Save();
  EndRecord();
}

void QRNFlora::InitItem() {
  if (IsInitialized()) return;
  InitActivatorReferences();
  QRNProduceForm::InitItem(this);
  SetInitialized(true);
}

void QRNFlora::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNFlora*>(source);
  if (other == nullptr || other == this) return;
  CopyActivator(other);  // the components too
}

bool QRNFlora::IsDifferentForm(QRNForm* other) {
  auto* flora = dynamic_cast<QRNFlora*>(other);
  return flora == nullptr || CompareComponents(flora) || IsDifferentActivator(flora);
}
