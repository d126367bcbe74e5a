#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include "QRNShared/FileIO/QRNFile.h"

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
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    if (code == kEDID) {
      // The text up to its terminator (or the whole sub-record when it has none).
      QXTArray<char> text;
      for (uint32_t i = 0; i < size && data[i] != '\0'; ++i) {
        text.Add(char(data[i]));
      }
      text.Add('\0');
      SetEditorID(text.GetData());
      continue;
    }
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
    ++m_subRecordCount;
  }
  return true;
}

void QRNPlaceholderForm::SaveData() {
  BeginRecord();
  const uint8_t* data = m_subRecords.GetData();
  for (uint32_t offset = 0; offset + 8 <= m_subRecords.GetSize();) {
    uint32_t code = 0;
    uint32_t size = 0;
    std::memcpy(&code, data + offset, 4);
    std::memcpy(&size, data + offset + 4, 4);
    AddChunk(code, data + offset + 8, size);
    offset += 8 + size;
  }
  EndRecord();
  if (IsStoredCompressed(GetFormTypeByte())) {
    CompressRecord();
  }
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
    QRNPlaceholderFormFactory(kFormTypeCELL),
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
    QRNPlaceholderFormFactory(kFormTypeLGTM),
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
