#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

#include <cstring>

namespace {

constexpr uint32_t kEDID = MakeChunkID("EDID");

// The classes that store their records compressed.
bool IsStoredCompressed(uint8_t formType) {
  return formType == kFormTypeCELL || formType == kFormTypeLAND || formType == kFormTypeNAVM ||
         formType == kFormTypeNPC_;
}

}  // namespace

QRNPlaceholderForm::QRNPlaceholderForm(uint8_t formType) { SetFormType(formType); }

QRNPlaceholderForm::~QRNPlaceholderForm() {
  // From the last to the first: each child takes itself out of the list.
  while (m_children.GetSize() > 0) {
    QRNPlaceholderForm* child = m_children[m_children.GetSize() - 1];
    m_children.RemoveRange(m_children.GetSize() - 1, 1);
    child->m_groupParent = nullptr;
    delete child;
  }
  if (auto* parent = dynamic_cast<QRNPlaceholderForm*>(m_groupParent)) {
    const uint32_t index = parent->m_children.IndexOf(this);
    if (index != QXTArrayBase::kInvalidIndex) parent->m_children.RemoveRange(index, 1);
  }
}

void QRNPlaceholderForm::FreeFormData() {
  m_subRecords.Clear(true);
  m_subRecordCount = 0;
}

bool QRNPlaceholderForm::Load(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  ReadRecordHeader(file);
  FreeFormData();
  m_formVersion = file->GetFormVersion();
  m_readCompressed = (file->GetCurrentHeader().m_flags & QRNFile::kRecordFlagCompressed) != 0;
  m_wasRead = true;
  // The kept bytes are sized once: a pass over the sub-records first.
  uint64_t keptSize = m_subRecords.GetSize();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    keptSize += 8 + uint64_t{file->GetChunkSize()};
  }
  file->FirstChunk();
  if (keptSize > m_subRecords.GetCapacity() && keptSize < UINT32_MAX && !m_subRecords.SetAllocSize(uint32_t(keptSize))) {
    return false;
  }
  bool hasEditorID = false;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    if (code == kEDID && !hasEditorID) {
      // The text up to its terminator (or the whole sub-record when it has none).
      if (size > 0 && std::memchr(data, '\0', size) != nullptr) {
        SetEditorID(reinterpret_cast<const char*>(data));
      } else {
        QXTArray<char> text;
        if (!text.SetSize(size + 1)) return false;
        if (size > 0) std::memcpy(text.GetData(), data, size);
        text[size] = '\0';
        SetEditorID(text.GetData());
      }
      m_loadedEditorID = GetEditorID();
      hasEditorID = true;
    } else {
      ++m_subRecordCount;
    }
    // Every sub-record, EDID too, is kept in its place.
    const uint32_t start = m_subRecords.GetSize();
    if (!m_subRecords.SetSize(start + 8 + size)) {
      return false;
    }
    uint8_t* out = m_subRecords.GetData() + start;
    std::memcpy(out, &code, 4);
    std::memcpy(out + 4, &size, 4);
    if (size > 0) {
      std::memcpy(out + 8, data, size);
    }
  }
  if (!hasEditorID) m_loadedEditorID = "";
  return true;
}

bool QRNPlaceholderForm::KeptSubRecordAt(uint32_t& offset, uint32_t* code, uint32_t* size,
                                         const uint8_t** data) const {
  if (offset + 8 > m_subRecords.GetSize()) return false;
  const uint8_t* at = m_subRecords.GetData() + offset;
  std::memcpy(code, at, 4);
  std::memcpy(size, at + 4, 4);
  *data = at + 8;
  offset += 8 + *size;
  return true;
}

const uint8_t* QRNPlaceholderForm::FindKeptSubRecord(uint32_t code, uint32_t* size) const {
  uint32_t kept = 0;
  uint32_t length = 0;
  const uint8_t* data = nullptr;
  for (uint32_t offset = 0; KeptSubRecordAt(offset, &kept, &length, &data);) {
    if (kept == code) {
      if (size != nullptr) *size = length;
      return data;
    }
  }
  return nullptr;
}

void QRNPlaceholderForm::SaveData() {
  if (IsTemporary()) return;
  // The record header as BeginRecord makes it, with the record's own form
  // version; the sub-records (EDID in its place) follow as read.
  QRNRecordBuffer::Begin(MakeRecordHeader(this, m_formVersion));
  const char* editorID = GetEditorID().c_str();
  const bool renamed = !(GetEditorID() == m_loadedEditorID);
  // A changed editor ID replaces the kept EDID in its place, or goes first when there was none.
  const bool writeNew = renamed && editorID != nullptr && editorID[0] != '\0';
  const auto writeEditorID = [&] { AddChunk(kEDID, editorID, static_cast<uint32_t>(std::strlen(editorID)) + 1); };
  bool keptEditorIDPending = FindKeptSubRecord(kEDID, nullptr) != nullptr;
  if (!keptEditorIDPending && writeNew) writeEditorID();
  uint32_t code = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  for (uint32_t offset = 0; KeptSubRecordAt(offset, &code, &size, &data);) {
    if (code == kEDID && keptEditorIDPending) {
      keptEditorIDPending = false;
      if (!renamed) {
        AddChunk(code, data, size);
      } else if (writeNew) {
        writeEditorID();
      }
      continue;
    }
    AddChunk(code, data, size);
  }
  EndRecord();
  if (m_wasRead ? m_readCompressed : IsStoredCompressed(GetFormTypeByte())) {
    CompressRecord();
  }
}

bool QRNPlaceholderForm::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool) const {
  const QRNGroupChain chain = QRNGroupChain::Of(this);
  return anywhere ? chain.Holds(groupHeader) : chain.HoldsDirectly(groupHeader);
}

void QRNPlaceholderForm::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  if (header == nullptr) return;
  *header = parent != nullptr ? *parent : QRNRecordHeader();
  QRNGroupChain::Of(this).FillNext(header);
}

void QRNPlaceholderForm::AddChildRecord(QRNPlaceholderForm* child) {
  if (child == nullptr || child == this || m_children.Contains(child)) return;
  child->m_groupParent = this;
  m_children.Add(child);
}

// ---- Factories -------------------------------------------------------------------

QRNPlaceholderFormFactory::QRNPlaceholderFormFactory(uint8_t formType)
    : IFormFactory(formType < kFormTypeCount ? kFormFactoryDescriptions[formType].displayName : nullptr),
      m_formType(formType) {
  SetFormFactory(formType, this);
}

QRNPlaceholderFormFactory::~QRNPlaceholderFormFactory() { ClearFormFactory(m_formType); }

QRNForm* QRNPlaceholderFormFactory::Create() { return new QRNPlaceholderForm(m_formType); }

bool QRNPlaceholderFormFactory::IsListed() const {
  return m_formType < kFormTypeCount && kFormFactoryDescriptions[m_formType].category != kObjectCategoryNotListed;
}

const char* QRNPlaceholderFormFactory::GetObjectName() const { return IsListed() ? m_name : nullptr; }

uint32_t QRNPlaceholderFormFactory::GetObjectCategory() const {
  return IsListed() ? kFormFactoryDescriptions[m_formType].category : kObjectCategoryNotListed;
}

uint32_t QRNPlaceholderFormFactory::GetObjectCategoryGroup() const {
  return IsListed() ? kFormFactoryDescriptions[m_formType].group : kObjectCategoryGroupNone;
}

namespace {

// One factory for each type whose form class is not built yet. A form class's
// issue deletes its type's line here and registers its own factory.
// clang-format off
QRNPlaceholderFormFactory s_placeholderFactories[] = {
    QRNPlaceholderFormFactory(kFormTypeGMST),
    QRNPlaceholderFormFactory(kFormTypeKYWD),
    QRNPlaceholderFormFactory(kFormTypeLCRT),
    QRNPlaceholderFormFactory(kFormTypeAACT),
    QRNPlaceholderFormFactory(kFormTypeTXST),
    QRNPlaceholderFormFactory(kFormTypeMICN),
    QRNPlaceholderFormFactory(kFormTypeGLOB),
    QRNPlaceholderFormFactory(kFormTypeCLAS),
    QRNPlaceholderFormFactory(kFormTypeFACT),
    QRNPlaceholderFormFactory(kFormTypeHDPT),
    QRNPlaceholderFormFactory(kFormTypeEYES),
    QRNPlaceholderFormFactory(kFormTypeRACE),
    QRNPlaceholderFormFactory(kFormTypeSOUN),
    QRNPlaceholderFormFactory(kFormTypeASPC),
    QRNPlaceholderFormFactory(kFormTypeMGEF),
    QRNPlaceholderFormFactory(kFormTypeSCPT),
    QRNPlaceholderFormFactory(kFormTypeLTEX),
    QRNPlaceholderFormFactory(kFormTypeENCH),
    QRNPlaceholderFormFactory(kFormTypeSPEL),
    QRNPlaceholderFormFactory(kFormTypeSCRL),
    QRNPlaceholderFormFactory(kFormTypeACTI),
    QRNPlaceholderFormFactory(kFormTypeTACT),
    QRNPlaceholderFormFactory(kFormTypeARMO),
    QRNPlaceholderFormFactory(kFormTypeBOOK),
    QRNPlaceholderFormFactory(kFormTypeCONT),
    QRNPlaceholderFormFactory(kFormTypeDOOR),
    QRNPlaceholderFormFactory(kFormTypeINGR),
    QRNPlaceholderFormFactory(kFormTypeLIGH),
    QRNPlaceholderFormFactory(kFormTypeMISC),
    QRNPlaceholderFormFactory(kFormTypeAPPA),
    QRNPlaceholderFormFactory(kFormTypeSTAT),
    QRNPlaceholderFormFactory(kFormTypeSCOL),
    QRNPlaceholderFormFactory(kFormTypeMSTT),
    QRNPlaceholderFormFactory(kFormTypeGRAS),
    QRNPlaceholderFormFactory(kFormTypeTREE),
    QRNPlaceholderFormFactory(kFormTypeFLOR),
    QRNPlaceholderFormFactory(kFormTypeFURN),
    QRNPlaceholderFormFactory(kFormTypeWEAP),
    QRNPlaceholderFormFactory(kFormTypeAMMO),
    QRNPlaceholderFormFactory(kFormTypeNPC_),
    QRNPlaceholderFormFactory(kFormTypeLVLN),
    QRNPlaceholderFormFactory(kFormTypeKEYM),
    QRNPlaceholderFormFactory(kFormTypeALCH),
    QRNPlaceholderFormFactory(kFormTypeIDLM),
    QRNPlaceholderFormFactory(kFormTypeNOTE),
    QRNPlaceholderFormFactory(kFormTypeCOBJ),
    QRNPlaceholderFormFactory(kFormTypePROJ),
    QRNPlaceholderFormFactory(kFormTypeHAZD),
    QRNPlaceholderFormFactory(kFormTypeSLGM),
    QRNPlaceholderFormFactory(kFormTypeLVLI),
    QRNPlaceholderFormFactory(kFormTypeWTHR),
    QRNPlaceholderFormFactory(kFormTypeCLMT),
    QRNPlaceholderFormFactory(kFormTypeSPGD),
    QRNPlaceholderFormFactory(kFormTypeRFCT),
    QRNPlaceholderFormFactory(kFormTypeREGN),
    QRNPlaceholderFormFactory(kFormTypeREFR),
    QRNPlaceholderFormFactory(kFormTypeWRLD),
    QRNPlaceholderFormFactory(kFormTypeLAND),
    QRNPlaceholderFormFactory(kFormTypeNAVM),
    QRNPlaceholderFormFactory(kFormTypeDIAL),
    QRNPlaceholderFormFactory(kFormTypeINFO),
    QRNPlaceholderFormFactory(kFormTypeQUST),
    QRNPlaceholderFormFactory(kFormTypeIDLE),
    QRNPlaceholderFormFactory(kFormTypePACK),
    QRNPlaceholderFormFactory(kFormTypeCSTY),
    QRNPlaceholderFormFactory(kFormTypeLSCR),
    QRNPlaceholderFormFactory(kFormTypeLVSP),
    QRNPlaceholderFormFactory(kFormTypeANIO),
    QRNPlaceholderFormFactory(kFormTypeWATR),
    QRNPlaceholderFormFactory(kFormTypeEFSH),
    QRNPlaceholderFormFactory(kFormTypeEXPL),
    QRNPlaceholderFormFactory(kFormTypeDEBR),
    QRNPlaceholderFormFactory(kFormTypeIMGS),
    QRNPlaceholderFormFactory(kFormTypeIMAD),
    QRNPlaceholderFormFactory(kFormTypeFLST),
    QRNPlaceholderFormFactory(kFormTypePERK),
    QRNPlaceholderFormFactory(kFormTypeBPTD),
    QRNPlaceholderFormFactory(kFormTypeADDN),
    QRNPlaceholderFormFactory(kFormTypeAVIF),
    QRNPlaceholderFormFactory(kFormTypeCAMS),
    QRNPlaceholderFormFactory(kFormTypeCPTH),
    QRNPlaceholderFormFactory(kFormTypeVTYP),
    QRNPlaceholderFormFactory(kFormTypeMATT),
    QRNPlaceholderFormFactory(kFormTypeIPCT),
    QRNPlaceholderFormFactory(kFormTypeIPDS),
    QRNPlaceholderFormFactory(kFormTypeARMA),
    QRNPlaceholderFormFactory(kFormTypeECZN),
    QRNPlaceholderFormFactory(kFormTypeLCTN),
    QRNPlaceholderFormFactory(kFormTypeMESG),
    QRNPlaceholderFormFactory(kFormTypeRGDL),
    QRNPlaceholderFormFactory(kFormTypeMUSC),
    QRNPlaceholderFormFactory(kFormTypeFSTP),
    QRNPlaceholderFormFactory(kFormTypeFSTS),
    QRNPlaceholderFormFactory(kFormTypeSMBN),
    QRNPlaceholderFormFactory(kFormTypeSMQN),
    QRNPlaceholderFormFactory(kFormTypeSMEN),
    QRNPlaceholderFormFactory(kFormTypeDLBR),
    QRNPlaceholderFormFactory(kFormTypeMUST),
    QRNPlaceholderFormFactory(kFormTypeDLVW),
    QRNPlaceholderFormFactory(kFormTypeWOOP),
    QRNPlaceholderFormFactory(kFormTypeSHOU),
    QRNPlaceholderFormFactory(kFormTypeEQUP),
    QRNPlaceholderFormFactory(kFormTypeRELA),
    QRNPlaceholderFormFactory(kFormTypeSCEN),
    QRNPlaceholderFormFactory(kFormTypeASTP),
    QRNPlaceholderFormFactory(kFormTypeOTFT),
    QRNPlaceholderFormFactory(kFormTypeARTO),
    QRNPlaceholderFormFactory(kFormTypeMATO),
    QRNPlaceholderFormFactory(kFormTypeMOVT),
    QRNPlaceholderFormFactory(kFormTypeSNDR),
    QRNPlaceholderFormFactory(kFormTypeDUAL),
    QRNPlaceholderFormFactory(kFormTypeSNCT),
    QRNPlaceholderFormFactory(kFormTypeSOPM),
    QRNPlaceholderFormFactory(kFormTypeCOLL),
    QRNPlaceholderFormFactory(kFormTypeCLFM),
    QRNPlaceholderFormFactory(kFormTypeREVB),
};
// clang-format on

}  // namespace
