#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace {

// The form types whose forms can be placed in a cell by a reference.
constexpr uint8_t kBoundObjectTypes[] = {
    kFormTypeTXST, kFormTypeSOUN, kFormTypeASPC, kFormTypeENCH, kFormTypeSPEL, kFormTypeSCRL, kFormTypeACTI,
    kFormTypeTACT, kFormTypeARMO, kFormTypeBOOK, kFormTypeCONT, kFormTypeDOOR, kFormTypeINGR, kFormTypeLIGH,
    kFormTypeMISC, kFormTypeAPPA, kFormTypeSTAT, kFormTypeSCOL, kFormTypeMSTT, kFormTypeGRAS, kFormTypeTREE,
    kFormTypeFLOR, kFormTypeFURN, kFormTypeWEAP, kFormTypeAMMO, kFormTypeNPC_, kFormTypeLVLN, kFormTypeKEYM,
    kFormTypeALCH, kFormTypeIDLM, kFormTypeNOTE, kFormTypePROJ, kFormTypeHAZD, kFormTypeSLGM, kFormTypeLVLI,
    kFormTypeADDN, kFormTypeARTO};

constexpr uint32_t kDATA = MakeChunkID("DATA");

}  // namespace

bool QRNBoundObject::IsBoundObjectType(uint8_t formType) {
  for (uint8_t type : kBoundObjectTypes) {
    if (type == formType) return true;
  }
  return false;
}

bool QRNBoundObject::Load(QRNFile* file) {
  if (file == nullptr) return false;
  m_readSwapped = file->NeedsByteSwap();
  return QRNPlaceholderForm::Load(file);
}

uint32_t QRNBoundObject::GetKeptDataWord() const {
  uint32_t size = 0;
  const uint8_t* data = FindKeptSubRecord(kDATA, &size);
  if (data == nullptr || size < 4) return 0;
  return QRNRecordBuffer::GetUInt32(data, m_readSwapped);
}
