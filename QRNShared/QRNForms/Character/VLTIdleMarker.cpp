/*
 * Reads, writes, copies and compares a placeable marker whose data is split between a model
 * component and an idle collection. Load leaves file IDs in the idle slots, InitItem then resolves
 * them with the marker as owner, and the initialised flag tells CopyForm which of the two states a
 * marker is in. Create3D shows the marker's own model or a default one.
 */
#include "QRNShared/QRNForms/Character/VLTIdleMarker.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

VLTIdleMarker::VLTIdleMarker() : QRNBoundObject(kFormTypeIDLM) { VLTIdleCollection::InitComponent(); }

VLTIdleMarker::~VLTIdleMarker() = default;

bool VLTIdleMarker::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Cleared so that InitItem, which returns at once for an initialised form, resolves the idles
  // just read.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kIDLF || code == kIDLC || code == kIDLA || code == kIDLT) {
      VLTIdleCollection::LoadChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    }
  }
  return true;
}

void VLTIdleMarker::SaveData() {
  BeginRecord();
  if (GetIdleCount() != 0) {
    SaveChunks();
  } else if (IsIgnoredBySandbox()) {
    // Without idles the collection writes nothing; the flag alone keeps the marker out of sandboxing.
    const uint8_t flags = GetIdleFlags();
    AddChunk(kIDLF, &flags, 1);
  }
  SaveModelChunks(kMODL, kMODT);
  EndRecord();
}

void VLTIdleMarker::InitItem() {
  if (IsInitialized()) return;
  VLTIdleCollection::InitItem(this);
  SetInitialized(true);
}

void VLTIdleMarker::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTIdleMarker*>(source);
  if (other == nullptr || other == this) return;
  // Before InitItem the idle slots hold file IDs, not forms.
  if (IsInitialized()) RemoveFormUses(this);
  CopyComponents(other);
  // Uses are added only when the source's slots held resolved forms; the removal above has to run
  // before the copy overwrites the old ones.
  if (other->IsInitialized()) AddFormUses(this);
}

bool VLTIdleMarker::IsDifferentForm(QRNForm* other) {
  auto* marker = dynamic_cast<VLTIdleMarker*>(other);
  if (marker == nullptr) return true;
  // Bit 0x08 only tells that the dialog was opened (its fill sets it on the
  // working copy): it alone makes no marker different.
  const uint8_t mine = GetIdleFlags();
  const uint8_t theirs = marker->GetIdleFlags();
  // The bit is masked on both sides and both bytes are put back after the comparison: 0x18 and
  // 0x10 are both compared as 0x10.
  SetIdleFlags(uint8_t(mine & ~kFlagDialogOpened));
  marker->SetIdleFlags(uint8_t(theirs & ~kFlagDialogOpened));
  const bool different = CompareComponents(marker);
  SetIdleFlags(mine);
  marker->SetIdleFlags(theirs);
  return different;
}

const char* VLTIdleMarker::GetMarkerModel() const {
  const char* path = QRNModel::GetModelPath();
  // An empty path counts as no model, just as null does.
  return path != nullptr && path[0] != '\0' ? path : kDefaultMarkerModel;
}

NiPointer<NiAVObject> VLTIdleMarker::Create3D(QRNObjectREFR*) {
  NiPointer<NiNode> marker = CreateMarker3D(nullptr, GetMarkerModel(), 1.0f);
  return NiPointer<NiAVObject>(marker);
}
