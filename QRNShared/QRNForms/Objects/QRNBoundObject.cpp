#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <vector>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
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
  const bool loaded = QRNPlaceholderForm::Load(file);
  // The object bounds (six i16) are read for what asks a base's size; the
  // record is still written back as it was read.
  uint32_t size = 0;
  if (const uint8_t* bounds = FindKeptSubRecord(kOBND, &size); bounds != nullptr && size == 12) {
    for (uint32_t i = 0; i < 6; ++i) m_bounds[i] = int16_t(QRNRecordBuffer::GetUInt16(bounds + 2 * i, m_readSwapped));
  }
  return loaded;
}

uint32_t QRNBoundObject::GetKeptDataWord() const {
  uint32_t size = 0;
  const uint8_t* data = FindKeptSubRecord(kDATA, &size);
  if (data == nullptr || size < 4) return 0;
  return QRNRecordBuffer::GetUInt32(data, m_readSwapped);
}

bool QRNBoundObject::GetKeptWord(uint32_t code, uint32_t offset, uint32_t* value) const {
  uint32_t size = 0;
  const uint8_t* data = FindKeptSubRecord(code, &size);
  if (data == nullptr || value == nullptr || size < 4 || offset > size - 4) return false;
  *value = QRNRecordBuffer::GetUInt32(data + offset, m_readSwapped);
  return true;
}

uint8_t QRNBoundObject::GetKeptByte(uint32_t code, uint32_t offset) const {
  uint32_t size = 0;
  const uint8_t* data = FindKeptSubRecord(code, &size);
  return data != nullptr && offset < size ? data[offset] : 0;
}

uint32_t QRNBoundObject::CountKeptSubRecords(uint32_t code) const {
  uint32_t count = 0;
  uint32_t kept = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  for (uint32_t offset = 0; KeptSubRecordAt(offset, &kept, &size, &data);) {
    if (kept == code) ++count;
  }
  return count;
}

// ---- Loot ----

void QRNBoundObject::AddLoot(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) {
  if (collection == nullptr) return;
  if (QRNLeveledList* list = GetLeveledListOf(this)) {
    list->AddItemsToTarget(collection, level, nullptr);
    return;
  }
  switch (GetFormType()) {
    case kFormTypeARMO: case kFormTypeBOOK: case kFormTypeINGR: case kFormTypeLIGH: case kFormTypeMISC:
    case kFormTypeWEAP: case kFormTypeAMMO: case kFormTypeALCH: case kFormTypeNOTE:
      // A light is loot only when it can be carried (IsInventoryItem asks the light class).
      if ((GetFlags() & kFlagNonPlayable) == 0 && IsInventoryItem(this)) {
        collection->AddItem(this, 1, ContainerItemExtra::HasContent(extra) ? extra : nullptr);
      }
      break;
    default:
      break;
  }
}

void QRNBoundObject::AddLootOf(QRNForm* object, QRNContainer* collection, uint16_t level,
                               const ContainerItemExtra* extra) {
  if (object == nullptr || collection == nullptr) return;
  if (auto* bound = dynamic_cast<QRNBoundObject*>(object)) {
    bound->AddLoot(collection, level, extra);
  } else if (QRNLeveledList* list = GetLeveledListOf(object)) {
    list->AddItemsToTarget(collection, level, nullptr);
  }
}

void QRNBoundObject::UpdateReferences3D() {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  std::vector<QRNObjectREFR*> loaded;
  for (const QRNCellUseEntry* entry : GetEntries()) {
    QRNObjectCELL* cell = entry != nullptr ? entry->m_cell : nullptr;
    for (uint32_t i = 0; cell != nullptr && i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference != nullptr && reference->GetBaseObject() == this && reference->Get3D() != nullptr) {
        loaded.push_back(reference);
      }
    }
  }
  for (QRNObjectREFR* reference : loaded) {
    reference->Set3D(nullptr, true);
    world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
  }
}
