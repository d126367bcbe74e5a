/*
 * Handles a model with an art type: Load reads both, InitItem resolves the model's texture swaps,
 * and copy and compare add the type to what the components cover. The type is not range-checked,
 * so a value without a name survives a load and save.
 */
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"

VLTArtObject::VLTArtObject() : QRNBoundObject(kFormTypeARTO) { QRNModelTextureSwap::InitComponent(); }

VLTArtObject::~VLTArtObject() = default;

const char* VLTArtObject::GetArtTypeName(uint32_t type) {
  // Indexed by ArtType, so the names must stay in enum order: 2 gives "Enchantment Effect", 3
  // gives null.
  static constexpr const char* kNames[kArtTypeCount] = {"Magic Casting", "Magic Hit Effect", "Enchantment Effect"};
  return type < kArtTypeCount ? kNames[type] : nullptr;
}

bool VLTArtObject::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Lets the next InitItem resolve the swaps just read instead of returning early.
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kDNAM) {
      uint32_t type = 0;
      // A DNAM that cannot be read keeps the previous type.
      if (file->GetChunkDataUInt32(&type)) m_artType = type;
    }
  }
  return true;
}

void VLTArtObject::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  AddUInt32Chunk(kDNAM, m_artType, false);
  EndRecord();
}

void VLTArtObject::InitItem() {
  if (IsInitialized()) return;
  InitSwaps(this);
  SetInitialized(true);
}

void VLTArtObject::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTArtObject*>(source);
  if (other == nullptr || other == this) return;
  m_artType = other->m_artType;
  CopyComponents(other);
}

bool VLTArtObject::IsDifferentForm(QRNForm* other) {
  auto* art = dynamic_cast<VLTArtObject*>(other);
  // The null test comes first, so the later operands can use art.
  return art == nullptr || CompareComponents(art) || m_artType != art->m_artType;
}
