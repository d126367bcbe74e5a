/*
 * Loads, saves, copies and compares a form whose own content is a single icon path, leaving the
 * path itself to the texture and icon component helpers. Load empties the path first, so reloading
 * replaces the old one. The free function at the end turns a file ID held by another form into a
 * menu icon form.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMenuIcon.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"

VLTMenuIcon::VLTMenuIcon() {
  SetFormType(kFormTypeMICN);
  QRNIcon::InitComponent();
}

bool VLTMenuIcon::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMICN) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // A record without ICON leaves the path empty.
  QRNTexture::SetPath(nullptr);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kICON) {
      QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
    }
  }
  return true;
}

void VLTMenuIcon::SaveData() {
  BeginRecord();
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  EndRecord();
}

void VLTMenuIcon::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTMenuIcon*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
}

bool VLTMenuIcon::IsDifferentForm(QRNForm* other) {
  auto* icon = dynamic_cast<VLTMenuIcon*>(other);
  return icon == nullptr || CompareComponents(icon);
}

bool ResolveMenuIconReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat) {
  // Noted before ResolveSlot runs, because that call clears the stored ID: a slot that was already
  // filled or had ID 0 counts as success.
  const bool wanted = slot == nullptr && storedID != 0;
  ObjectFormLinks::ResolveSlot(owner, slot, storedID, kFormTypeMICN, missingFormat);
  return !wanted || slot != nullptr;
}
