/*
 * Reads, writes, copies and compares a record of four titles and a flag word. One slot order, role
 * * 2 + sex, ties the title array to the chunk codes, so loading and saving can loop over both
 * with the same index.
 */
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

// Male parent, female parent, male child, female child.
constexpr uint32_t kAssociationTitleChunks[4] = {MakeChunkID("MPRT"), MakeChunkID("FPRT"), MakeChunkID("MCHT"),
                                                 MakeChunkID("FCHT")};

}  // namespace

VLTAssociationType::VLTAssociationType() {
  SetFormType(kFormTypeASTP);
  InitFormData();
}

void VLTAssociationType::InitFormData() {
  m_associationFlags = 0;
  for (QXFixedString& title : m_titles) title = "";
}

bool VLTAssociationType::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeASTP) return false;
  ReadRecordHeader(file);
  // A chunk type of 0 marks the end of the record. Sub-records may come in any order, and codes
  // matching neither a case nor a title are passed over.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kDATA: file->GetChunkDataUInt32(&m_associationFlags); break;
      default:
        for (uint32_t i = 0; i < 4; ++i) {
          if (code == kAssociationTitleChunks[i]) m_titles[i] = CharacterRecordChunks::ReadText(file).c_str();
        }
        break;
    }
  }
  SetInitialized(true);
  return true;
}

void VLTAssociationType::SaveData() {
  BeginRecord();
  for (uint32_t i = 0; i < 4; ++i) {
    // Empty titles are left out, so loading such a record into a new object keeps the empty text
    // set by InitFormData.
    if (m_titles[i].GetLength() != 0) AddStringChunk(kAssociationTitleChunks[i], m_titles[i].c_str(), false, false);
  }
  AddUInt32Chunk(kDATA, m_associationFlags, false);
  EndRecord();
}

void VLTAssociationType::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this || source->GetFormType() != kFormTypeASTP) return;
  auto* other = dynamic_cast<VLTAssociationType*>(source);
  if (other == nullptr) return;
  CopyComponents(other);
  for (uint32_t i = 0; i < 4; ++i) m_titles[i] = other->m_titles[i];
  m_associationFlags = other->m_associationFlags;
}

bool VLTAssociationType::IsDifferentForm(QRNForm* other) {
  auto* type = dynamic_cast<VLTAssociationType*>(other);
  // CompareComponents returns true for a difference, not for equality.
  if (type == nullptr || CompareComponents(type) || m_associationFlags != type->m_associationFlags) return true;
  for (uint32_t i = 0; i < 4; ++i) {
    if (m_titles[i] != type->m_titles[i]) return true;
  }
  return false;
}

const char* VLTAssociationType::GetTitle(uint32_t role, uint32_t sex) const {
  const QXFixedString& title = m_titles[Index(role, sex)];
  // Only the female slot falls back: role 1, sex 1 reads slot 3 and, if that is empty, returns
  // slot 2. An empty male title is returned as it is.
  if (sex != 0 && (title.IsNull() || title.GetLength() == 0)) return m_titles[Index(role, 0)].c_str();
  return title.c_str();
}

void VLTAssociationType::SetTitle(uint32_t role, uint32_t sex, const char* text) {
  // Null text is stored as an empty title, which SaveData then leaves out.
  m_titles[Index(role, sex)] = text != nullptr ? text : "";
}
