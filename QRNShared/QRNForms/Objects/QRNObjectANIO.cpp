/*
 * Loads, saves, copies and compares an animated object, which is a model with texture swaps and
 * the name of one event. Load fills both and clears the initialized mark, after which InitItem
 * sets up the swaps once.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectANIO.h"

#include <strings.h>

#include <cstring>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"

QRNObjectANIO::QRNObjectANIO() {
  SetFormType(kFormTypeANIO);
  QRNModelTextureSwap::InitComponent();
  m_unloadEvent = "";
}

QRNObjectANIO::~QRNObjectANIO() = default;

bool QRNObjectANIO::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeANIO) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kBNAM) {
      // At most 259 characters; the name ends at the sub-record's end when it has no terminator.
      char name[kEventNameSize] = {};
      const uint8_t* data = file->GetChunkPointer();
      const uint32_t size = file->GetChunkSize();
      if (data != nullptr) std::memcpy(name, data, size < kEventNameSize - 1 ? size : kEventNameSize - 1);
      // An empty BNAM leaves the event the form already has.
      if (name[0] != '\0') m_unloadEvent = name;
    }
  }
  return true;
}

void QRNObjectANIO::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  const char* event = GetUnloadEvent();
  // With no BNAM written for an empty event, loading the record leaves the receiving form's event
  // as it was.
  if (event[0] != '\0') AddStringChunk(kBNAM, event, false, false);
  EndRecord();
}

void QRNObjectANIO::InitItem() {
  if (IsInitialized()) return;
  InitSwaps(this);
  SetInitialized(true);
}

void QRNObjectANIO::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectANIO*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // The components do not include the event, so it is copied on its own.
  m_unloadEvent = other->m_unloadEvent;
}

bool QRNObjectANIO::IsDifferentForm(QRNForm* other) {
  auto* animated = dynamic_cast<QRNObjectANIO*>(other);
  if (animated == nullptr || CompareComponents(animated)) return true;
  // Case is ignored: "UnloadBow" and "unloadbow" are the same event, so a change of case alone is
  // no difference.
  return strcasecmp(GetUnloadEvent(), animated->GetUnloadEvent()) != 0;
}
